// A case file built in memory and read back through reflection; computed properties, helper
// operations, defaults of new entities and what freeing an owner frees.
#include "model/Entities.h"
#include "model/ReflectionHelper.h"
#include "NameText.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Finds the member by name and reads through it. An unknown name throws with that name as its
// text, so a misspelt property is reported as such and not through a null pointer.
rtti::Value Read(const std::shared_ptr<TBOBaseObject>& object, const QString& property)
{
    const rtti::MemberInfo* member = TReflectionHelper::GetProperty(object.get(), property);
    if (!member)
        throw std::invalid_argument(property.toStdString());
    return member->read(*object);
}

// std::get accepts only the exact type held and throws for any other, and for an empty value too.
// Each comparison made through this helper therefore also checks the type of the property.
template <class T>
T ReadAs(const std::shared_ptr<TBOBaseObject>& object, const QString& property)
{
    return std::get<T>(Read(object, property));
}

// Returns a reference to the items of the list itself, so the owning object has to stay alive
// while it is used. The property must exist and be a list.
const rtti::ListSlot::Items& Elements(const std::shared_ptr<TBOBaseObject>& object, const QString& property)
{
    return TReflectionHelper::GetProperty(object.get(), property)->GetListSlot(*object)->GetItems();
}

// The anchor with one file and everything a file holds.
struct CaseFileGraph {
    // The anchor owns the file through its list. The program is held separately, because the file
    // only refers to it and tests compare against this very object.
    std::shared_ptr<TIBF_UserExtension> anchor = TBOBaseObject::Create<TIBF_UserExtension>();
    std::shared_ptr<TIBF_Program> program = TBOBaseObject::Create<TIBF_Program>();

    // Sets both directions of a link by hand: the parent's list or reference, and the child's
    // reference back. The order of adding matters, since tests pick list elements by index.
    CaseFileGraph()
    {
        program->SetTitle(u"Retrofit"_s);
        program->SetSExpressionsBuildingInfoForNewFiles(3, u"b3"_s);

        auto file = TBOBaseObject::Create<TIBF_File>();
        file->SetFileID(u"1234"_s);
        // No index is set on the file, so its full ID ends in 1: the number printed is the index
        // plus one, and a missing index counts as 0.
        file->SetFileType(TEnumFileType::VerificationData);
        file->Set_Program(program);
        anchor->TransferFiles().Add(file);

        auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
        client->SetCompany(u"Acme"_s);
        // The slot number becomes the end of the reflected name, so this text is read back as
        // S100_10 and the value in slot 70 below as F70.
        client->SetS100_(10, u"c10"_s);
        client->Set_File(file);
        file->SetClientInfo(client);

        auto building = TBOBaseObject::Create<TIBF_BuildingInfo>();
        building->SetF(70, 3.5);
        building->SetClassIdentifier(u"Office"_s);
        file->SetBuildingInfo(building);

        auto area = TBOBaseObject::Create<TIBF_Area>();
        area->SetName(u"Hall"_s);
        area->SetWidth(10.0);
        // Together with the width this gives a computed area of 10 * 12.5 = 125.
        area->SetDepth(12.5);
        area->SetI(5, 2);
        area->Set_File(file);
        file->Areas().Add(area);

        auto control = TBOBaseObject::Create<TIBF_AreaItem>();
        auto lamp = TBOBaseObject::Create<TIBF_AreaItem>();
        // The control goes in first, so it is item 0 and the lamp is item 1.
        for (const auto& item : {control, lamp}) {
            item->SetArea(area);
            area->AreaItems().Add(item);
        }
        lamp->SetName(u"Lamp"_s);
        lamp->SetS100_(17, u"LED"_s);
        lamp->SetB(12, true);
        lamp->SetI(20, 4);
        lamp->SetSExpressions(10, u"x := 1"_s);
        auto link = TBOBaseObject::Create<TIBF_ControlAreaItem>();
        link->SetControl(control);
        // The link names its item by ID and not by pointer. A fresh ID is enough, as no test here
        // resolves it.
        link->SetAreaItemLinkID(QUuid::createUuid());
        link->SetControlledCount(3);
        control->ControlledItems().Add(link);

        auto utility = TBOBaseObject::Create<TIBF_Utility>();
        utility->SetFuelType(u"Gas"_s);
        utility->SetJSONData(u"{}"_s);
        utility->Set_File(file);
        file->Utilities().Add(utility);
        // Both tiers go to the same utility in this order, so the second one read back has the
        // limit 500.
        for (double maxUnit : {100.0, 500.0}) {
            auto tier = TBOBaseObject::Create<TIBF_TieredCost>();
            tier->SetMaxUnit(maxUnit);
            tier->SetUtility(utility);
            utility->TieredCosts().Add(tier);
        }

        auto schedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
        schedule->SetName(u"Office hours"_s);
        schedule->SetHoursPerYear(2600.0);
        schedule->Set_File(file);
        file->Operating_Schedules().Add(schedule);

        auto todo = TBOBaseObject::Create<TIBF_ToDo>();
        todo->SetTask(u"Photograph meter"_s);
        todo->SetBacklink(file);
        file->ToDo().Add(todo);
    }
};

// Gives null when the object is of another class, so a wrong element type shows up in the checks
// that follow. The result shares ownership with the object passed in.
template <class T>
std::shared_ptr<T> As(const rtti::ObjectPtr& object)
{
    return std::dynamic_pointer_cast<T>(object);
}

}

// Walks down from the anchor by property names alone, without the typed getters, so a member
// registered under a wrong name or with a wrong type is noticed. References back to a parent are
// compared as pointers.
TEST(CaseFile, GraphReadsBackThroughReflectionByPropertyName)
{
    CaseFileGraph graph;
    const auto& files = Elements(graph.anchor, u"TransferFiles"_s);
    // Ends the test before the element is taken from an empty list.
    ASSERT_EQ(files.size(), 1u);
    auto file = As<TIBF_File>(files[0]);
    EXPECT_EQ(ReadAs<QString>(file, u"FullFileID"_s), u"1234/VE-1"_s);
    // Reflection hands out an enumeration as a plain qint32, so the expected value is converted as
    // well.
    EXPECT_EQ(ReadAs<qint32>(file, u"FileType"_s), qint32(TEnumFileType::VerificationData));
    auto program = As<TIBF_Program>(ReadAs<rtti::ObjectPtr>(file, u"_Program"_s));
    // The file must lead to the same program object and not to an equal copy.
    ASSERT_EQ(program, graph.program);
    EXPECT_EQ(ReadAs<QString>(program, u"Title"_s), u"Retrofit"_s);
    EXPECT_EQ(ReadAs<QString>(program, u"SExpressionsBuildingInfoForNewFiles3"_s), u"b3"_s);

    auto client = As<TIBF_ClientInfo>(ReadAs<rtti::ObjectPtr>(file, u"ClientInfo"_s));
    EXPECT_EQ(ReadAs<QString>(client, u"Company"_s), u"Acme"_s);
    EXPECT_EQ(ReadAs<QString>(client, u"S100_10"_s), u"c10"_s);
    EXPECT_EQ(ReadAs<rtti::ObjectPtr>(client, u"_File"_s), file);
    auto building = As<TIBF_BuildingInfo>(ReadAs<rtti::ObjectPtr>(file, u"BuildingInfo"_s));
    EXPECT_EQ(ReadAs<double>(building, u"F70"_s), 3.5);

    auto area = As<TIBF_Area>(Elements(file, u"Areas"_s).at(0));
    EXPECT_EQ(ReadAs<QString>(area, u"Name"_s), u"Hall"_s);
    // A computed property is read by name in the same way as a stored one.
    EXPECT_EQ(ReadAs<double>(area, u"SquareFeet"_s), 125.0);
    EXPECT_EQ(ReadAs<qint32>(area, u"I5"_s), 2);
    EXPECT_EQ(ReadAs<rtti::ObjectPtr>(area, u"_File"_s), file);

    const auto& items = Elements(area, u"AreaItems"_s);
    ASSERT_EQ(items.size(), 2u);
    auto control = As<TIBF_AreaItem>(items[0]);
    auto lamp = As<TIBF_AreaItem>(items[1]);
    EXPECT_EQ(ReadAs<QString>(lamp, u"S100_17"_s), u"LED"_s);
    EXPECT_EQ(ReadAs<bool>(lamp, u"B12"_s), true);
    EXPECT_EQ(ReadAs<qint32>(lamp, u"I20"_s), 4);
    EXPECT_EQ(ReadAs<QString>(lamp, u"SExpressions10"_s), u"x := 1"_s);
    // The slot next to the one written reads as null, not as empty text.
    EXPECT_TRUE(rtti::IsNull(Read(lamp, u"S100_16"_s)));
    EXPECT_EQ(ReadAs<rtti::ObjectPtr>(lamp, u"Area"_s), area);
    auto link = As<TIBF_ControlAreaItem>(Elements(control, u"ControlledItems"_s).at(0));
    EXPECT_EQ(ReadAs<qint32>(link, u"ControlledCount"_s), 3);
    EXPECT_EQ(ReadAs<rtti::ObjectPtr>(link, u"Control"_s), control);

    auto utility = As<TIBF_Utility>(Elements(file, u"Utilities"_s).at(0));
    EXPECT_EQ(ReadAs<QString>(utility, u"JSONData"_s), u"{}"_s);
    const auto& tiers = Elements(utility, u"TieredCosts"_s);
    ASSERT_EQ(tiers.size(), 2u);
    EXPECT_EQ(ReadAs<double>(As<TIBF_TieredCost>(tiers[1]), u"MaxUnit"_s), 500.0);
    EXPECT_EQ(ReadAs<rtti::ObjectPtr>(As<TIBF_TieredCost>(tiers[1]), u"Utility"_s), utility);

    auto schedule = As<TIBF_OperatingSchedule>(Elements(file, u"Operating_Schedules"_s).at(0));
    EXPECT_EQ(ReadAs<double>(schedule, u"HoursPerYear"_s), 2600.0);
    auto todo = As<TIBF_ToDo>(Elements(file, u"ToDo"_s).at(0));
    EXPECT_EQ(ReadAs<rtti::ObjectPtr>(todo, u"Backlink"_s), file);
}

// Weak pointers watch the objects that should go, and shared pointers hold the two that should
// stay. Ending the inner block releases the graph, after which the watched objects may have no
// owner left.
TEST(CaseFile, FreeingAnOwnerFreesItsListsAndOwnedReferencesButNotWhatOthersHold)
{
    std::weak_ptr<TIBF_File> file;
    std::weak_ptr<TIBF_ClientInfo> client;
    std::weak_ptr<TIBF_Utility> utility;
    std::weak_ptr<TIBF_TieredCost> tier;
    std::shared_ptr<TIBF_Area> keptArea;
    std::shared_ptr<TIBF_Program> program;
    {
        CaseFileGraph graph;
        // Also a shared pointer to the file, so it has to end with the inner block; declared
        // outside, it would keep the file alive.
        auto f = graph.anchor->TransferFiles().At(0);
        file = f;
        client = f->ClientInfo();
        utility = f->Utilities().At(0);
        tier = f->Utilities().At(0)->TieredCosts().At(0);
        keptArea = f->Areas().At(0);
        program = graph.program;
    }
    EXPECT_TRUE(file.expired()) << "back references must not keep the file alive";
    EXPECT_TRUE(client.expired());
    EXPECT_TRUE(utility.expired());
    EXPECT_TRUE(tier.expired());
    // Ownership runs downwards: holding the area keeps its two items even though the file above it
    // is gone.
    EXPECT_EQ(keptArea->AreaItems().Count(), 2) << "an area held elsewhere keeps its own items";
    // The reference back to the freed file reads as null and does not dangle.
    EXPECT_EQ(keptArea->_File(), nullptr);
    EXPECT_EQ(program->Title(), u"Retrofit"_s);
}

// The full ID consists of the file ID, a slash, a code for the kind, a dash and the index plus
// one. Index 1 with ProposalData gives 77/PL-2.
TEST(CaseFile, FullFileIDByKindAndIndex)
{
    // The first row has no index at all and counts as index 0. The kinds without transformations
    // have no code, so nothing stands between slash and dash: index 2 gives 77/-3.
    const struct { TEnumFileType type; NInt index; const char* expected; } rows[] = {
        {TEnumFileType::SiteAssessmentData, NInt(), "77/SA-1"},
        {TEnumFileType::ConsolidatedSiteAssessmentData, 0, "77/CSA-1"},
        {TEnumFileType::ProposalData, 1, "77/PL-2"},
        {TEnumFileType::ConsolidatedProposalData, 0, "77/CPL-1"},
        {TEnumFileType::AcceptedProposalData, 0, "77/APL-1"},
        {TEnumFileType::InstallationData, 0, "77/IN-1"},
        {TEnumFileType::ConsolidatedInstallationData, 0, "77/CIN-1"},
        {TEnumFileType::VerificationData, 0, "77/VE-1"},
        {TEnumFileType::SiteAssessmentDataNoTransformations, 0, "77/-1"},
        {TEnumFileType::InstallationDataNoTransformations, 0, "77/-1"},
        {TEnumFileType::VerificationDataNoTransformations, 0, "77/-1"},
        {TEnumFileType::CallbackNoTransformations, 2, "77/-3"},
    };
    auto file = TBOBaseObject::Create<TIBF_File>();
    file->SetFileID(u"77"_s);
    // One file serves all rows. Each pass sets both the kind and the index, so nothing is carried
    // over from the row before.
    for (const auto& row : rows) {
        file->SetFileType(row.type);
        file->SetFileTypeIndex(row.index);
        EXPECT_EQ(file->FullFileID(), QString::fromLatin1(row.expected));
    }
    // A file without any areas gives an empty pair of brackets, not an empty text.
    EXPECT_EQ(file->GetRealPowerDensities(), u"[]"_s);
}

// The result has a value only while both factors have one. A height of 3 and a width of 10 give
// nothing, and the depth of 12.5 then makes it 125.
TEST(CaseFile, SquareFeetNeedsWidthAndDepthAndIgnoresHeight)
{
    auto area = TBOBaseObject::Create<TIBF_Area>();
    area->SetHeight(3.0);
    area->SetWidth(10.0);
    EXPECT_FALSE(area->SquareFeet().HasValue());
    area->SetDepth(12.5);
    EXPECT_EQ(area->SquareFeet().Value(), 125.0);
    // Taking one factor away removes the result again, so the value computed before must not be
    // kept.
    area->SetWidth(NDouble());
    EXPECT_FALSE(area->SquareFeet().HasValue());

    auto project = TBOBaseObject::Create<TIBF_Project>();
    project->SetProjectID(u"P9"_s);
    // A project ID has a fixed ending and, unlike a file ID, no number.
    EXPECT_EQ(project->FullProjectID(), u"P9/PR"_s);
}

// Both lists hold six pairs in the same order whatever has been set, with 0 for a fuel without a
// value. Only the consumption of electricity is scaled, 1500 becoming 1.5; the same 1500 as a
// deemed saving stays as it is.
TEST(AreaItem, FuelPairsInFixedOrderWithElectricityConsumptionDividedBy1000)
{
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetEnergyConsumptionRateElectricity(1500.0);
    item->SetEnergyConsumptionRateOther(7.0);
    item->SetDeemedSavingElectricity(1500.0);
    item->SetDeemedSavingPropane(2.0);
    const QStringList fuels = {u"Electricity"_s, u"Gas"_s, u"Oil"_s, u"Water"_s, u"Propane"_s, u"Other"_s};
    const std::vector<double> consumption = {1.5, 0, 0, 0, 0, 7};
    const std::vector<double> deemed = {1500, 0, 0, 0, 2, 0};
    const auto consumptions = item->GetFuelConsumptions();
    const auto savings = item->GetDeemedSavings();
    // The loop indexes both lists up to six, so their sizes have to be right first.
    ASSERT_EQ(consumptions.size(), 6u);
    ASSERT_EQ(savings.size(), 6u);
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(consumptions[i].energyType, fuels[qsizetype(i)]);
        EXPECT_EQ(consumptions[i].value, consumption[i]) << i;
        EXPECT_EQ(savings[i].energyType, fuels[qsizetype(i)]);
        EXPECT_EQ(savings[i].value, deemed[i]) << i;
    }
    // A new set of pairs starts at zero for every fuel.
    for (const auto& pair : NewFuelConsumptionPairs())
        EXPECT_EQ(pair.value, 0);
}

// Slots are written in the order 7, 2, 3 but come back by slot number, and empty ones are left out
// without a gap: the result is b, g.
TEST(ExpressionBlocks, NonEmptyBlocksInSlotOrder)
{
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    EXPECT_TRUE(item->GetSExpressions().isEmpty());
    item->SetSExpressions(7, u"g"_s);
    item->SetSExpressions(2, u"b"_s);
    // Writing a null text counts the same as never having written the slot.
    item->SetSExpressions(3, QString());
    EXPECT_EQ(NameText(item->GetSExpressions()), NameText(QStringList({u"b"_s, u"g"_s})));

    auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
    client->SetSExpressions(5, u"e"_s);
    EXPECT_EQ(NameText(client->GetSExpressions()), NameText(QStringList({u"e"_s})));
    auto building = TBOBaseObject::Create<TIBF_BuildingInfo>();
    building->SetSExpressions(1, u"a"_s);
    building->SetSExpressions(5, u"e"_s);
    EXPECT_EQ(NameText(building->GetSExpressions()), NameText(QStringList({u"a"_s, u"e"_s})));
}

// Slots are kept in blocks made on first write: every slot reads empty until written, a write
// reaches its own slot only (the last ones of a partial block too), and no slot is read beyond.
TEST(SlotFamilies, EverySlotReadsEmptyUntilWrittenAndNoneLiesBeyond)
{
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    // The highest slot is written before a lower one, so the result must not depend on the order
    // in which blocks are made.
    item->SetF(70, NDouble(7));
    item->SetF(11, NDouble(1));
    item->SetS100_(50, u"last"_s);
    // Covers the neighbours of the two written slots as well as slots in blocks that were never
    // made.
    for (int n = 1; n <= 70; ++n)
        EXPECT_EQ(item->F(n).HasValue(), n == 11 || n == 70) << n;
    EXPECT_EQ(item->F(70).Value(), 7);
    EXPECT_EQ(item->S100_(50).Value(), u"last"_s);
    EXPECT_FALSE(item->S100_(49).HasValue());
    // Nothing was written to this family, so reading must cope with having no block at all.
    EXPECT_FALSE(item->I(20).HasValue());
    // Slots are numbered from 1, so 71 and 0 lie just outside the two ends. Both throw, even for
    // reading.
    EXPECT_THROW(item->F(71), std::out_of_range);
    EXPECT_THROW(item->I(0), std::out_of_range);
}

// The default is put in when the identifier is read and the stored one is empty. Items have no
// default and give an empty text.
TEST(ClassIdentifier, DefaultsOfClientAndBuildingInfoButNotOfItems)
{
    auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
    auto building = TBOBaseObject::Create<TIBF_BuildingInfo>();
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    // These two names are those of the built-in mappings, so a client or building without an
    // identifier still finds one.
    EXPECT_EQ(client->GetClassIdentifier(), u"DefaultClientInfoMapping"_s);
    EXPECT_EQ(building->GetClassIdentifier(), u"DefaultBuildingInfoMapping"_s);
    EXPECT_EQ(item->GetClassIdentifier(), QString());
    // Clearing the identifier brings the default back, so it is not merely a starting value that a
    // setter can wipe out.
    client->SetClassIdentifier(QString());
    building->SetClassIdentifier(QString());
    EXPECT_EQ(client->GetClassIdentifier(), u"DefaultClientInfoMapping"_s);
    EXPECT_EQ(building->GetClassIdentifier(), u"DefaultBuildingInfoMapping"_s);
    client->SetClassIdentifier(u"X"_s);
    building->SetClassIdentifier(u"Y"_s);
    item->SetClassIdentifier(u"Z"_s);
    EXPECT_EQ(client->GetClassIdentifier(), u"X"_s);
    EXPECT_EQ(building->GetClassIdentifier(), u"Y"_s);
    EXPECT_EQ(item->GetClassIdentifier(), u"Z"_s);
}

// Empty means something different by member: lists have no elements, references are null, and
// nullable values have no value, which is not the same as zero.
TEST(NewEntities, StartEmptyExceptTheSettingsCameraIndex)
{
    auto settings = TBOBaseObject::Create<TFOSettings>();
    // Zero is a real value here, so its presence is checked before it is read.
    ASSERT_TRUE(settings->CameraIndex().HasValue());
    EXPECT_EQ(settings->CameraIndex().Value(), 0);
    EXPECT_TRUE(settings->FileStates().IsEmpty());
    EXPECT_EQ(settings->SyncState(), nullptr);
    EXPECT_EQ(settings->UserData(), nullptr);
    // An ID is set first, because a new object might have none and ClearID would then prove
    // nothing.
    settings->SetID(QUuid::createUuid());
    settings->ClearID();
    EXPECT_TRUE(settings->ID().isNull());

    auto anchor = TBOBaseObject::Create<TIBF_UserExtension>();
    EXPECT_TRUE(anchor->TransferFiles().IsEmpty() && anchor->UsageRecords().IsEmpty() && anchor->UserRequests().IsEmpty());
    EXPECT_EQ(anchor->SyncUserState(), nullptr);

    auto file = TBOBaseObject::Create<TIBF_File>();
    EXPECT_TRUE(file->Areas().IsEmpty() && file->Utilities().IsEmpty() && file->VisibleToUsers().IsEmpty()
                && file->Operating_Schedules().IsEmpty() && file->AssignedToUsers().IsEmpty() && file->ToDo().IsEmpty());
    // An enumeration always has some value, so a new file has a definite state instead of an empty
    // one.
    EXPECT_EQ(file->FileState(), TEnumFileState::New);

    // Every nullable member of a new item, client and building info is without value.
    for (const std::shared_ptr<TBOBaseObject>& entity : std::initializer_list<std::shared_ptr<TBOBaseObject>>{
             TBOBaseObject::Create<TIBF_AreaItem>(), TBOBaseObject::Create<TIBF_ClientInfo>(),
             TBOBaseObject::Create<TIBF_BuildingInfo>()})
        for (const rtti::MemberInfo* m : entity->GetClassInfo().AllMembers())
            if (m->nullable) {
                // Going through reflection includes members added later without a change to this
                // test. The name is printed because the loop alone would not tell which member
                // failed.
                EXPECT_TRUE(rtti::IsNull(m->read(*entity))) << m->propertyName.toStdString();
            }
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    EXPECT_TRUE(item->ControlledItems().IsEmpty());
    // These texts are not nullable, so the loop above passes over them and they are checked for
    // being empty instead.
    EXPECT_TRUE(item->Name().isEmpty() && item->ClassIdentifier().isEmpty() && item->AreaItemHashID().isEmpty());
    EXPECT_FALSE(item->NeedsIdentification());
}
