/*
 * Checks how stored definition rows turn into class mappings and property accessors, and how those
 * accessors then read and write entities. A test fills an in-memory definitions source, calls
 * Initialize to rebuild the shared registries from it, and then queries them by class identifier
 * or through an accessor made for an entity. Rows count only once Initialize has run after them.
 * The fixture installs the source and a trace sink before a test and takes both away afterwards,
 * with one more rebuild so that no class of one test is left for the next.
 */
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "platform/core/Trace.h"

#include <gtest/gtest.h>

namespace {

// Both queries return copies of the vectors, but the elements are shared pointers. A row that a
// test keeps is therefore the same object the registries work on, which is how a test can see a
// data type being cleared on it.
struct StoredDefinitions : IClassMappingDefinitions {
    std::vector<std::shared_ptr<TIBF_ValueListMapping>> valueLists;
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> modules;
    std::vector<std::shared_ptr<TIBF_ValueListMapping>> StoredValueListMappings() override { return valueLists; }
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> StoredClassMappingModules() override { return modules; }
};

// Counts the change marks, so a test can tell a write that went through a notifying setter from
// one that only stored the value. Synchronization is reported as off for the whole run.
struct MarkCounter : IApplicationState {
    int marks = 0;
    bool IsSynchronizing() const override { return false; }
    void MarkCurrentFileAsChanged() override { ++marks; }
};

// One definition row of a mapped property.
struct Row {
    // All arguments after the column have defaults, so {"Checked", "B1"} leaves the texts null,
    // manual entries off and the read-only flag without a value. In the initializers the inner
    // name is the parameter, which is moved into the member of the same name.
    Row(QString name, QString column, QString dataType = {}, QString valueList = {}, bool manualEntries = false,
        NBool readOnly = {}, QString displayGroup = {})
        : name(std::move(name)), column(std::move(column)), dataType(std::move(dataType)), valueList(std::move(valueList)),
          manualEntries(manualEntries), readOnly(readOnly), displayGroup(std::move(displayGroup))
    {
    }
    QString name, column, dataType, valueList;
    bool manualEntries;
    // Nullable because a stored row may leave the flag unset; the mapping then reads it as false.
    NBool readOnly;
    QString displayGroup;
};

// Owns what the registries are fed from and what they trace. The registries outlive a test, so
// everything SetUp installs has to be uninstalled before this object goes away.
class ClassMappingHelpersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The address of a member is handed over, so it is valid only as long as the fixture.
        InstallClassMappingDefinitions(&stored);
        trace::SetSink([this](const QString& text) { traced << text; });
    }
    void TearDown() override
    {
        // The sink captures this fixture, so it is removed before anything else, and the last
        // rebuild no longer writes into it.
        trace::SetSink({});
        // A test may have installed a lookup that captures its local variables by reference. Those
        // are already gone when TearDown runs.
        InstallValueListLookup({});
        InstallClassMappingDefinitions(nullptr);
        // Has to follow the removal of the definitions. Run earlier, it would read the rows of
        // this test again and leave its classes in the registries.
        Initialize();
    }

    static void Initialize()
    {
        // Value lists come first, so their mappings are in place when the class rows that name
        // them are processed.
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
    }

    // Stores the row without any check, so tests can add repeated identifiers and unknown columns
    // on purpose.
    std::shared_ptr<TIBF_ValueListMapping> AddValueList(const QString& identifier, const QString& column,
                                                        const QString& dataType = {})
    {
        auto row = TBOBaseObject::Create<TIBF_ValueListMapping>();
        row->SetClassIdentifier(identifier);
        row->SetColumnName(column);
        row->SetDataType(dataType);
        stored.valueLists.push_back(row);
        return row;
    }

    // Adds the class to the module of that name and makes the module on first use. The registry
    // therefore lists classes by module and not by time of adding: with Lamp in Lighting, Contact
    // in People and then Switch in Lighting, the order is Lamp, Switch, Contact.
    std::shared_ptr<TIBF_AreaItemClassMapping> AddClass(const QString& module, const QString& identifier,
                                                        const NString& targetType = {}, const std::vector<Row>& rows = {})
    {
        auto owner = std::find_if(stored.modules.begin(), stored.modules.end(),
                                  [&](const auto& m) { return m->MappingModule() == module; });
        if (owner == stored.modules.end()) {
            stored.modules.push_back(TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>());
            stored.modules.back()->SetMappingModule(module);
            // The push_back may have moved the vector's storage, so the iterator found before it
            // must not be used any more.
            owner = stored.modules.end() - 1;
        }
        auto definition = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
        definition->SetClassIdentifier(identifier);
        definition->SetTargetType(targetType);
        for (const Row& r : rows) {
            auto row = TBOBaseObject::Create<TIBF_MappingProperty>();
            row->SetName(r.name);
            row->SetColumnName(r.column);
            row->SetDataType(r.dataType);
            row->SetValueListClassType(r.valueList);
            row->SetAllowManualVLEntries(r.manualEntries);
            row->SetIsReadOnly(r.readOnly);
            row->SetDisplayGroup(r.displayGroup);
            // The order of the rows is kept, and accessor indexes follow it.
            definition->Properties().Add(row);
        }
        (*owner)->ClassMappings().Add(definition);
        // The module shares this object, so a caller can still set display groups or control flags
        // on it, as long as that happens before Initialize.
        return definition;
    }

    // A lamp class over area-item slots, with a value list for its label.
    std::shared_ptr<TIBF_AreaItemClassMapping> AddLamp()
    {
        AddValueList(QStringLiteral("VL_Lamp"), QStringLiteral("stringvalue"));
        // Eight rows give seven accessors, because Ghost names no slot. Behind it the indexes
        // differ by one: Installed is row 3 but accessor 2, and the last row, 7, is accessor 6.
        // The columns f1 and name are in lower case to show that case does not matter, and
        // VL_Unknown is a value list that is never added.
        return AddClass(QStringLiteral("Lighting"), QStringLiteral("Lamp"), NString(),
                        {{"Wattage", "f1", "double"},
                         {"Label", "S100_1", "", "VL_Lamp", true, true, "Details"},
                         {"Ghost", "NoSuchSlot", "string"},
                         {"Installed", "F2", "datetime"},
                         {"Title", "name", "String"},
                         {"Count", "I1", "", "VL_Unknown"},
                         {"Checked", "B1"},
                         {"\u00d6lstand", "F3"}});
    }

    // The item belongs to no area; its class identifier is the only link to a mapping. The
    // identifier is not checked, so it may also name a class meant for another kind of entity.
    static std::shared_ptr<TIBF_AreaItem> ItemOfClass(const QString& classIdentifier)
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetClassIdentifier(classIdentifier);
        return item;
    }

    StoredDefinitions stored;
    // Collects the texts of all rebuilds within one test and is not emptied between them.
    QStringList traced;
};

}

// A mapping without any property is still a valid one, so validity and a property count of zero go
// together here.
TEST_F(ClassMappingHelpersTest, WithoutDefinitionsOnlyTheEmptyBuiltInsExist)
{
    Initialize();
    ASSERT_EQ(AreaItemClassMappings().GetMappings(),
              QStringList({"DefaultClientInfoMapping", "DefaultBuildingInfoMapping"}));
    const struct { const char* identifier; const char* target; } builtIns[] = {
        {"DefaultClientInfoMapping", "IBF_ClientInfo"}, {"DefaultBuildingInfoMapping", "IBF_BuildingInfo"}};
    for (const auto& builtIn : builtIns) {
        const ClassMappingPtr mapping = AreaItemClassMappings().GetMapping(builtIn.identifier);
        // An assertion that ends the test, since the lines below dereference the pointer.
        ASSERT_NE(mapping, nullptr) << builtIn.identifier;
        EXPECT_EQ(mapping->MappingModul, "Default");
        EXPECT_EQ(mapping->TargetType, builtIn.target);
        EXPECT_FALSE(mapping->IsControl);
        EXPECT_TRUE(mapping->DisplayGroups.isEmpty());
        EXPECT_TRUE(mapping->Properties.empty());
    }
    auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
    TAreaItemClassMappingAccessor accessor(client.get());
    EXPECT_TRUE(accessor.IsValidMapping()) << "a client without class identifier uses the built-in mapping";
    EXPECT_EQ(accessor.PropertyCount(), 0);
    EXPECT_TRUE(ValueListClassMappings().GetMappings().isEmpty());
}

// Follows one class from its rows to its accessors and then looks back at the rows, because
// building the mapping also changes them.
TEST_F(ClassMappingHelpersTest, BuildsAccessorsFromTheDefinitionRows)
{
    auto lamp = AddLamp();
    // Outside quotes a blank separates groups just as a comma does, while the quoted part stays
    // whole. The text gives three groups: General, Deemed Savings and Light.
    lamp->SetDisplayGroups(QStringLiteral("General,\"Deemed Savings\" Light"));
    // The row itself is fine, as Name is a property of an area item. Only the target type keeps
    // the class Odd out of the registry.
    AddClass(QStringLiteral("Lighting"), QStringLiteral("Odd"), QStringLiteral("IBF_Other"), {{"X", "Name"}});
    auto contact = AddClass(QStringLiteral("People"), QStringLiteral("Contact"), QStringLiteral("IBF_ClientInfo"),
                            {{"Firm", "Company"}});
    auto control = AddClass(QStringLiteral("Lighting"), QStringLiteral("Switch"));
    control->SetIsControl(true);
    control->SetControllableClassIdentifiers(QStringLiteral("Lamp"));
    Initialize();

    EXPECT_EQ(AreaItemClassMappings().GetMappings(),
              QStringList({"DefaultClientInfoMapping", "DefaultBuildingInfoMapping", "Lamp", "Switch", "Contact"}))
        << "an unknown target type is skipped";
    const ClassMappingPtr mapping = AreaItemClassMappings().GetMapping(QStringLiteral("Lamp"));
    ASSERT_NE(mapping, nullptr);
    EXPECT_EQ(mapping->MappingModul, "Lighting");
    EXPECT_EQ(mapping->TargetType, "IBF_AreaItem") << "an empty target means an area item";
    EXPECT_EQ(mapping->DisplayGroups, QStringList({"General", "Deemed Savings", "Light"}));
    EXPECT_EQ(AreaItemClassMappings().GetMapping(QStringLiteral("Switch"))->ControllableClassIdentifiers, "Lamp");
    EXPECT_EQ(AreaItemClassMappings().GetMapping(QStringLiteral("Contact"))->TargetType, "IBF_ClientInfo");

    // The data type comes from the slot and not from the row: F1 declared as double and F3
    // declared as nothing both give Nullable<System.Double>. An unsupported declaration leads to
    // the other spelling, System.Nullable<System.Double>, as datetime on F2 shows. Names keep the
    // spelling of the row, while property names take that of the entity, so f1 becomes F1.
    const struct { const char* name; const char* property; const char* dataType; bool hasValueList; } expected[] = {
        {"Wattage", "F1", "Nullable<System.Double>", false},
        {"Label", "S100_1", "Nullable<System.string>", true},
        {"Installed", "F2", "System.Nullable<System.Double>", false},
        {"Title", "Name", "string", false},
        {"Count", "I1", "Nullable<System.Integer>", false},
        {"Checked", "B1", "Nullable<System.Boolean>", false},
        {"\u00d6lstand", "F3", "Nullable<System.Double>", false},
    };
    // The loop below indexes the accessors by the size of the expected table, so a different count
    // has to stop the test here.
    ASSERT_EQ(mapping->Properties.size(), std::size(expected)) << "a row naming no entity property is skipped";
    for (size_t i = 0; i < std::size(expected); ++i) {
        const auto& accessor = *mapping->Properties[i];
        // The text is decoded as UTF-8 because the last name begins with a letter outside ASCII.
        EXPECT_EQ(accessor.Name(), QString::fromUtf8(expected[i].name));
        EXPECT_EQ(accessor.RTTIProperty().propertyName, expected[i].property) << expected[i].name;
        EXPECT_EQ(accessor.DataType(), expected[i].dataType) << expected[i].name;
        EXPECT_EQ(accessor.HasValueList(), expected[i].hasValueList) << expected[i].name;
    }
    const auto& label = *mapping->Properties[1];
    EXPECT_EQ(label.ValueListClassIdentifier(), "VL_Lamp");
    EXPECT_TRUE(label.IsValueListManualEntry());
    EXPECT_TRUE(label.IsReadOnly());
    EXPECT_EQ(label.DisplayGroup(), "Details");
    EXPECT_FALSE(mapping->Properties[0]->IsReadOnly()) << "an empty read-only flag counts as false";
    // The identifier is kept as the row gives it even when no such value list exists; HasValueList
    // is what tells the two cases apart.
    EXPECT_EQ(mapping->Properties[4]->ValueListClassIdentifier(), "VL_Unknown");

    // These indexes count the skipped Ghost row as well, so rows[4] is Title, whereas
    // Properties[4] above is Count.
    const auto rows = lamp->Properties().ToVector();
    EXPECT_EQ(rows[0]->DataType(), QString()) << "a supported declaration is cleared on the row";
    EXPECT_EQ(rows[4]->DataType(), QString());
    EXPECT_EQ(rows[3]->DataType(), "datetime") << "an unsupported declaration stays";
    EXPECT_TRUE(traced.contains("Datatype datetime not supported in Lamp for Installed")) << traced.join('\n').toStdString();

    // The question can be put by identifier or by item, and an unknown identifier answers false
    // instead of failing.
    EXPECT_TRUE(TAreaItemClassMappingHelper::IsControl(QStringLiteral("Switch")));
    EXPECT_TRUE(TAreaItemClassMappingHelper::IsControl(*ItemOfClass(QStringLiteral("Switch"))));
    EXPECT_FALSE(TAreaItemClassMappingHelper::IsControl(*ItemOfClass(QStringLiteral("Lamp"))));
    EXPECT_FALSE(TAreaItemClassMappingHelper::IsControl(QStringLiteral("Nothing")));
}

// Blanks and commas both separate, and a doubled quote inside quotes stands for one quote. Empty
// fields count, so "a,,b" gives three groups and "a," gives two. Blanks around a group are
// dropped, and an empty text gives no group at all instead of one empty group.
TEST_F(ClassMappingHelpersTest, DisplayGroupsAreCommaText)
{
    const struct { const char* text; QStringList groups; } cases[] = {
        {"General, Financial", {"General", "Financial"}},
        {"Deemed Savings", {"Deemed", "Savings"}},
        {"\"Deemed Savings\",General", {"Deemed Savings", "General"}},
        {"\"say \"\"hi\"\"\",x", {"say \"hi\"", "x"}},
        {"a,,b", {"a", "", "b"}},
        {"a,", {"a", ""}},
        {"  a\t", {"a"}},
        {"", {}},
    };
    // Each case becomes a class named by its index, so one rebuild serves them all. The names have
    // to differ, because a repeated identifier would be skipped.
    for (int i = 0; i < int(std::size(cases)); ++i)
        AddClass(QStringLiteral("Groups"), QString::number(i))->SetDisplayGroups(cases[i].text);
    Initialize();
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(AreaItemClassMappings().GetMapping(QString::number(i))->DisplayGroups, cases[i].groups) << cases[i].text;
}

// Two rules of comparison meet here: a class identifier must match exactly, while property names
// and column names are found in any case.
TEST_F(ClassMappingHelpersTest, AccessorLooksUpByIndexNameAndColumn)
{
    AddLamp();
    Initialize();
    EXPECT_EQ(AreaItemClassMappings().GetMapping(QStringLiteral("lamp")), nullptr) << "identifiers are case-sensitive";

    auto item = ItemOfClass(QStringLiteral("Lamp"));
    TAreaItemClassMappingAccessor accessor(item.get());
    ASSERT_TRUE(accessor.IsValidMapping());
    EXPECT_EQ(accessor.PropertyCount(), 7);
    EXPECT_EQ(accessor.GetPropertyAccessor(1)->Name(), "Label");
    // With a valid mapping, an index past the end throws. An accessor without a valid mapping
    // returns null for index 0 instead.
    EXPECT_THROW(accessor.GetPropertyAccessor(7), std::out_of_range);
    // Compares pointers: both lookups must give the very same accessor object.
    EXPECT_EQ(accessor.GetPropertyAccessorByString(QStringLiteral("WATTAGE")), accessor.GetPropertyAccessor(0));
    EXPECT_EQ(accessor.GetPropertyAccessorByString(QStringLiteral("\u00d6LSTAND")), accessor.GetPropertyAccessor(6))
        << "names are lower-cased by the locale, not only in ASCII";
    EXPECT_EQ(accessor.GetPropertyAccessorByString(QStringLiteral("Missing")), nullptr);
    EXPECT_EQ(accessor.GetPropertyNameByColumnName(QStringLiteral("s100_1")), "Label");
    // F4 is a real slot, but no row of the class uses it, so the name comes back empty.
    EXPECT_EQ(accessor.GetPropertyNameByColumnName(QStringLiteral("F4")), QString());
}

// An accessor made from an entity compares the target type of the mapping with the class of that
// entity. Contact is meant for client infos, so it fits a client but not an area item.
TEST_F(ClassMappingHelpersTest, ValidOnlyForTheTargetClass)
{
    AddClass(QStringLiteral("People"), QStringLiteral("Contact"), QStringLiteral("IBF_ClientInfo"), {{"Firm", "Company"}});
    Initialize();

    auto item = ItemOfClass(QStringLiteral("Contact"));
    TAreaItemClassMappingAccessor forItem(item.get());
    EXPECT_FALSE(forItem.IsValidMapping());
    ASSERT_NE(forItem.Mapping(), nullptr) << "the mapping found is still named";
    // A mapping that does not fit is treated as one without properties: the count is zero, and
    // lookups give null or an empty name instead of throwing.
    EXPECT_EQ(forItem.PropertyCount(), 0);
    EXPECT_EQ(forItem.GetPropertyAccessor(0), nullptr);
    EXPECT_EQ(forItem.GetPropertyAccessorByString(QStringLiteral("Firm")), nullptr);
    EXPECT_EQ(forItem.GetPropertyNameByColumnName(QStringLiteral("Company")), QString());

    auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
    client->SetClassIdentifier(QStringLiteral("Contact"));
    EXPECT_TRUE(TAreaItemClassMappingAccessor(client.get()).IsValidMapping());
    EXPECT_TRUE(TAreaItemClassMappingAccessor(QStringLiteral("Contact")).IsValidMapping()) << "no class check by identifier";
    EXPECT_FALSE(TAreaItemClassMappingAccessor(QStringLiteral("Unknown")).IsValidMapping());
    // The cast selects the constructor that takes an entity. Without an entity there is no
    // identifier to look up, so even the mapping stays null.
    TAreaItemClassMappingAccessor none(static_cast<const TBOBaseObject*>(nullptr));
    EXPECT_FALSE(none.IsValidMapping());
    EXPECT_EQ(none.Mapping(), nullptr);
}

TEST_F(ClassMappingHelpersTest, ValuesGoThroughTheEntityProperty)
{
    AddLamp();
    Initialize();
    auto item = ItemOfClass(QStringLiteral("Lamp"));
    // The class accessor is a temporary that is gone after this line. The returned pointer has to
    // stay usable on its own for the writes that follow.
    const auto wattage = TAreaItemClassMappingAccessor(item.get()).GetPropertyAccessorByString(QStringLiteral("Wattage"));

    MarkCounter app;
    InstallApplicationState(&app);
    wattage->SetValue(*item, 2.5);
    // Taken out right after the one write, so the later writes are not counted and nothing keeps
    // the address of a local object.
    InstallApplicationState(nullptr);
    EXPECT_EQ(item->F(1), NDouble(2.5));
    EXPECT_EQ(app.marks, 1) << "the notifying setter ran";
    EXPECT_EQ(std::get<double>(wattage->GetValue(*item)), 2.5);
    // An empty value clears the slot; it does not store zero.
    wattage->SetValue(*item, rtti::Value());
    EXPECT_FALSE(item->F(1).HasValue());

    auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
    EXPECT_THROW(wattage->SetValue(*client, 1.0), std::invalid_argument) << "an entity of another class";
    EXPECT_THROW(wattage->GetValue(*client), std::invalid_argument);
    // The entity is right this time but the value is not: F1 holds a double, and text is refused,
    // not converted.
    EXPECT_THROW(wattage->SetValue(*item, QStringLiteral("text")), std::invalid_argument);
}

// The manual flag is an output with two sources. The accessor first gives the setting of its own
// row, and an installed lookup may then overrule it.
TEST_F(ClassMappingHelpersTest, ValueListStringsComeFromTheInstalledLookup)
{
    AddLamp();
    Initialize();
    const TAreaItemClassMappingAccessor accessor(QStringLiteral("Lamp"));
    const auto label = accessor.GetPropertyAccessorByString(QStringLiteral("Label"));
    const auto count = accessor.GetPropertyAccessorByString(QStringLiteral("Count"));

    // Starts as the opposite of the expected result, so a call that left the flag alone would be
    // noticed.
    bool manual = false;
    EXPECT_TRUE(label->GetValueListStrings(nullptr, manual).isEmpty()) << "no lookup installed";
    EXPECT_TRUE(manual);

    auto program = TBOBaseObject::Create<TIBF_Program>();
    QStringList asked;
    // The lookup captures local variables by reference, so it may be called only while this test
    // runs; TearDown removes it.
    InstallValueListLookup([&](const TIBF_Program* p, const QString& classIdentifier, bool& isManualEntries) {
        EXPECT_EQ(p, program.get());
        asked << classIdentifier;
        isManualEntries = false;
        return QStringList{"LED", "CFL"};
    });
    // Label itself allows manual entries, so a false after the call can only come from the lookup.
    manual = true;
    EXPECT_EQ(label->GetValueListStrings(program.get(), manual), QStringList({"LED", "CFL"}));
    EXPECT_FALSE(manual) << "the program may forbid manual entries";

    manual = true;
    EXPECT_TRUE(count->GetValueListStrings(program.get(), manual).isEmpty()) << "its value list has no mapping";
    EXPECT_FALSE(manual) << "the accessor's own flag";
    // Two accessors were queried but the lookup was asked once: for Count it is skipped, because
    // VL_Unknown has no mapping.
    EXPECT_EQ(asked, QStringList({"VL_Lamp"}));
}

// F1 and f1 are one property, so three rows give two accessors. The later row replaces the name,
// value list, flags and display group, while the position and the data type stay those of the
// first row.
TEST_F(ClassMappingHelpersTest, RowsForOneEntityPropertyMergeIntoTheFirstAccessor)
{
    AddValueList(QStringLiteral("VL_Lamp"), QStringLiteral("StringValue"));
    AddClass(QStringLiteral("Lighting"), QStringLiteral("Lamp"), NString(),
             {{"First", "F1", ""},
              {"Other", "S100_1"},
              {"Second", "f1", "Currency", "VL_Lamp", true, true, "Group 2"}});
    Initialize();
    const ClassMappingPtr mapping = AreaItemClassMappings().GetMapping(QStringLiteral("Lamp"));
    ASSERT_EQ(mapping->Properties.size(), 2u);
    const auto& merged = *mapping->Properties[0];
    EXPECT_EQ(merged.Name(), "Second");
    EXPECT_EQ(merged.DataType(), "Nullable<System.Double>") << "the first row's data type stays";
    EXPECT_TRUE(merged.HasValueList());
    EXPECT_TRUE(merged.IsValueListManualEntry());
    EXPECT_TRUE(merged.IsReadOnly());
    EXPECT_EQ(merged.DisplayGroup(), "Group 2");
    EXPECT_EQ(mapping->Properties[1]->Name(), "Other");
    // The declaration of the merged row is still checked and traced under its own name, although
    // it has no effect on the resulting type.
    EXPECT_TRUE(traced.contains("Datatype Currency not supported in Lamp for Second"));
}

// A repeated identifier in downloaded definitions keeps the first and loses nothing after it.
TEST_F(ClassMappingHelpersTest, DuplicateIdentifiersAreSkipped)
{
    // Sets up three repeats: VL within the value lists, Lamp across two modules, and a class that
    // takes the name of a built-in mapping. One entry follows each group to show that the rebuild
    // goes on.
    AddValueList(QStringLiteral("VL"), QStringLiteral("StringValue"));
    AddValueList(QStringLiteral("VL"), QStringLiteral("FloatValue"));
    AddValueList(QStringLiteral("VL_After"), QStringLiteral("IntegerValue"));
    AddClass(QStringLiteral("One"), QStringLiteral("Lamp"), NString(), {{"Wattage", "F1"}});
    AddClass(QStringLiteral("Two"), QStringLiteral("Lamp"), NString(), {{"Label", "S100_1"}});
    // The built-in mappings are registered ahead of the stored ones, so this class is the repeat
    // and its Firm row must not appear.
    AddClass(QStringLiteral("Two"), QStringLiteral("DefaultClientInfoMapping"), QStringLiteral("IBF_ClientInfo"),
             {{"Firm", "Company"}});
    AddClass(QStringLiteral("Two"), QStringLiteral("After"));
    Initialize();

    EXPECT_EQ(ValueListClassMappings().GetMappings(), QStringList({"VL", "VL_After"}));
    EXPECT_EQ(ValueListClassMappings().GetMapping(QStringLiteral("VL"))->RTTIProperty().propertyName, "StringValue");
    EXPECT_EQ(AreaItemClassMappings().GetMappings(),
              QStringList({"DefaultClientInfoMapping", "DefaultBuildingInfoMapping", "Lamp", "After"}));
    EXPECT_EQ(AreaItemClassMappings().GetMapping(QStringLiteral("Lamp"))->Properties.at(0)->Name(), "Wattage");
    EXPECT_TRUE(AreaItemClassMappings().GetMapping(QStringLiteral("DefaultClientInfoMapping"))->Properties.empty());
    // One trace for each repeat: VL, Lamp and DefaultClientInfoMapping.
    EXPECT_EQ(traced.filter("twice").size(), 3) << traced.join('\n').toStdString();
}

// A rebuild replaces what the registries hold, but mappings and accessors are shared, so holders
// from before it keep a complete and working set.
TEST_F(ClassMappingHelpersTest, HandedOutMappingOutlivesARebuild)
{
    AddLamp();
    Initialize();
    const TAreaItemClassMappingAccessor accessor(QStringLiteral("Lamp"));
    const PropertyMappingAccessorPtr wattage = accessor.GetPropertyAccessor(0);

    stored.modules.clear();
    Initialize();
    // The registry itself has forgotten the class, so everything below works from the held
    // pointers alone.
    EXPECT_EQ(AreaItemClassMappings().GetMapping(QStringLiteral("Lamp")), nullptr);
    EXPECT_EQ(accessor.Mapping()->ClassIdentifier, "Lamp");
    EXPECT_EQ(accessor.GetPropertyAccessorByString(QStringLiteral("Label"))->Name(), "Label");
    auto item = ItemOfClass(QStringLiteral("Lamp"));
    // Writing shows that the accessor is still bound to its entity property and has not merely
    // kept its name.
    wattage->SetValue(*item, 4.0);
    EXPECT_EQ(item->F(1), NDouble(4.0));
}

// The four rows cover a missing, a supported and an unsupported data type, and a column that does
// not exist. Only the last one drops its row, even though its type is supported.
TEST_F(ClassMappingHelpersTest, ValueListMappingsBindAValueListEntryProperty)
{
    AddValueList(QStringLiteral("VL_A"), QStringLiteral("stringvalue"));
    AddValueList(QStringLiteral("VL_B"), QStringLiteral("FloatValue"), QStringLiteral("Double"));
    AddValueList(QStringLiteral("VL_C"), QStringLiteral("IntegerValue"), QStringLiteral("decimal"));
    AddValueList(QStringLiteral("VL_D"), QStringLiteral("Nope"), QStringLiteral("string"));
    Initialize();

    const TValueListClassMappings& valueLists = ValueListClassMappings();
    EXPECT_EQ(valueLists.GetMappings(), QStringList({"VL_A", "VL_B", "VL_C"}));
    // Without a declaration the type comes from the column. A supported one is kept to the letter,
    // unlike in class rows, where the type of the slot takes its place. An unsupported one is
    // traced and replaced by the type of the column, here an integer.
    EXPECT_EQ(valueLists.GetMapping(QStringLiteral("VL_A"))->DataType(), "System.string");
    EXPECT_EQ(valueLists.GetMapping(QStringLiteral("VL_B"))->DataType(), "Double") << "a supported type stays as written";
    EXPECT_EQ(valueLists.GetMapping(QStringLiteral("VL_C"))->DataType(), "System.Nullable<System.Integer>");
    EXPECT_TRUE(traced.contains("Datatype decimal not supported in VL_C"));
    EXPECT_TRUE(valueLists.GetHasMapping(QStringLiteral("VL_A")));
    EXPECT_FALSE(valueLists.GetHasMapping(QStringLiteral("vl_a")));
    // A null identifier is simply one without a mapping.
    EXPECT_FALSE(valueLists.GetHasMapping(QString()));
    EXPECT_EQ(valueLists.GetMapping(QStringLiteral("VL_D")), nullptr);

    auto entry = TBOBaseObject::Create<TIBF_ValueList>();
    // The accessor works on value list entries, so it is tried on one of those and not on an area
    // item.
    const auto floatValue = valueLists.GetMapping(QStringLiteral("VL_B"));
    floatValue->SetValue(*entry, 0.5);
    EXPECT_EQ(entry->FloatValue(), NDouble(0.5));
    EXPECT_EQ(std::get<double>(floatValue->GetValue(*entry)), 0.5);
}
