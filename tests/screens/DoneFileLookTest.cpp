// A done file is only looked at: opening and closing its item info and its file notes on real
// widgets leaves its stored record and its modified mark as they were, also when its notes are
// stored in a form the dialogs read as "no notes".
#include "InventoryInfoDialogsFixture.h"

#include "app/CaseEdits.h"
#include "orm/CorvaneJsonSerializer.h"
#include "proposal/ItemOptions.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/notes/SubControllerFileNotes.h"

#include <QPointer>
#include <functional>

namespace {

class DoneFileLook : public InventoryInfoDialogs {
protected:
    std::string FileJson() { return TCorvaneJsonSerializer().ToJson(file); }
    TSubControllerItemInfo* OpenItemInfo(const std::function<void(TSubControllerItemInfo::DTO&)>& opener)
    {
        auto* panel = new TSubControllerItemInfo(&host);
        opener(panel->dto);
        panel->Present(&host);
        return panel;
    }
};

TEST_F(DoneFileLook, ItemInfoAndFileNotesOpenAndCloseWithoutChangingOrMarkingTheFile)
{
    TAreaItemWithOptions kitchenFixtures;
    kitchenFixtures.areaItem = copies[0];
    kitchenFixtures.areaID = AreaIDs({0})[0];
    kitchenFixtures.itemHash = copies[0]->AreaItemHashID();
    const auto byHashAndAreas = [&](TSubControllerItemInfo::DTO& dto) {
        dto.areaIDs = AreaIDs({0, 1, 2});
        dto.areaItemHash = copies[0]->AreaItemHashID();
    };
    const auto fromAreaRow = [&](TSubControllerItemInfo::DTO& dto) {
        dto.areaIDs = AreaIDs({0});
        dto.aiWithOptions = &kitchenFixtures;
    };
    struct Case {
        const char* look;
        const char* storedNotes;
        std::function<QPointer<TSubControllerBase>()> openAndClose;
    };
    const std::vector<Case> cases = {
        {"item info by hash and areas, Done", "null",
         [&] {
             QPointer<TSubControllerBase> panel = OpenItemInfo(byHashAndAreas);
             QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
             return panel;
         }},
        {"item info of an area's row, a click beside it", "NULL",
         [&] {
             QPointer<TSubControllerBase> panel = OpenItemInfo(fromAreaRow);
             ClickBeside(*panel);
             return panel;
         }},
        {"file notes, Done", "null",
         [&] {
             QPointer<TSubControllerBase> dialog = TSubControllerFileNotes::Open(&host, {QStringLiteral("Harbor Bakery")});
             QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
             return dialog;
         }},
        {"file notes, Cancel", "Null",
         [&] {
             QPointer<TSubControllerBase> dialog = TSubControllerFileNotes::Open(&host, {QStringLiteral("Harbor Bakery")});
             QTest::mouseClick(dialog->view->btnCancel, Qt::LeftButton);
             return dialog;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.look);
        UnmarkFileAsDone(*file);
        file->SetAreaItemNotes(QString::fromLatin1(c.storedNotes));
        file->SetFileNotes(QString::fromLatin1(c.storedNotes));
        App().SaveAnchor();
        MarkFileAsDone(*file);
        GetFileState(*file)->SetIsModified(false);
        App().SaveAnchor();
        const std::string before = FileJson();
        messages.messages.clear();

        const QPointer<TSubControllerBase> dialog = c.openAndClose();
        EXPECT_TRUE(QTest::qWaitFor([&] { return dialog.isNull(); }));
        App().SaveAnchor();  // whatever a look left in memory would reach the store here

        EXPECT_EQ(FileJson(), before);
        EXPECT_EQ(file->AreaItemNotes().GetValueOrDefault(), QString::fromLatin1(c.storedNotes));
        EXPECT_FALSE(fixture.Objects().IsObjectChanged(*file));
        EXPECT_FALSE(FileModified());
        EXPECT_FALSE(fixture.Objects().IsObjectChanged(*GetFileState(*file)));
    }
}

}
