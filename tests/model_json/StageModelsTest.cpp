// Stage configuration and history containers: empty texts, ensured stages, the last stage and property changes.
#include "model/json/StageEnvironment.h"
#include "model/json/StageModels.h"

#include "support/BracedGuid.h"

#include <gtest/gtest.h>

namespace {

// Runs the per-stage configuration and history containers against an installed stage environment:
// three callbacks giving the signed-in user, the settings user ID and the current file type. That
// environment is shared state outside the containers, so the fixture installs a fixed one before
// each test and an empty one afterwards. Tests reinstall it part-way to see which callback a new
// entry takes its starting values from. The containers usually start from an empty text and grow
// through GetEnsuredStage, which returns the entry of a stage or adds one.
class StageModels : public testing::Test {
protected:
    void SetUp() override { Install(TEnumFileType::SiteAssessmentData); }
    void TearDown() override { InstallStageEnvironment({}); }

    void Install(std::optional<TEnumFileType> fileType, StageUser user = {"U7", "Ann Lee"}, QString settingsUserID = "U7")
    {
        // The callbacks capture by value because they are called after Install has returned, when
        // its parameters no longer exist. The order is signed-in user, settings user ID, file
        // type.
        InstallStageEnvironment({[user] { return user; }, [settingsUserID] { return settingsUserID; },
                                 [fileType] { return fileType; }});
    }
};

TEST_F(StageModels, EmptyTextGivesEmptyContainers)
{
    EXPECT_EQ(JSONModel_FileConfigItems::FromString("")->ToString(), R"({"stages":[]})");
    EXPECT_EQ(JSONModel_FileHistoryItems::FromString("")->ToString(), R"({"stages":[]})");
    EXPECT_EQ(JSONModel_AreaConfigItems::FromString("")->ToString(), R"({"stages":[]})");
    EXPECT_EQ(JSONModel_AreaItemConfigItems::FromString("")->ToString(), R"({"stages":[]})");
    // The two area histories also write an itemState, which starts as iosActive even when nothing
    // was read; the other four containers have stages only.
    EXPECT_EQ(JSONModel_AreaHistoryItems::FromString("")->ToString(), R"({"stages":[],"itemState":"iosActive"})");
    EXPECT_EQ(JSONModel_AreaItemHistoryItems::FromString("")->ToString(), R"({"stages":[],"itemState":"iosActive"})");
}

TEST_F(StageModels, GetEnsuredStageAddsOneEntryPerStageAndKeepsItsAddress)
{
    auto configuration = JSONModel_AreaConfigItems::FromString("");
    // Stage 3 is fetched first and stage 1 added after it, so the repeated lookups show that
    // growing the container neither moves nor duplicates an entry a caller already points to.
    JSONModel_AreaConfigItem* third = configuration->GetEnsuredStage(3);
    JSONModel_AreaConfigItem* first = configuration->GetEnsuredStage(1);
    EXPECT_EQ(configuration->GetEnsuredStage(3), third);
    EXPECT_EQ(configuration->GetEnsuredStage(1), first);
    ASSERT_EQ(configuration->stages.size(), 2u);
    EXPECT_EQ(third->stageID, 3);
    EXPECT_TRUE(IsBracedUpperGuid(third->id)) << third->id.toStdString();
    EXPECT_NE(third->id, first->id);
}

TEST_F(StageModels, LastStageIsTheLastEntryNotTheLargestID)
{
    auto configuration = JSONModel_FileConfigItems::FromString("");
    EXPECT_EQ(configuration->GetLastStageID(), 0);
    EXPECT_EQ(configuration->GetLast(), nullptr);
    // Added as 2, then 1, the entries stand in the order [2, 1]; the last ID is therefore 1.
    configuration->GetEnsuredStage(2);
    configuration->GetEnsuredStage(1);
    EXPECT_EQ(configuration->GetLastStageID(), 1);
    EXPECT_EQ(configuration->GetLast(), configuration->stages.back().get());

    // The order of the text counts in the same way: [5, 4] gives 4.
    auto history = JSONModel_AreaItemHistoryItems::FromString(R"({"stages":[{"stageID":5},{"stageID":4}]})");
    EXPECT_EQ(history->GetLastStageID(), 4);
    EXPECT_TRUE(history->IsStageAvailable(5));
    EXPECT_FALSE(history->IsStageAvailable(6));
    // Asking for the missing stage 6 has not added it; IsStageAvailable only looks, unlike
    // GetEnsuredStage.
    EXPECT_EQ(history->stages.size(), 2u);
}

TEST_F(StageModels, NewFileEntriesStartWithTheirDocumentedValues)
{
    auto configuration = JSONModel_FileConfigItems::FromString("");
    JSONModel_FileConfigItem* config = configuration->GetEnsuredStage(1);
    EXPECT_EQ(config->fileType, TEnumFileType::SiteAssessmentData);
    const QString text = configuration->ToString();
    // The two members start differently: installerIDs is null, while additionalMaterials is
    // already an object with an empty list.
    EXPECT_TRUE(text.contains(R"("installerIDs":null)")) << text.toStdString();
    EXPECT_TRUE(text.contains(R"("additionalMaterials":{"items":[]})")) << text.toStdString();

    // Taken before the entries are made, so their stamps can't be earlier. The checks use "greater
    // or equal" because both readings may fall in the same clock tick.
    const TDateTime before = TDateTime::Now();
    auto history = JSONModel_FileHistoryItems::FromString("");
    JSONModel_FileHistoryItem* stamp = history->GetEnsuredStage(1);
    EXPECT_EQ(stamp->userID, "U7");
    EXPECT_EQ(stamp->fullName, "Ann Lee");
    EXPECT_GE(stamp->lastChanged.days, before.days);
    ASSERT_NE(stamp->lostMaterial, nullptr);
    EXPECT_TRUE(stamp->lostMaterial->items.empty());

    auto areaHistory = JSONModel_AreaHistoryItems::FromString("");
    JSONModel_AreaHistoryItem* area = areaHistory->GetEnsuredStage(1);
    EXPECT_EQ(area->userID, "U7");
    EXPECT_GE(area->lastChanged.days, before.days);
    EXPECT_EQ(area->state, JSONModel_AreaHistoryItemState::hisNoChangeArea);
}

TEST_F(StageModels, WithoutASignedInUserTheStampsAreEmpty)
{
    // Replaces the fixture's environment with one that has no callbacks at all; creating an entry
    // must still work and leave the user fields empty.
    InstallStageEnvironment({});
    auto history = JSONModel_FileHistoryItems::FromString("");
    EXPECT_EQ(history->GetEnsuredStage(1)->userID, "");
    EXPECT_EQ(history->GetEnsuredStage(1)->fullName, "");
}

TEST_F(StageModels, NewAreaItemHistoryEntryStateFollowsTheCurrentFileType)
{
    using S = JSONModel_AreaItemHistoryItemState;
    // The consolidated installation type goes with the proposal types (hisUnchanged), not with the
    // other two installation types (hisNotInstalled), so the state can't be derived from the word
    // in the type's name.
    const std::pair<TEnumFileType, S> cases[] = {
        {TEnumFileType::SiteAssessmentData, S::hisAssessed},
        {TEnumFileType::ConsolidatedSiteAssessmentData, S::hisAssessed},
        {TEnumFileType::SiteAssessmentDataNoTransformations, S::hisAssessed},
        {TEnumFileType::ProposalData, S::hisUnchanged},
        {TEnumFileType::ConsolidatedProposalData, S::hisUnchanged},
        {TEnumFileType::AcceptedProposalData, S::hisUnchanged},
        {TEnumFileType::ConsolidatedInstallationData, S::hisUnchanged},
        {TEnumFileType::InstallationData, S::hisNotInstalled},
        {TEnumFileType::InstallationDataNoTransformations, S::hisNotInstalled},
        {TEnumFileType::VerificationData, S::hisNotInspected},
        {TEnumFileType::VerificationDataNoTransformations, S::hisNotInspected},
        {TEnumFileType::CallbackNoTransformations, S::hisNotInstalledCallback},
    };
    for (const auto& [fileType, state] : cases) {
        // Only the file type changes between rounds; the user stays at the default U7, which a
        // check below relies on. The history is new in each round because an existing stage 2
        // would be returned with its earlier state.
        Install(fileType);
        auto history = JSONModel_AreaItemHistoryItems::FromString("");
        const JSONModel_AreaItemHistoryStage* entry = history->GetEnsuredStage(2);
        EXPECT_EQ(entry->state, state) << kFileTypeNames[size_t(fileType)];
        EXPECT_EQ(entry->userID, "U7");
        // Unlike file and area history entries, a new area item entry isn't stamped with the
        // current time: its date stays zero.
        EXPECT_EQ(entry->lastChanged, TDateTime{});
    }
    Install(TEnumFileType::InstallationDataNoTransformations);
    auto history = JSONModel_AreaItemHistoryItems::FromString("");
    history->GetEnsuredStage(1);
    EXPECT_TRUE(history->ToString().contains(R"("state":"hisNotInstalled","reason":"","lastChanged":"1899-12-30T00:00:00.000Z")"));
}

TEST_F(StageModels, AreaItemHistoryEntryNeedsACurrentFileOnlyWhenOneIsCreated)
{
    Install(std::nullopt);
    // Stage 1 comes from the text and is simply returned. Stage 2 would have to be created, and
    // its starting state depends on the file type that is absent here.
    auto history = JSONModel_AreaItemHistoryItems::FromString(R"({"stages":[{"stageID":1}]})");
    EXPECT_NE(history->GetEnsuredStage(1), nullptr);
    EXPECT_THROW(history->GetEnsuredStage(2), std::logic_error);
    // The failed call must leave no half-made entry for stage 2 behind.
    EXPECT_EQ(history->stages.size(), 1u);
}

TEST_F(StageModels, PropertyChangesReplaceTheEntryOfTheSameExactName)
{
    auto history = JSONModel_AreaItemHistoryItems::FromString("");
    // The history is still empty, so this call also has to create stage 1.
    history->AddPropertyChange(1, "Wattage", "a", "b");
    // Only the settings user becomes U8 while the signed-in user stays U7, so the user check below
    // tells which of the two a property change records.
    Install(TEnumFileType::SiteAssessmentData, {"U7", "Ann Lee"}, "U8");
    history->AddPropertyChange(1, "Wattage", "b", "c");
    history->AddPropertyChange(1, "wattage", "x", "y");

    ASSERT_EQ(history->stages.size(), 1u);
    const auto& changes = history->stages[0]->propertyChangeItems;
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0]->propertyName, "Wattage");
    // The replaced entry holds the latest change, b to c; it isn't merged with the first one into
    // a to c.
    EXPECT_EQ(changes[0]->oldPropertyValue, "b");
    EXPECT_EQ(changes[0]->newPropertyValue, "c");
    EXPECT_EQ(changes[0]->userID, "U8");
    EXPECT_TRUE(IsBracedUpperGuid(changes[0]->id));
    EXPECT_NE(changes[0]->lastChange, TDateTime{});
    EXPECT_EQ(changes[1]->propertyName, "wattage");
}

TEST_F(StageModels, PropertyChangeWithoutSettingsUserRecordsAnEmptyUser)
{
    Install(TEnumFileType::SiteAssessmentData, {}, QString());
    // A stage can take changes on its own, without a container around it; only the settings
    // callback matters for the recorded user.
    JSONModel_AreaItemHistoryStage stage;
    stage.AddPropertyChange("Count", "1", "2");
    ASSERT_EQ(stage.propertyChangeItems.size(), 1u);
    EXPECT_EQ(stage.propertyChangeItems[0]->userID, "");
    EXPECT_EQ(stage.propertyChangeItems[0]->newPropertyValue, "2");
}

}
