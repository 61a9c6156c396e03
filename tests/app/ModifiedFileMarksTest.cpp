// The modified mark of case files, set by the store's writes: every kind of change, on the current
// file or another one, marks its file in the same save; a synchronisation, reading an entity
// graph, rehashing and a save without changes mark nothing, and no path marks a done file.
#include "CaseFileFixture.h"

#include "model/ApplicationState.h"

#include <functional>

namespace {

// Two files, of which the area, the item, the to-do and the building information all belong to
// other. Most edits in the tests therefore hit a file that is not current, and a mark put on the
// current file by mistake would show.
class ModifiedMarks : public CaseFileFixture {
protected:
    void SetUp() override
    {
        CaseFileFixture::SetUp();
        // The order matters: the next NewFile takes over as the current file and leaves this one
        // in the background.
        other = NewFile();
        current = NewFile();  // made the current file
        area = NewArea(other);
        item = NewItem(area, QStringLiteral("Lamp"), true);
        toDo = TBOBaseObject::Create<TIBF_ToDo>();
        toDo->SetTask(QStringLiteral("Photograph the meter"));
        toDo->SetBacklink(other);
        other->ToDo().Add(toDo);
        other->SetBuildingInfo(TBOBaseObject::Create<TIBF_BuildingInfo>());
        App().SaveAnchor();
        // Both files need a state object before ClearMarks runs, because it uses the result of
        // GetFileState without checking it.
        for (const auto& file : {current, other})
            GetOrCreateFileState(*file);
        ClearMarks();
    }

    // Resets both marks and saves. An edit still pending at this point could mark its file again
    // in that save, which the two assertions would catch. ASSERT_FALSE leaves this helper, not the
    // calling test.
    void ClearMarks()
    {
        for (const auto& file : {current, other})
            GetFileState(*file)->SetIsModified(false);
        App().SaveAnchor();
        ASSERT_FALSE(Marked(current));
        ASSERT_FALSE(Marked(other));
    }
    // Marked in memory and stored so.
    bool Marked(const std::shared_ptr<TIBF_File>& file)
    {
        // Both conditions count: a mark that is set but whose state still waits to be written
        // gives false. The file must already have a state.
        const auto state = GetFileState(*file);
        return IsFileModified(*file) && !Objects().IsObjectChanged(*state);
    }

    std::shared_ptr<TIBF_File> current;
    std::shared_ptr<TIBF_File> other;
    std::shared_ptr<TIBF_Area> area;
    std::shared_ptr<TIBF_AreaItem> item;
    std::shared_ptr<TIBF_ToDo> toDo;
};

TEST_F(ModifiedMarks, EveryKindOfChangeMarksItsFile)
{
    struct Case {
        const char* change;
        std::function<void()> make;
        // Picks the file to check: true for current, false for other.
        bool ofCurrentFile;
    };
    const std::vector<Case> cases = {
        {"a setter on the current file", [&] { current->SetGoogleAddress(QStringLiteral("1 Main St")); }, true},
        {"a setter on another file", [&] { area->SetName(QStringLiteral("Hall")); }, false},
        {"adding an area", [&] { NewArea(other); }, false},
        {"a JSON text field written without notification",
         [&] {
             // The history is text in the entity, so it is parsed, changed and written back whole;
             // changing the parsed model alone would not touch the file.
             auto history = JSONModel_FileHistoryItems::FromString(other->History().GetValueOrDefault());
             history->GetEnsuredStage(1)->fullName = QStringLiteral("Jo Doe");
             other->SetHistory(history->ToString());
         },
         false},
        {"a to-do tick", [&] { toDo->SetCompleted(true); }, false},
        {"building information", [&] { other->BuildingInfo()->SetYearBuilt(1961); }, false},
        {"removing an item from the store",
         [&] {
             // The store's removal comes first, so the check two lines below sees a mark that
             // neither the list change nor the later SaveAnchor can have caused.
             Objects().Remove(item);
             area->AreaItems().Remove(item);
             EXPECT_TRUE(Marked(other));  // stored with the deletion, before any save
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        // The row before left its file marked, so without this every later row on the same file
        // would pass by itself.
        ClearMarks();
        c.make();
        App().SaveAnchor();
        EXPECT_TRUE(Marked(c.ofCurrentFile ? current : other));
    }
}

TEST_F(ModifiedMarks, SynchronisingReadingRehashingAndUnchangedSavesMarkNothing)
{
    struct Case {
        const char* when;
        std::function<void()> save;
    };
    const std::vector<Case> cases = {
        {"a save without changes", [&] { App().SaveAnchor(); }},
        {"a merge while synchronising",
         [&] {
             // The flag has to cover the save as well as the edit: marks are set when the store
             // writes, so lowering it before SaveAnchor would make this an ordinary change.
             App().isSynchronizing = true;
             area->SetName(QStringLiteral("Merged"));
             App().SaveAnchor();
             App().isSynchronizing = false;
         }},
        {"a graph being read",
         [&] {
             // The same span for the other flag: it stays up until the renamed area has been
             // written.
             ApplicationState().SetDeserializing(true);
             area->SetName(QStringLiteral("Read"));
             App().SaveAnchor();
             ApplicationState().SetDeserializing(false);
         }},
        {"rehashing every file, as at start-up with no file open",
         [&] {
             // Rehashing runs without a current file here; the previous one is put back afterwards
             // so the fixture's state stays as the checks expect it.
             App().SetCurrentFile(nullptr);
             App().RehashFiles();
             App().SetCurrentFile(current);
         }},
    };
    // The marks are not cleared between rows: all start from the unset marks of SetUp, and a mark
    // set by one row would stay visible in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        c.save();
        App().SaveAnchor();  // nothing left over for a later save either
        EXPECT_FALSE(Marked(current));
        EXPECT_FALSE(Marked(other));
    }
}

// Only the edit door may mark a file, and it refuses a done one: no other path marks it either,
// whether the file is current or not, marked done on the device or delivered done.
TEST_F(ModifiedMarks, NoPathMarksADoneFile)
{
    struct Case {
        const char* path;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        {"a setter on the current file", [&] { current->SetGoogleAddress(QStringLiteral("2 Main St")); }},
        {"a setter on another file's area", [&] { area->SetName(QStringLiteral("Attic")); }},
        {"a to-do tick written by the store", [&] { toDo->SetCompleted(!toDo->Completed()); }},
        {"removing an item from the store",
         [&] {
             // The cases run in two passes, but the item can be removed just once; in the second
             // pass it is no longer managed and the row does nothing.
             if (!Objects().IsManaged(*item))
                 return;
             Objects().Remove(item);
             area->AreaItems().Remove(item);
         }},
        {"asked outright", [&] {
             // Calls both marking functions directly, the one for the current file and the one
             // that takes a file, so the refusal cannot depend on how the change arrived.
             App().MarkCurrentFileAsChanged();
             App().MarkFileAsChanged(*other);
         }},
    };
    // Each pass makes both files done in one of two ways, by MarkFileAsDone or by the file state,
    // and then runs all cases against them.
    for (const bool delivered : {false, true}) {
        for (const auto& file : {current, other}) {
            if (delivered)
                file->SetFileState(TEnumFileState::Done);
            else
                MarkFileAsDone(*file);
        }
        // Runs after the files were made done, so a mark caused by that change itself is cleared
        // and saved before the cases start.
        ClearMarks();
        int told = 0;
        App().onFileMarked = [&](const TIBF_File&) { ++told; };
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.path << (delivered ? ", delivered done" : ", marked done"));
            c.change();
            App().SaveAnchor();
            EXPECT_FALSE(Marked(current));
            EXPECT_FALSE(Marked(other));
            // The callback must stay silent too, which rules out a mark that was set and taken
            // back before the checks above.
            EXPECT_EQ(told, 0);
        }
        // The callback holds a reference to told, which ends with this pass, so it has to be
        // removed first.
        App().onFileMarked = nullptr;
        // Both kinds of done are undone whichever one was used, so the next pass starts with files
        // in progress.
        for (const auto& file : {current, other}) {
            UnmarkFileAsDone(*file);
            file->SetFileState(TEnumFileState::InProgress);
        }
    }
}

}
