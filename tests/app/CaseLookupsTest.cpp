// Lookups and counts in a case file: CompareIDs, stage tests, progress, multiplicities, notes,
// and activating what was created on the device.
#include "CaseFileFixture.h"

#include "model/json/AreaItemNotes.h"

namespace {

using ItemState = JSONModel_AreaItemHistoryItemState;
using CaseLookups = CaseFileFixture;

// Puts the item's entry for stage 1 into the given state by a round trip through the history's
// JSON text. The item stores that text, not the parsed object, so the change takes effect only
// with the SetHistory call at the end.
void SetStage(TIBF_AreaItem& item, ItemState state)
{
    auto history = JSONModel_AreaItemHistoryItems::FromString(item.History().GetValueOrDefault());
    history->GetEnsuredStage(1)->state = state;
    item.SetHistory(history->ToString());
}

TEST_F(CaseLookups, AreasByCompareIDTextAndItemsByHash)
{
    auto file = NewFile();
    auto plain = NewArea(file);
    auto named = NewArea(file);
    named->SetCompareID(QUuid::createUuid());
    auto item = NewItem(named, "Lamp");
    item->SetAreaItemHashID("ABC");

    EXPECT_EQ(FindAreaByCompareID(file.get(), "{00000000-0000-0000-0000-000000000000}"), plain);
    EXPECT_EQ(FindAreaByCompareID(file.get(), CompareIDText(*named)), named);
    // The match is on the exact text, so letter case counts: callers must pass an ID spelled the
    // way CompareIDText spells it.
    EXPECT_EQ(FindAreaByCompareID(file.get(), CompareIDText(*named).toLower()), nullptr);
    EXPECT_EQ(FindAreaItemByHash(file.get(), "ABC"), item);
    EXPECT_EQ(FindAreaItemByHash(file.get(), "abc"), nullptr);
    EXPECT_EQ(GetFileAreaItemsByHash(file.get(), "ABC").size(), 1u);
    // The search stays within the area it is given: the file holds an "ABC" item, but in the other
    // area.
    EXPECT_TRUE(GetAreaItemsByHash(plain.get(), "ABC").empty());

    // Saving has to come before ClearObjectManager drops the loaded objects. The lookup by ID must
    // then fetch the item from the database, which is why its name is compared and not its
    // pointer.
    App().SaveAnchor();
    LocalDB->ClearObjectManager();
    const auto found = FindAreaItemByID(item->ID());
    ASSERT_TRUE(found);
    EXPECT_EQ(found->Name(), "Lamp");
    EXPECT_EQ(FindAreaItemByID(QUuid::createUuid()), nullptr);
}

TEST_F(CaseLookups, StageTestsAndProgress)
{
    auto file = NewFile(TEnumFileType::InstallationDataNoTransformations);
    auto area = NewArea(file);
    area->SetAreaCount(3);
    auto installed = NewItem(area, "Installed", false, 2);
    auto outside = NewItem(area, "Outside the stage");
    // An item with no entry for the stage is not counted in an installation file. The site
    // assessment check further down counts such an item all the same.
    EXPECT_FALSE(IsAreaItemCountedForStage(installed.get(), file->FileType(), 1));
    SetStage(*installed, ItemState::hisCreated);
    EXPECT_TRUE(IsAreaItemCountedForStage(installed.get(), file->FileType(), 1));
    EXPECT_TRUE(IsAreaItemCountedForStage(outside.get(), TEnumFileType::SiteAssessmentData, 1));

    // Three areas times two items gives 6 of 6. The item outside the stage adds nothing, not even
    // to the total.
    SetStage(*installed, ItemState::hisInstalled);
    int done = -1, total = -1;
    GetFileStageProgress(file.get(), done, total);
    EXPECT_EQ(std::pair(done, total), std::pair(6, 6));
    // An item without a count is taken as one, so the progress falls to 3 x 1.
    installed->SetItemCount({});
    GetFileStageProgress(file.get(), done, total);
    EXPECT_EQ(std::pair(done, total), std::pair(3, 3));
    // A failed installation is finished work too: 3 x 1 for each of the two items makes 6 done of
    // 6.
    SetStage(*outside, ItemState::hisInstallFailed);
    GetFileStageProgressForHash(file.get(), outside->AreaItemHashID(), {CompareIDText(*area)}, done, total);
    EXPECT_EQ(std::pair(done, total), std::pair(6, 6));  // both items share the empty hash

    // GetAreaMultiplicity hands back the negative count as stored, while the progress does not
    // multiply by it: 1 x 1 for each of the two items gives 2.
    area->SetAreaCount(-2);
    EXPECT_EQ(GetAreaMultiplicity(file.get(), area.get()), -2);
    GetFileStageProgress(file.get(), done, total);
    EXPECT_EQ(total, 2);  // the area once
    EXPECT_EQ(GetAreaMultiplicity(file.get(), nullptr), 0);
    // Negative item counts are summed as they are: 1 for the item without a count and -4 for the
    // other give -3. The area's own count plays no part in this sum.
    outside->SetItemCount(-4);
    EXPECT_EQ(GetCountableItemCountInArea(area.get(), file->FileType(), 1), 1 - 4);

    // GetAreaItemStageOutcome is given no file and goes by the application's current one. Under
    // this site assessment the outcome is 0, although the item's stage 1 still says hisInstalled.
    App().SetCurrentFile(NewFile(TEnumFileType::SiteAssessmentData));
    EXPECT_EQ(GetAreaItemStageOutcome(installed.get()), 0);
}

TEST_F(CaseLookups, AnAreaIsJudgedByItsHistoryAsItIsNow)
{
    auto file = NewFile();
    auto area = NewArea(file);
    NewItem(area, "Lamp", false, 2);
    EXPECT_TRUE(IsAreaNotDeleted(*area));
    EXPECT_EQ(App().GetAreaItemCount(*file), 2);

    App().RemoveArea(file, area);  // downloaded: only marked deleted
    EXPECT_FALSE(IsAreaNotDeleted(*area));
    EXPECT_EQ(App().GetAreaItemCount(*file), 0);

    // The history is rewritten directly, without telling the application. Both answers must follow
    // it, so neither may rest on a result remembered from the calls above.
    auto history = JSONModel_AreaHistoryItems::FromString(area->History().Value());
    history->itemState = JSONModel_AreaItemObjectState::iosActive;
    area->SetHistory(history->ToString());
    EXPECT_TRUE(IsAreaNotDeleted(*area));
    EXPECT_EQ(App().GetAreaItemCount(*file), 2);
}

// A copy in a deleted area, or one deleted itself, counts in no progress: a hash's progress is the
// file's progress over that hash's copies.
TEST_F(CaseLookups, AHashsProgressLeavesOutDeletedAreasAndItems)
{
    auto file = NewFile(TEnumFileType::SiteAssessmentDataNoTransformations);
    auto open = NewArea(file);
    NewItem(open, "Lamp", false, 1);
    auto gone = NewArea(file);
    // The three copies have the counts 1, 3 and 5, so a total of 9, 4 or 6 would show which of the
    // removed ones was wrongly included.
    SetStage(*NewItem(gone, "Lamp", false, 3), ItemState::hisInstalled);
    auto deletedCopy = NewItem(open, "Lamp", false, 5);
    SetStage(*deletedCopy, ItemState::hisInstalled);
    App().RemoveArea(file, gone);
    App().RemoveAreaItem(file, deletedCopy);
    // The counts below prove something only if the copy is really marked deleted, so the test
    // stops here otherwise.
    ASSERT_TRUE(IsAreaItemDeleted(*deletedCopy));

    int done = -1, total = -1;
    // Both areas are named in the list, so the second is left out because it is deleted and not
    // because nobody asked for it.
    GetFileStageProgressForHash(file.get(), deletedCopy->AreaItemHashID(), {CompareIDText(*open), CompareIDText(*gone)}, done, total);
    EXPECT_EQ(std::pair(done, total), std::pair(0, 1));
    GetFileStageProgress(file.get(), done, total);
    EXPECT_EQ(std::pair(done, total), std::pair(0, 1));
}

TEST_F(CaseLookups, NewObjectsAreActivatedAndActiveOnesLeftAlone)
{
    auto file = NewFile();
    auto area = NewArea(file, true);
    auto item = NewItem(area, "Lamp", true);
    auto activeArea = NewArea(file);
    JSONModel_AreaHistoryItems activeHistory;
    // The added blanks change the text but not its meaning. If activation parsed and rewrote this
    // history, the comparison with the untouched text would fail.
    activeArea->SetHistory(activeHistory.ToString().replace("{", "{ "));  // any spelling of an active area
    const QString untouched = activeArea->History().Value();

    ActivateNewlyCreatedObjects(file.get());
    EXPECT_EQ(JSONModel_AreaHistoryItems::FromString(area->History().Value())->itemState, JSONModel_AreaItemObjectState::iosActive);
    EXPECT_EQ(JSONModel_AreaItemHistoryItems::FromString(item->History().Value())->itemState, JSONModel_AreaItemObjectState::iosActive);
    EXPECT_EQ(activeArea->History().Value(), untouched);
    const QString afterFirst = item->History().Value();
    // A second run must find nothing left to do and keep the text exactly as the first run wrote
    // it.
    ActivateNewlyCreatedObjects(file.get());
    EXPECT_EQ(item->History().Value(), afterFirst);
}

TEST_F(CaseLookups, NoteAndDocumentCounts)
{
    auto file = NewFile();
    EXPECT_EQ(GetFileNoteCount(file.get()), 0);
    TAreaItemNoteHelper notes;
    notes.AddTextNote("H", "one");
    notes.AddPhotoNote("H", "p.jpg", "two");
    file->SetAreaItemNotes(notes.ToJson());
    file->SetFileNotes(notes.ToJson());
    // Two item notes, two file notes and the 3 from this counter make 7.
    SetRecommendedNoteCounter([](const TIBF_File&) { return 3; });
    EXPECT_EQ(GetFileNoteCount(file.get()), 7);
    // The counter is set through a free function and not on the file, so it is taken out again
    // before it can reach other tests.
    SetRecommendedNoteCounter(nullptr);
    EXPECT_EQ(GetSignableDocumentCount(file.get()), 0);
    // Documents are counted by their entries in the array, even when the entries are empty
    // objects.
    file->SetSignableDocuments(QStringLiteral("{\"documents\":[{},{}]}"));
    EXPECT_EQ(GetSignableDocumentCount(file.get()), 2);
}

}
