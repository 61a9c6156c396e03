// What a program allows: classes, properties and validators, compared lower-cased.
#include "app/AreaItemPermissions.h"
#include "app/ScriptedMessageService.h"
#include "model/Entities.h"

#include <gtest/gtest.h>

namespace {

// Makes a fresh program object for one check. Both texts go in raw, so the parsing under test
// happens in SetPermissionsForProgram and not here.
std::shared_ptr<TIBF_Program> Program(const QString& classes, const QString& modules)
{
    auto program = TBOBaseObject::Create<TIBF_Program>();
    program->SetClassIdentifiers(classes);
    program->SetModulePermissions(modules);
    return program;
}

// Gives the rule text for one validator. The flags go in without quotes so that they read as JSON
// booleans, while the operator is quoted; the tests later recognise a validator by that operator.
// All three places are filled by one arg call.
QString Validator(bool onExisting, bool onRecommended, const char* op)
{
    return QStringLiteral("{\"validateOnExisting\":%1,\"validateOnRecommended\":%2,\"validator\":{\"_operator\":\"%3\"}}")
        .arg(onExisting ? "true" : "false", onRecommended ? "true" : "false", op);
}

TEST(AreaItemPermissions, WithoutRestrictionsEverythingIsAllowed)
{
    TAreaItemPermissions permissions;
    EXPECT_TRUE(permissions.AllowAllItems());
    permissions.SetPermissionsForProgram(Program("", ""));
    EXPECT_TRUE(permissions.AllowAllItems());
    EXPECT_TRUE(permissions.IsAllowedAreaItemClass("Lighting"));
    EXPECT_TRUE(permissions.IsAllowedAreaItemProperty("Lighting", "Wattage"));
    EXPECT_FALSE(permissions.HasProgramPropertyPermissions("Lighting"));
    EXPECT_EQ(permissions.GetAreaItemPropertyValidator("Lighting", "Wattage", true, false), nullptr);
    // A null program is accepted and leaves the object unrestricted, so a caller may pass on a
    // missing program without checking it first.
    permissions.SetPermissionsForProgram(nullptr);
    EXPECT_TRUE(permissions.AllowAllItems());
}

TEST(AreaItemPermissions, ClassesInAnyLetterCaseAndTheBuiltInMappings)
{
    TAreaItemPermissions permissions;
    permissions.SetPermissionsForProgram(Program(R"({"items":["Lighting","HVAC_Unit"]})", ""));
    EXPECT_FALSE(permissions.AllowAllItems());
    for (const char* allowed : {"lighting", "LIGHTING", "hvac_unit", "DefaultClientInfoMapping", "defaultbuildinginfomapping"})
        EXPECT_TRUE(permissions.IsAllowedAreaItemClass(allowed)) << allowed;
    EXPECT_FALSE(permissions.IsAllowedAreaItemClass("Motor"));
    EXPECT_FALSE(permissions.IsAllowedAreaItemProperty("Motor", "Name"));
    // An allowed class without property rules: every property, no listed properties.
    EXPECT_TRUE(permissions.IsAllowedAreaItemProperty("Lighting", "Wattage"));
    // An empty list here means that the class has no property rules. It must not be read as "no
    // property allowed", since Wattage was just allowed for the same class.
    EXPECT_TRUE(permissions.GetProgramPermissionProperties("Lighting").isEmpty());

    // Property rules without class identifiers allow no class at all.
    permissions.SetPermissionsForProgram(
        Program("", R"({"areaItemProperties":[{"typeName":"Lighting","propertyName":"Wattage"}]})"));
    // The same object is used again, so this also shows that the class list of the previous
    // program is gone: Lighting was allowed a moment ago and is now refused, although the rule
    // names it.
    EXPECT_FALSE(permissions.AllowAllItems());
    EXPECT_FALSE(permissions.IsAllowedAreaItemClass("Lighting"));
}

TEST(AreaItemPermissions, PropertiesAndValidators)
{
    ScriptedMessageService messages;
    TAreaItemPermissions permissions;
    permissions.SetPermissionsForProgram(Program(
        R"({"items":["Lighting","Motor"]})",
        QStringLiteral(R"({"moduleNames":["x"],"areaItemTypes":["motor","Lighting"],"areaItemProperties":[)"
                       R"({"typeName":"LIGHTING","propertyName":"Wattage","validator":%1},)"
                       R"({"typeName":"lighting","propertyName":"Lamps","validator":%2},)"
                       R"({"typeName":"Lighting","propertyName":"wattage","validator":%3}]})")
            .arg(Validator(true, false, "first"), Validator(false, false, "both"), Validator(true, true, "second"))));

    // Lower-cased, the first and third rules are both lighting with wattage, so the third is
    // reported as a duplicate. The Lamps rule between them has a pair of its own and causes no
    // message.
    EXPECT_EQ(messages.messages, QStringList{"Skipped Program ModulePermissions - duplicates not allowed  for "
                                             "classidentifier lighting and property wattage"});
    // The reported duplicate still takes its place in the property list, which follows the order
    // of the rules. What it loses is its validator, as the cases below show.
    EXPECT_EQ(permissions.GetProgramPermissionProperties("Lighting"), (QStringList{"wattage", "lamps", "wattage"}));
    EXPECT_TRUE(permissions.HasProgramPropertyPermissions("LIGHTING"));
    EXPECT_TRUE(permissions.IsAllowedAreaItemProperty("Lighting", "WATTAGE"));
    EXPECT_FALSE(permissions.IsAllowedAreaItemProperty("Lighting", "Name"));
    // "motor" (listed in lower case) has a rule allowing every property.
    EXPECT_FALSE(permissions.HasProgramPropertyPermissions("Motor"));
    EXPECT_TRUE(permissions.IsAllowedAreaItemProperty("Motor", "Anything"));

    struct Case {
        const char* property;
        bool existing;
        bool recommended;
        const char* expected;  // the validator's operator, or null
    };
    // Wattage validates on existing but not on recommended, so asking for recommended alone finds
    // nothing. Had the duplicate's validator replaced it, that case would find "second". Lamps has
    // neither flag set: its validator is found for existing alone and for recommended alone, but
    // not when both are asked for together.
    for (const Case& c : {Case{"Wattage", true, false, "first"}, Case{"Wattage", false, true, nullptr},
                          Case{"Wattage", true, true, "first"}, Case{"Lamps", true, false, "both"},
                          Case{"Lamps", false, true, "both"}, Case{"Lamps", true, true, nullptr},
                          Case{"Name", true, false, nullptr}}) {
        const Expression* found = permissions.GetAreaItemPropertyValidator("lighting", c.property, c.existing, c.recommended);
        if (c.expected) {
            ASSERT_NE(found, nullptr) << c.property << c.existing << c.recommended;
            EXPECT_EQ(found->_operator, c.expected);
        } else {
            EXPECT_EQ(found, nullptr) << c.property << c.existing << c.recommended;
        }
    }
    // A JSON array where an object is expected throws, so unusable permissions are not quietly
    // taken as no restrictions.
    EXPECT_THROW(permissions.SetPermissionsForProgram(Program("", "[1]")), jsonmodel::JsonModelError);
}

}
