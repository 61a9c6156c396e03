// A technician on a narrow window links an area on a site drawing by tapping its row and then taps
// where the chooser's Done stood, as a user does who expects to confirm: the link stays (the tap
// lands on the canvas, not on Undo). Deleting
// the drawing asks in the window's own dialog, which stays inside the window and takes a second
// tap on Delete without stacking another question; after No the next synchronisation uploads the
// drawing with its link.
#include "FieldDay.h"
#include "FileScreenSteps.h"

#include "components/DrawingJson.h"
#include "components/VectorPaintBox.h"
#include "shell/MessageDialog.h"

#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>

namespace {

using V = TViewEnum;

// A tap through the window system at a point of the window, as a finger's arrives.
void TapWindowAt(QWidget* window, QPoint at)
{
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
}

std::vector<QMessageBox*> OpenBoxes()
{
    std::vector<QMessageBox*> boxes;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(widget); box && box->isVisible())
            boxes.push_back(box);
    return boxes;
}

class MendsDay : public FieldDay {
protected:
    QPoint InWindow(QWidget* control) { return control->mapTo(window.get(), control->rect().center()); }
};

TEST_F(MendsDay, ALinkPlacedByItsRowStaysAndTheDeleteQuestionBlocksTheNarrowWindow)
{
    window->resize(480, 854);
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(filescreens::OpenFileFromHome(CurrentScreen(), 0));
    ASSERT_TRUE(WaitForView(V::CaseData));
    const auto file = application->CurrentFile();
    ASSERT_TRUE(file);
    ASSERT_TRUE(Click(QStringLiteral("btnOrphanChecklist")));
    ASSERT_TRUE(WaitForView(V::Drawings));
    auto* pad = Find<TVectorPaintBox>(QStringLiteral("fDrawBox"));
    ASSERT_TRUE(pad);

    // The area tool: a tap opens the chooser; a row places the link at once.
    ASSERT_TRUE(Click(QStringLiteral("pLinkArea")));
    QTest::mouseClick(pad, Qt::LeftButton, Qt::NoModifier, {120, 150});
    auto* rows = Find<QListWidget>(QStringLiteral("lbItems"));
    ASSERT_TRUE(rows && rows->isVisible() && rows->count() > 0);
    const QPoint done = InWindow(Find(QStringLiteral("btnOkArea")));
    const QString picked = rows->item(0)->text();
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier, rows->visualItemRect(rows->item(0)).center());
    ASSERT_EQ(pad->FLinkAreaEntries.size(), 1u);
    TapWindowAt(window.get(), done);
    ASSERT_EQ(pad->FLinkAreaEntries.size(), 1u) << "the tap where Done stood took the link back";
    // That tap fell on the canvas and opened the chooser for another link: Cancel adds none.
    if (Find(QStringLiteral("rectItemSelection"))->isVisible()) {
        ASSERT_TRUE(Click(QStringLiteral("btnCancelArea")));
    }
    ASSERT_EQ(pad->FLinkAreaEntries.size(), 1u);

    // Delete asks in the window's dialog: inside the window, and a second tap stacks nothing.
    TDialogMessageService dialogs;
    InstallMessageService(&dialogs);
    auto* remove = Find(QStringLiteral("pDeleteDrawing"));
    TapWindowAt(window.get(), InWindow(remove));
    ASSERT_TRUE(WaitFor([] { return !OpenBoxes().empty(); }));
    TapWindowAt(window.get(), InWindow(remove));
    const auto boxes = OpenBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    EXPECT_TRUE(inside.contains(boxes.front()->frameGeometry()));
    boxes.front()->button(QMessageBox::No)->click();
    ASSERT_TRUE(WaitFor([] { return OpenBoxes().empty(); }));
    InstallMessageService(&messages);
    ASSERT_EQ(pad->FLinkAreaEntries.size(), 1u);

    service.ClearRequests();
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(file->ID());
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    const auto drawings = drawingjson::Read(uploaded->FileDrawings().GetValueOrDefault());
    ASSERT_TRUE(drawings);
    ASSERT_EQ(drawings->drawings.size(), 1u);
    ASSERT_EQ(drawings->drawings[0].areaLinks.size(), 1u);
    EXPECT_EQ(drawings->drawings[0].areaLinks[0].name, picked);
}

}
