// The declared metadata of the entities: member order, store columns, association mapping,
// attributes, enumerations and the registration of every class.
#include "model/Entities.h"
#include "model/ReflectionHelper.h"
#include "NameText.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Qt::StringLiterals;

namespace {

// Cuts a comma-separated list into names and trims the blanks around each. The long lists below
// are built from adjacent literals that break after ", ", so the trim also absorbs the blank at
// each break. Empty parts are kept: a doubled comma yields an empty name and makes the comparison
// fail.
QStringList Split(const QString& commaText)
{
    QStringList names = commaText.split(u',');
    for (QString& name : names)
        name = name.trimmed();
    return names;
}

// Looks a member up by property name first and by field name second, so members without a
// property, such as FOtherCosts, are reachable too. An unknown name throws with that name in the
// message, which ends the running test instead of handing back a null pointer. The result refers
// into the class's own metadata and is not a copy.
const rtti::MemberInfo& Member(const rtti::ClassInfo& c, const QString& property)
{
    const rtti::MemberInfo* m = c.FindProperty(property);
    if (!m)
        m = c.FindField(property);
    if (!m)
        throw std::invalid_argument(property.toStdString());
    return *m;
}

}

// Order is part of what is checked here: the names are collected in declaration order and compared
// as one joined text, so moving a member fails just as adding or removing one does.
TEST(EntityDeclarations, AreaMembersFollowTheStoredFieldOrder)
{
    // The numbered slots are mixed (I5, B1, B6, F2, S8000_1 and so on), so the sequence cannot be
    // generated from the families and has to be spelled out.
    const QStringList expected = Split(
        u"ID, OverrideEnergyReduction, AreaStatus, AreaCount, File, Default_Operating_Schedule, AreaItems, Description, "
        "LastModifiedDate, Width, ProposedPowerDensity, Tags, Location, Height, Name, AreaType, Depth, CompareID, "
        "ExistingWatts, AreaNotes, I5, B1, B6, F2, S8000_1, B7, F3, B4, B5, F1, F6, F7, F4, F5, S100_8, S100_9, S100_10, "
        "SUnlimited_1, S100_2, S100_3, S100_1, I8, S100_6, I9, S100_7, I10, S100_4, S100_5, B8, B9, I2, B10, I3, I1, F8, "
        "I6, F9, B2, I7, F10, B3, I4, History, Configuration"_s);
    QStringList stored;
    // Members that are not stored are skipped, and the stored name is taken rather than the
    // property name because the two can differ, as JSONData and JSONDatd do on TIBF_Utility.
    for (const rtti::MemberInfo& m : TIBF_Area::StaticClassInfo().members)
        if (m.stored)
            stored.append(m.StoredName());
    EXPECT_EQ(NameText(stored), NameText(expected));
}

// Compares property names, where the area test compares stored names. The 41 names written out
// come first, followed by 200 generated slot names (50 + 70 + 20 + 50 + 10), which makes 241 in
// all.
TEST(EntityDeclarations, AreaItemPropertiesFollowTheDeclarationTableThenTheSlotFamilies)
{
    QStringList expected = Split(
        u"ID, ClassIdentifier, MeasureUnit, Name, IsRecommendationItem, MaterialCost, LaborCost, MaintenanceCostPerYear, "
        "UtilityUnitIncentive, Area, Organization, LastModifiedDate, AreaItemHashID, NeedsIdentification, "
        "Operating_Schedule, Operating_ScheduleInPeak, ItemCount, PowerDensityExempt, UseDeemedSavings, "
        "DeemedSavingElectricity, DeemedSavingGas, DeemedSavingOil, DeemedSavingWater, DeemedSavingPropane, "
        "DeemedSavingOther, EnergyConsumptionRateElectricity, EnergyConsumptionRateGas, EnergyConsumptionRateOil, "
        "EnergyConsumptionRateWater, EnergyConsumptionRatePropane, EnergyConsumptionRateOther, MeasureID, "
        "AdditionalNote, InstallerID, Configuration, History, FilterProperty, ControlledItems, "
        "ControlEnergyConsumptionRateSavingsPercentage, SUnlimited_1, S8000_1"_s);
    // The families are appended in the order of their declaration; swapping two of them here would
    // fail although the same names are present. Each one counts from 1 to the given number, so the
    // first runs from S100_1 to S100_50.
    expected += rtti::FamilyNames(u"S100_"_s, 50) + rtti::FamilyNames(u"F"_s, 70) + rtti::FamilyNames(u"I"_s, 20)
        + rtti::FamilyNames(u"B"_s, 50) + rtti::FamilyNames(u"SExpressions"_s, 10);
    QStringList properties;
    // Members that exist as a field alone are left out of this list; the two checks on FOtherCosts
    // below cover such a case.
    for (const rtti::MemberInfo& m : TIBF_AreaItem::StaticClassInfo().members)
        if (m.HasProperty())
            properties.append(m.propertyName);
    EXPECT_EQ(NameText(properties), NameText(expected));
    // Found through the field lookup in Member, since it has no property name. It still has a
    // column, so it belongs to the store although the property list above omits it.
    EXPECT_EQ(Member(TIBF_AreaItem::StaticClassInfo(), u"FOtherCosts"_s).ColumnName(), u"OTHER_COSTS"_s);
    EXPECT_FALSE(Member(TIBF_AreaItem::StaticClassInfo(), u"FOtherCosts"_s).HasProperty());
}

// Works on the metadata alone and computes no hash. A new writable property joins this set unless
// it carries ExcludeFromHashAttribute, so declaring one without the attribute fails here and
// forces a decision.
TEST(EntityDeclarations, AreaItemHashTakesExactlyTheDescriptiveProperties)
{
    QStringList expected = Split(
        u"ClassIdentifier, Name, NeedsIdentification, UseDeemedSavings, DeemedSavingElectricity, DeemedSavingGas, "
        "DeemedSavingOil, DeemedSavingWater, DeemedSavingPropane, DeemedSavingOther, EnergyConsumptionRateElectricity, "
        "EnergyConsumptionRateGas, EnergyConsumptionRateOil, EnergyConsumptionRateWater, EnergyConsumptionRatePropane, "
        "EnergyConsumptionRateOther, ControlEnergyConsumptionRateSavingsPercentage, SUnlimited_1, S8000_1"_s);
    // The same families as in the property list, but without SExpressions. With the 19 names above
    // this gives 209 of the 241 properties; the other 32 are the ten SExpressions slots and 22
    // named properties such as MaterialCost, Area and LastModifiedDate.
    expected += rtti::FamilyNames(u"S100_"_s, 50) + rtti::FamilyNames(u"F"_s, 70) + rtti::FamilyNames(u"I"_s, 20)
        + rtti::FamilyNames(u"B"_s, 50);
    QStringList hashed;
    // Two conditions must hold: the property has a setter to write through, and it is not marked
    // as excluded. The hash property itself is among those left out, so a stored hash does not
    // feed the next one.
    for (const rtti::MemberInfo& m : TIBF_AreaItem::StaticClassInfo().members)
        if (m.IsWritable() && !m.FindAttribute<ExcludeFromHashAttribute>())
            hashed.append(m.propertyName);
    EXPECT_EQ(NameText(hashed), NameText(expected));
}

TEST(EntityDeclarations, StoreColumnsAndLengths)
{
    // Each row gives a class, a property or field name, the expected column and the expected
    // length. Lengths belong to the class and not to the slot name: S100_1 on TIBF_Area has 0,
    // while S100_17 on TIBF_AreaItem has 100. Most columns are the upper-case form of the stored
    // name with underscores between words, but id columns and the Name of TIBF_MappingProperty
    // keep their mixed case.
    const struct { const rtti::ClassInfo& c; const char* member; const char* column; int length; } rows[] = {
        {TIBF_File::StaticClassInfo(), "ID", "IBF_File_ID", 0},
        {TIBF_File::StaticClassInfo(), "_Program", "PROGRAM", 0},
        {TIBF_Area::StaticClassInfo(), "AreaCount", "AREA_COUNT", 0},
        {TIBF_Area::StaticClassInfo(), "S100_1", "S100_1", 0},
        {TIBF_Area::StaticClassInfo(), "FTags", "TAGS", 0},
        {TIBF_AreaItem::StaticClassInfo(), "ID", "IBF_AreaItem_ID", 0},
        {TIBF_AreaItem::StaticClassInfo(), "AreaItemHashID", "AREA_ITEM_HASH_ID", 0},
        {TIBF_AreaItem::StaticClassInfo(), "SUnlimited_1", "SUNLIMITED_1", -1},
        {TIBF_AreaItem::StaticClassInfo(), "S8000_1", "S8000_1", 8000},
        {TIBF_AreaItem::StaticClassInfo(), "S100_17", "S100_17", 100},
        {TIBF_AreaItem::StaticClassInfo(), "S100_50", "S100_50", 100},
        {TIBF_AreaItem::StaticClassInfo(), "F70", "F70", 0},
        {TIBF_AreaItem::StaticClassInfo(), "SExpressions10", "SEXPRESSIONS_10", 0},
        {TIBF_ClientInfo::StaticClassInfo(), "SExpressions1", "SEXPRESSIONS_1", 0},
        {TIBF_ClientInfo::StaticClassInfo(), "S100_10", "S100_10", 0},
        {TIBF_BuildingInfo::StaticClassInfo(), "SUnlimited_1", "SUNLIMITED_1", 0},
        {TIBF_MappingProperty::StaticClassInfo(), "Name", "Name", 500},
        {TIBF_Utility::StaticClassInfo(), "JSONData", "JSONDATD", 0},
        {TFOSettings::StaticClassInfo(), "ID", "QIRASettings_ID", 0},
        {TFOSettings::StaticClassInfo(), "IsPicklistLibraryDownloadCompleted", "IS_PICKLIST_LIBRARY_DOWNLOADED", 0},
        {TFOSettings::StaticClassInfo(), "PortalLibraryVersion", "LIBRARY_VERSION", 0},
        {TFOSyncState::StaticClassInfo(), "ID", "FOSyncState_ID", 0},
        {TFOSyncState::StaticClassInfo(), "IsFirstSyncDone", "IS_FIRST_SYNC_DONE", 0},
        {TIBF_UserExtension::StaticClassInfo(), "ID", "IQF_UserExtension_ID", 0},
        {TFORecentlyUsedAreaItem::StaticClassInfo(), "ID", "FORecentlyUsedAreaItem_ID", 0},
    };
    // The member name is streamed into each expectation because all rows share the same two lines,
    // and the line number alone would not tell which row failed.
    for (const auto& row : rows) {
        const rtti::MemberInfo& m = Member(row.c, QString::fromLatin1(row.member));
        EXPECT_EQ(m.ColumnName(), QString::fromLatin1(row.column)) << row.member;
        EXPECT_EQ(m.length, row.length) << row.member;
    }
    // The table name follows the same upper-case pattern as most columns, without the leading T of
    // the class.
    EXPECT_EQ(TIBF_AreaItem::StaticClassInfo().TableName(), u"IBF_AREA_ITEM"_s);
    // The stored name stands between property and column: JSONData is stored as JSONDatd, which
    // gives the column JSONDATD. In the same way _Program is stored as Program and gives PROGRAM.
    // Changing a stored name therefore moves the column, while renaming the property need not.
    EXPECT_EQ(Member(TIBF_Utility::StaticClassInfo(), u"JSONData"_s).StoredName(), u"JSONDatd"_s);
    EXPECT_EQ(Member(TIBF_File::StaticClassInfo(), u"_Program"_s).StoredName(), u"Program"_s);
    // The field behind a property need not be the property name with an F in front, so code that
    // looks up a field must use the declared name.
    EXPECT_EQ(Member(TFOSettings::StaticClassInfo(), u"Password"_s).fieldName, u"FVOZAZO_Password"_s);
}

TEST(EntityDeclarations, AssociationsJoinColumnsCascadesAndLoading)
{
    using rtti::CascadeAll, rtti::CascadeSaveUpdate, rtti::CascadeMerge;
    // The cascade is compared for equality, so rows using this value must carry exactly these two
    // flags. Giving such an association CascadeAll would fail, which protects shared objects like
    // buildings, programs and organizations from following the fate of one file or item.
    const unsigned notRemoved = CascadeSaveUpdate | CascadeMerge;
    // FileStates is the one row here that is loaded eagerly; the others are lazy. An empty text in
    // the join or mappedBy column is itself an expectation and not a value to be skipped.
    const struct { const rtti::ClassInfo& c; const char* member; const char* join; const char* mappedBy; unsigned cascade; bool lazy; } rows[] = {
        {TFOSettings::StaticClassInfo(), "FileStates", "LIST_FO_FileState_States_ID", "", CascadeAll, false},
        {TFOSettings::StaticClassInfo(), "SyncState", "IBF_SyncState_ID", "", CascadeAll, true},
        {TFOSettings::StaticClassInfo(), "UserData", "IBF_UserData_ID", "", CascadeAll, true},
        {TIBF_File::StaticClassInfo(), "Areas", "", "_File", CascadeAll, true},
        {TIBF_File::StaticClassInfo(), "ToDo", "", "Backlink", CascadeAll, true},
        {TIBF_File::StaticClassInfo(), "Building", "IBF_File_Building_ID", "", notRemoved, true},
        {TIBF_File::StaticClassInfo(), "_Program", "IBF_File_Program_ID", "", notRemoved, true},
        {TIBF_File::StaticClassInfo(), "BuildingInfo", "IBF_File_BuildingInfo_ID", "", CascadeAll, true},
        {TIBF_File::StaticClassInfo(), "ClientInfo", "IBF_File_ClientInfo_ID", "", CascadeAll, true},
        {TIBF_Building::StaticClassInfo(), "Files", "", "Building", notRemoved, true},
        {TIBF_Area::StaticClassInfo(), "AreaItems", "", "Area", CascadeAll, true},
        {TIBF_AreaItem::StaticClassInfo(), "ControlledItems", "", "Control", CascadeAll, true},
        {TIBF_AreaItem::StaticClassInfo(), "Organization", "IBF_AreaItem_Organization_ID", "", notRemoved, true},
        {TIBF_Utility::StaticClassInfo(), "TieredCosts", "", "Utility", CascadeAll, true},
        {TIBF_UserExtension::StaticClassInfo(), "TransferFiles", "LIST_IBF_UserExtension_TransferFiles_ID", "", CascadeAll, true},
        {TIBF_UserExtension::StaticClassInfo(), "SyncUserState", "IBF_UserExtension_SyncUserState_ID", "", CascadeAll, true},
        {TIBF_LibrarySyncUserState::StaticClassInfo(), "ClassStates", "LIST_IBF_LibrarySyncUserState_ClassStates_ID", "", CascadeAll, true},
        {TIQF_Organization::StaticClassInfo(), "IsSubOrganizationOf", "IQF_Organization_IsSubOrganizationOf_ID", "", notRemoved, true},
    };
    for (const auto& row : rows) {
        const rtti::MemberInfo& m = Member(row.c, QString::fromLatin1(row.member));
        EXPECT_EQ(m.joinColumn, QString::fromLatin1(row.join)) << row.member;
        EXPECT_EQ(m.mappedBy, QString::fromLatin1(row.mappedBy)) << row.member;
        EXPECT_EQ(m.cascade, row.cascade) << row.member;
        EXPECT_EQ(m.lazy, row.lazy) << row.member;
        // mappedBy is plain text, so a renamed member on the other side would not stop the build.
        // Looking the name up on the target class catches that: for Areas, the area class must
        // have a property called _File.
        if (!m.mappedBy.isEmpty()) {
            EXPECT_NE(m.TargetClass()->FindProperty(m.mappedBy), nullptr) << "mapped by a real member: " << row.member;
        }
    }
}

// Attributes sit in three places that are queried separately: on the class, on the field and on
// the property. One declared in the wrong place is not found by the lookup used here.
TEST(EntityDeclarations, AttributesOnClassesFieldsAndProperties)
{
    // Both the flag and the attribute are required, because code may consult either one. The
    // Username check afterwards shows that the flag is not simply set on all text members.
    for (const auto* secret : {&Member(TFOSettings::StaticClassInfo(), u"Password"_s),
                               &Member(TFOUserData::StaticClassInfo(), u"externalSystemUserPWD"_s)}) {
        EXPECT_TRUE(secret->secret) << secret->propertyName.toStdString();
        EXPECT_NE(secret->FindAttribute<PasswordAttribute>(), nullptr);
    }
    EXPECT_FALSE(Member(TFOSettings::StaticClassInfo(), u"Username"_s).secret);

    const rtti::ClassInfo& file = TIBF_File::StaticClassInfo();
    // Synchronization attributes are looked up on the field and not on the property. _Program has
    // a different one from the three members in the following loop.
    EXPECT_NE(Member(file, u"_Program"_s).FindFieldAttribute<SyncOIDOnlyAttribute>(), nullptr);
    for (const char* noSync : {"Building", "VisibleToUsers", "AssignedToUsers"})
        EXPECT_NE(Member(file, QString::fromLatin1(noSync)).FindFieldAttribute<MobileNoSyncAttribute>(), nullptr) << noSync;
    // The counter-example: the areas of a file must stay without the attribute, so a declaration
    // that put it on all associations of the file would fail.
    EXPECT_EQ(Member(file, u"Areas"_s).FindFieldAttribute<MobileNoSyncAttribute>(), nullptr);
    // The same field attribute on members of other classes. The pairs hold pointers to the
    // metadata because the classes differ from one entry to the next.
    for (const auto& [c, member] : {std::pair{&TIBF_Program::StaticClassInfo(), "Owner"},
                                    std::pair{&TIBF_AreaItem::StaticClassInfo(), "Organization"},
                                    std::pair{&TIBF_ValueList::StaticClassInfo(), "Organization"},
                                    std::pair{&TIBF_UserExtension::StaticClassInfo(), "UsageRecords"},
                                    std::pair{&TIBF_UserExtension::StaticClassInfo(), "SyncUserState"},
                                    std::pair{&TIBF_UserExtension::StaticClassInfo(), "UserRequests"}})
        EXPECT_NE(Member(*c, QString::fromLatin1(member)).FindFieldAttribute<MobileNoSyncAttribute>(), nullptr) << member;

    const rtti::ClassInfo& item = TIBF_AreaItem::StaticClassInfo();
    EXPECT_EQ(rtti::FindAttribute<DisplayNameAttribute>(item.attributes)->name, u"Item"_s);
    // The group order is a single text with ~~##~~ between the names, here three groups. The names
    // must match those given on the properties; MaterialCost below uses Financial, the last of
    // them.
    EXPECT_EQ(rtti::FindAttribute<DisplayGroupOrderAttribute>(item.attributes)->order,
              u"General~~##~~Deemed Savings~~##~~Financial"_s);
    const rtti::MemberInfo& material = Member(item, u"MaterialCost"_s);
    EXPECT_EQ(material.FindAttribute<DisplayNameAttribute>()->name, u"Material Cost"_s);
    EXPECT_EQ(material.FindAttribute<DisplayGroupAttribute>()->name, u"Financial"_s);
    EXPECT_TRUE(material.FindAttribute<VisibleInListViewAttribute>()->visible);
    // The attribute is present and holds false, which differs from having no attribute at all, as
    // checked for _File of TIBF_ClientInfo further down.
    EXPECT_FALSE(Member(item, u"ClassIdentifier"_s).FindAttribute<VisibleInDetailViewAttribute>()->visible);
    // With no attributes there is no exclusion either, which is why this property appears in the
    // hash list of the test above.
    EXPECT_EQ(Member(item, u"DeemedSavingPropane"_s).attributes.size(), 0u);

    const auto* buildingType = Member(TIBF_BuildingInfo::StaticClassInfo(), u"BuildingType"_s).FindAttribute<ValueListAttribute>();
    // A fatal check, since the next two lines read through the pointer.
    ASSERT_NE(buildingType, nullptr);
    EXPECT_EQ(buildingType->typeName, u"IBF_VL_BuildingType"_s);
    EXPECT_TRUE(buildingType->allowManualEntries);
    EXPECT_EQ(Member(TIBF_Utility::StaticClassInfo(), u"FuelType"_s).FindAttribute<ValueListAttribute>()->typeName,
              u"IBF_FuelType"_s);
    EXPECT_EQ(Member(TIBF_ClientInfo::StaticClassInfo(), u"_File"_s).FindAttribute<VisibleInDetailViewAttribute>(), nullptr);

    // These five classes carry the marker. The setter tests build on it to tell the settings
    // classes, which do not notify, from the other entities.
    for (const rtti::ClassInfo* c : {&TFOSettings::StaticClassInfo(), &TFOSyncState::StaticClassInfo(),
                                     &TFOUserData::StaticClassInfo(), &TFOFileState::StaticClassInfo(),
                                     &TFORecentlyUsedAreaItem::StaticClassInfo()})
        EXPECT_NE(rtti::FindAttribute<StandAlonePersistenceAttribute>(c->attributes), nullptr) << c->name.toStdString();
    EXPECT_EQ(rtti::FindAttribute<StandAlonePersistenceAttribute>(file.attributes), nullptr);
}

// Values are addressed by their position from 0, so the order of the names carries meaning:
// inserting one in the middle would shift the number of each later value.
TEST(EntityDeclarations, EnumerationsNameTheirValuesByOrdinal)
{
    const rtti::MemberInfo& fileType = Member(TIBF_File::StaticClassInfo(), u"FileType"_s);
    // Compares addresses, so the member must point to the shared description of this very
    // enumeration and not to an equal copy. It is fatal because the following lines read through
    // the pointer.
    ASSERT_EQ(fileType.enumeration, &rtti::EnumTraits<TEnumFileType>::Info());
    EXPECT_EQ(fileType.enumeration->names.size(), 12);
    // Both directions are tried. Ordinal 8 is the ninth name, and with 12 names the highest
    // ordinal is 11, which the next line finds from its name.
    EXPECT_EQ(fileType.enumeration->NameOf(8), u"SiteAssessmentDataNoTransformations"_s);
    EXPECT_EQ(fileType.enumeration->OrdinalOf(u"CallbackNoTransformations"_s), 11);
    EXPECT_EQ(NameText(Member(TIBF_File::StaticClassInfo(), u"FileState"_s).enumeration->names), "New, InProgress, Done");
    EXPECT_EQ(NameText(Member(TIBF_TimeRecord::StaticClassInfo(), u"Source"_s).enumeration->names), "QIRA, Portal");
}

// Registration may be called repeatedly and from several threads: two calls race, a third follows,
// and the class count must still be that of a single pass.
TEST(EntityDeclarations, RegistrationAddsEveryClassOnceAndFreezes)
{
    // The registry is shared by the whole process. If an earlier test has already filled it, these
    // calls meet a frozen registry and must leave it as it is.
    std::thread first(RegisterModelClasses);
    std::thread second(RegisterModelClasses);
    // Both threads have to be joined before the registry is read, and also because destroying a
    // thread that is still joinable terminates the program.
    first.join();
    second.join();
    RegisterModelClasses();
    const rtti::Registry& registry = rtti::Registry::Global();
    EXPECT_TRUE(registry.IsFrozen());
    QStringList names;
    for (const rtti::ClassInfo* c : registry.Classes())
        names.append(c->name);
    // The exact count has to be raised when an entity is added. It is read before the next line,
    // which removes duplicates from the list and returns how many there were.
    EXPECT_EQ(names.size(), 37);
    EXPECT_EQ(names.removeDuplicates(), 0);
    // The type name is the class name without its leading T. Comparing addresses shows that the
    // registry holds the class's own metadata object.
    EXPECT_EQ(registry.FindByTypeName(u"IBF_AreaItem"_s), &TIBF_AreaItem::StaticClassInfo());
    EXPECT_EQ(TReflectionHelper::FindAnchorEntityClass(), &TIBF_UserExtension::StaticClassInfo());
    for (const rtti::ClassInfo* c : registry.Classes()) {
        EXPECT_TRUE(c->isEntity) << c->name.toStdString();
        // Fatal, because the id member is used right after it.
        ASSERT_NE(c->IdMember(), nullptr) << c->name.toStdString();
        if (c != &TFOSettings::StaticClassInfo()) {  // the settings row's id column has its own name
            // The name is built from the class that declares the id, which may be a base class.
            // TIBF_UserExtension shows the difference: its id column is IQF_UserExtension_ID, so
            // the prefix comes from the owner and not from the class itself.
            EXPECT_EQ(c->IdMember()->column, c->IdMember()->owner->TypeName() + u"_ID"_s) << c->name.toStdString();
        }
    }
}
