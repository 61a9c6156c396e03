// A technician corrects an area of a downloaded file from the inventory's All-Items areas: its
// name and size, and a default operating schedule that the area's items then follow; an item's
// areas lead to that area's items. Leaving and coming back shows everything kept, and the next
// synchronisation uploads the changed file.
#include "FieldDay.h"

#include "FileScreenSteps.h"
#include "app/CaseEdits.h"
#include "components/FOListView.h"
#include "components/Switch.h"
#include "model/AreaItem.h"
#include "screens/common/SubViewFrame.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/PartMoreMenuEntry.h"
#include "screens/inventory/SubControllerAllItemsExistingAreas.h"
#include "screens/inventory/SubControllerLVAreaInfo.h"

#include <QPointer>

namespace {

using V = TViewEnum;

class AreaInfoFieldDay : public FieldDay {
protected:
    TListViewDisplay* Inventory() { return filescreens::FrameOn<TListViewDisplay>(CurrentScreen()); }
    TFOListView& AllItems() { return *Inventory()->lvAllItems; }
    int RowOf(const QString& title)
    {
        for (int row = 0; row < AllItems().Items().Count(); ++row)
            if (AllItems().Items()[row]->Text == title)
                return row;
        return -1;
    }
    bool TapRow(const QString& title, const QString& button)
    {
        const int row = RowOf(title);
        AllItems().EnsureObjectLayout();
        const QRectF where = AllItems().ObjectRect(row, button);
        if (row < 0 || where.isEmpty())
            return false;
        QTest::mouseClick(AllItems().viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
        return true;
    }
    bool ShowAreas(bool on)
    {
        TSwitch* toggle = Inventory()->swAllShowArea;
        if (toggle->IsChecked() != on)
            QTest::mouseClick(toggle, Qt::LeftButton);
        return toggle->IsChecked() == on;
    }
    bool TapMenu(const QString& title)
    {
        for (auto* row : Inventory()->layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>())
            if (row->isVisible() && row->lblTitle->text() == title) {
                QTest::mouseClick(row, Qt::LeftButton);
                return true;
            }
        return false;
    }
    template <class Dialog>
    Dialog* OpenDialog() { return qobject_cast<Dialog*>(Inventory()->Controller().OpenDialog()); }
    bool OpenInventory()
    {
        return filescreens::OpenFileFromHome(CurrentScreen(), 0) && WaitForView(V::CaseData) && Click(QStringLiteral("btnInventory"))
               && WaitForView(V::ListViewDisplay);
    }
    bool BackToOverview() { return Click(QStringLiteral("btnLeft")) && WaitForView(V::CaseData); }
    // Area Info from the area row's More menu: types what is given, taps Done and waits for the close.
    bool EditAreaInfo(const QString& area, const std::vector<std::pair<QString, QString>>& typed)
    {
        if (!ShowAreas(true) || !TapRow(area, QStringLiteral("ButtonMiddleRight")) || !TapMenu(QStringLiteral("Area Info")))
            return false;
        QPointer<TSubControllerLVAreaInfo> dialog = OpenDialog<TSubControllerLVAreaInfo>();
        if (!dialog)
            return false;
        for (const auto& [edit, text] : typed)
            if (!TypeInto(edit, text))
                return false;
        QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
        return WaitFor([&] { return dialog.isNull(); }, 5000) && CloseMenu();
    }
    // The More menu stays open under the dialog; a tap on its grey cover closes it.
    bool CloseMenu()
    {
        QWidget* cover = Inventory()->rectMoreMenu;
        if (cover->isVisible())
            QTest::mouseClick(cover, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
        return cover->isHidden();
    }
};

TEST_F(AreaInfoFieldDay, AnAreasInfoIsKeptAndUploaded)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(OpenInventory());
    const QUuid fileID = application->CurrentFile()->ID();

    // A kitchen closed so far: no hours; then the bakery's new name, its size and round-the-clock
    // lighting, which the items that had the old hours follow.
    ASSERT_TRUE(EditAreaInfo(QStringLiteral("Kitchen"), {{QStringLiteral("edtHoursPerYear"), QStringLiteral("0")}}));
    EXPECT_TRUE(messages.questions.isEmpty());
    messages.answers = {true};
    ASSERT_TRUE(EditAreaInfo(QStringLiteral("Kitchen"), {{QStringLiteral("edtAreaName"), QStringLiteral("Bakery Kitchen")},
                                                         {QStringLiteral("edtWidth"), QStringLiteral("14")},
                                                         {QStringLiteral("edtDepth"), QStringLiteral("16.5")},
                                                         {QStringLiteral("edtHoursPerYear"), QStringLiteral("8760")}}));
    ASSERT_EQ(messages.questions.size(), 1);
    EXPECT_TRUE(messages.questions[0].startsWith(QStringLiteral("The default operating schedule has changed")));
    EXPECT_GE(RowOf(QStringLiteral("Bakery Kitchen")), 0);
    // Another area's name in other letters is refused and changes nothing.
    ASSERT_TRUE(TapRow(QStringLiteral("Walk-in Cooler"), QStringLiteral("ButtonMiddleRight")) && TapMenu(QStringLiteral("Area Info")));
    QPointer<TSubControllerLVAreaInfo> refused = OpenDialog<TSubControllerLVAreaInfo>();
    ASSERT_TRUE(refused);
    ASSERT_TRUE(TypeInto(QStringLiteral("edtAreaName"), QStringLiteral("bakery kitchen")));
    QTest::mouseClick(refused->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(messages.messages.last(), TCaseEdits::kAreaNameTaken);
    QTest::mouseClick(refused->view->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return refused.isNull(); }, 5000));
    ASSERT_TRUE(CloseMenu());

    // The troffers' areas lead to the renamed kitchen's items.
    ASSERT_TRUE(ShowAreas(false));
    ASSERT_TRUE(TapRow(QStringLiteral("LED Troffer"), QStringLiteral("ButtonMiddleLeft")));
    QPointer<TSubControllerAllItemsExistingAreas> areas = OpenDialog<TSubControllerAllItemsExistingAreas>();
    ASSERT_TRUE(areas);
    ASSERT_EQ(areas->lvAreas->Items().Count(), 1);
    EXPECT_EQ(areas->lvAreas->Items()[0]->Text, QStringLiteral("Bakery Kitchen"));
    areas->lvAreas->EnsureObjectLayout();
    QTest::mouseClick(areas->lvAreas->viewport(), Qt::LeftButton, Qt::NoModifier,
                      areas->lvAreas->ObjectRect(0, QStringLiteral("ButtonMiddleRight")).center().toPoint());
    ASSERT_TRUE(WaitFor([&] { return areas.isNull(); }, 5000));
    EXPECT_EQ(Inventory()->tcMode->currentWidget(), Inventory()->taAddItems);
    EXPECT_EQ(Inventory()->edtAddAdrea->text(), QStringLiteral("Bakery Kitchen"));
    ASSERT_TRUE(Click(QStringLiteral("btnAddItemsBack")));

    // Back to the overview and in again: kept.
    ASSERT_TRUE(BackToOverview());
    ASSERT_TRUE(Click(QStringLiteral("btnInventory")) && WaitForView(V::ListViewDisplay));
    ASSERT_TRUE(ShowAreas(true));
    EXPECT_GE(RowOf(QStringLiteral("Bakery Kitchen")), 0);
    EXPECT_LT(RowOf(QStringLiteral("Kitchen")), 0);
    ASSERT_TRUE(BackToOverview());

    // The next synchronisation uploads the area with its items following its schedule.
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(fileID);
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    std::shared_ptr<TIBF_Area> kitchen;
    for (const auto& area : uploaded->Areas().ToVector())
        if (area->Name() == QLatin1String("Bakery Kitchen"))
            kitchen = area;
    ASSERT_TRUE(kitchen);
    EXPECT_EQ(kitchen->Width().GetValueOrDefault(), 14);
    EXPECT_EQ(kitchen->Depth().GetValueOrDefault(), 16.5);
    EXPECT_EQ(kitchen->Default_Operating_Schedule().GetValueOrDefault(), 8760);
    ASSERT_FALSE(kitchen->AreaItems().ToVector().empty());
    for (const auto& item : kitchen->AreaItems().ToVector())
        EXPECT_EQ(item->Operating_Schedule().GetValueOrDefault(), 8760) << item->Name().toStdString();
}

}
