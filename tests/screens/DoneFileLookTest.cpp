// A done file is only looked at: opening and closing its item info and its file notes on real
// widgets leaves its stored record and its modified mark as they were, also when its notes are
// stored in a form the dialogs read as "no notes"; a tap on one of the item's fields says why it
// takes nothing.
#include "InventoryInfoDialogsFixture.h"

#include "app/CaseEdits.h"
#include "orm/CorvaneJsonSerializer.h"
#include "proposal/ItemOptions.h"
#include "screens/inventory/SubControllerItemInfo.h"
#include "screens/notes/SubControllerFileNotes.h"

#include <QLabel>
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

// The item info's editor, drawn disabled on a done file, answers a tap on a field with the edit
// door's refusal and takes no typing; a tap on a caption says nothing.
TEST_F(DoneFileLook, ItemInfoFieldsAnswerATapWithTheRefusalAndTakeNothing)
{
    MarkFileAsDone(*file);
    App().SaveAnchor();
    const std::string before = FileJson();
    auto* panel = OpenItemInfo([&](TSubControllerItemInfo::DTO& dto) {
        dto.areaIDs = AreaIDs({0, 1, 2});
        dto.areaItemHash = copies[0]->AreaItemHashID();
    });
    TBOEditorAdapterBinding* binding =
        panel->Editor()->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(QStringLiteral("Name"));
    ASSERT_NE(binding, nullptr);
    auto* field = qobject_cast<QLineEdit*>(binding->editor);
    ASSERT_NE(field, nullptr);
    QLabel* caption = nullptr;
    for (QLabel* label : panel->view->content->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Name"))
            caption = label;
    ASSERT_NE(caption, nullptr);
    const QString refusal = TCaseEdits::Refusal(file.get());
    const struct {
        const char* tapped;
        QWidget* widget;
        QStringList said;
    } taps[] = {{"the name field", field, {refusal}}, {"its caption", caption, {}}};
    for (const auto& [tapped, widget, said] : taps) {
        SCOPED_TRACE(tapped);
        messages.messages.clear();
        QTest::mouseClick(widget, Qt::LeftButton);
        EXPECT_EQ(messages.messages, said);
    }
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("CFL Fixture"));

    const QPointer<TSubControllerBase> closed = panel;
    QTest::mouseClick(panel->view->btnDone, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed.isNull(); }));
    App().SaveAnchor();
    EXPECT_EQ(FileJson(), before);
}

}
