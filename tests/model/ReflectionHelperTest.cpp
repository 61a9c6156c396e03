/*
 * Exercises the lookups of TReflectionHelper on the sample entities: properties, fields, methods
 * and attributes by name, calls by method name, and classes in a registry. Member and method names
 * match in any letter case, while class names and the generic list form must match exactly.
 * Lookups that find nothing answer with null or false instead of throwing.
 */
#include "SampleEntities.h"
#include "model/ReflectionHelper.h"

#include <gtest/gtest.h>

using namespace TReflectionHelper;

// SampleAnchor declares "name" while its ancestor SampleOwner declares "Name", so a lookup without
// regard to case fits both, and the owner check shows which one was taken. A reference has several
// names: "_Owner" as a property, "FOwner" as a field and "Owner" as its stored name.
TEST(ReflectionHelper, LookupsIgnoreCaseAndSearchOwnClassFirst)
{
    auto anchor = TBOBaseObject::Create<SampleAnchor>();
    EXPECT_EQ(GetProperty(anchor.get(), QStringLiteral("NAME"))->propertyName, QStringLiteral("name"))
        << "the class's own property wins over the ancestor's";
    EXPECT_EQ(GetProperty(anchor.get(), QStringLiteral("name"))->owner, &SampleAnchor::StaticClassInfo());
    EXPECT_TRUE(HasProperty(anchor.get(), QStringLiteral("items")));
    EXPECT_TRUE(HasField(anchor.get(), QStringLiteral("fitems")));
    EXPECT_FALSE(HasProperty(anchor.get(), QStringLiteral("Missing")));
    EXPECT_EQ(GetProperty(nullptr, QStringLiteral("Name")), nullptr);

    auto e = TBOBaseObject::Create<SampleEntity>();
    EXPECT_EQ(GetField(e.get(), QStringLiteral("fowner"))->propertyName, QStringLiteral("_Owner"));
    EXPECT_EQ(GetField(e.get(), QStringLiteral("FOwner"))->StoredName(), QStringLiteral("Owner"));
    EXPECT_EQ(GetProperty(e.get(), QStringLiteral("s100_2"))->ColumnName(), QStringLiteral("S100_2"));
}

TEST(ReflectionHelper, TryLookupsGiveTheMemberAndAFoundFlag)
{
    auto e = TBOBaseObject::Create<SampleEntity>();
    const MemberInfo* member = nullptr;
    EXPECT_TRUE(TryGetField(e.get(), QStringLiteral("fowner"), member));
    EXPECT_EQ(member, GetField(e.get(), QStringLiteral("FOwner")));
    EXPECT_TRUE(TryGetProperty(e.get(), QStringLiteral("NAME"), member));
    EXPECT_EQ(member->propertyName, QStringLiteral("Name"));
    EXPECT_TRUE(TryGetMember(e.get(), QStringLiteral("FOwner"), member)) << "a field without a property of that name";
    EXPECT_EQ(member, GetField(e.get(), QStringLiteral("FOwner")));
    const MethodInfo* method = nullptr;
    EXPECT_TRUE(TryGetMethod(e.get(), QStringLiteral("touch"), method));
    EXPECT_EQ(method->name, QStringLiteral("Touch"));

    // The out parameter still holds the FOwner field from the calls above, so the null check shows
    // that a failed lookup clears it rather than leaving the old member in place.
    EXPECT_FALSE(TryGetProperty(e.get(), QStringLiteral("Missing"), member));
    EXPECT_EQ(member, nullptr);
    EXPECT_FALSE(TryGetMember(nullptr, QStringLiteral("Name"), member));
    EXPECT_FALSE(TryGetMethod(e.get(), QStringLiteral("Missing"), method));
    EXPECT_EQ(method, nullptr);
}

TEST(ReflectionHelper, GenericListTypeByItsName)
{
    // The text must begin with exactly "TList<" and end with ">". What stands between is not
    // examined, so "TList<>" passes, while "TObjectList<TIBF_Area>" fails at its start and
    // "TList<TIBF_Area" at its end.
    const std::pair<const char*, bool> names[] = {
        {"TList<TIBF_Area>", true}, {"TList<>", true}, {"TObjectList<TIBF_Area>", false},
        {"tlist<TIBF_Area>", false}, {"TList<TIBF_Area", false}, {"TIBF_Area", false},
    };
    for (const auto& [name, expected] : names)
        EXPECT_EQ(IsGenericListType(QString::fromLatin1(name)), expected) << name;
}

TEST(ReflectionHelper, AttributesInDeclarationOrder)
{
    auto e = TBOBaseObject::Create<SampleEntity>();
    const auto* name = GetProperty(e.get(), QStringLiteral("Name"));
    auto visible = GetPropertyAttributesOfClass<VisibleInDetailViewAttribute>(*name);
    ASSERT_EQ(visible.size(), 2u);
    EXPECT_FALSE(visible[0]->visible);
    EXPECT_TRUE(visible[1]->visible);
    // Asking for the base class returns every attribute of the property: its caption as well as
    // the two visibility ones.
    EXPECT_EQ(GetMemberAttributesOfClass<rtti::Attribute>(*name).size(), 3u);
}

// TouchWith is declared with one parameter, so it is refused although the name is found. The same
// false comes back for an unknown name and for a null object.
TEST(ReflectionHelper, ParameterlessCallOnlyWhenNoParameters)
{
    auto e = TBOBaseObject::Create<SampleEntity>();
    EXPECT_TRUE(TryCallParameterlessMethod(e.get(), QStringLiteral("touch")));
    EXPECT_EQ(e->calls, 1);
    EXPECT_FALSE(TryCallParameterlessMethod(e.get(), QStringLiteral("TouchWith")));
    EXPECT_FALSE(TryCallParameterlessMethod(e.get(), QStringLiteral("Nothing")));
    EXPECT_FALSE(TryCallParameterlessMethod(nullptr, QStringLiteral("Touch")));
    EXPECT_TRUE(TryCallParameterlessMethod(e.get(), QStringLiteral("OnSaving"))) << "inherited method";
}

TEST(ReflectionHelper, TypeByNameIsExactAndAnchorIsFound)
{
    // A registry of its own keeps the test in control of which classes are present, so the anchor
    // search can be tried before and after SampleAnchor is added.
    rtti::Registry context;
    EXPECT_EQ(FindAnchorEntityClass(context), nullptr);
    context.Add(SampleEntity::StaticClassInfo());
    context.Add(SampleOwner::StaticClassInfo());
    // Being an entity is not enough: neither class added so far carries the anchor attribute.
    EXPECT_EQ(FindAnchorEntityClass(context), nullptr);
    context.Add(SampleAnchor::StaticClassInfo());
    context.Freeze();
    EXPECT_EQ(FindAnchorEntityClass(context), &SampleAnchor::StaticClassInfo()) << "entity through its ancestor";
    EXPECT_EQ(FindRttiTypeByName(context, QStringLiteral("SampleEntity")), &SampleEntity::StaticClassInfo());
    EXPECT_EQ(FindRttiTypeByName(context, QStringLiteral("sampleentity")), nullptr);
    EXPECT_THROW(context.Add(SampleEntity::StaticClassInfo()), std::logic_error);
}
