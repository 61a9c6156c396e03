// A technician walks a downloaded file's inventory: the All-Items list and its switches, an area
// counted twice, a filter, the More menu, one removal confirmed and one cancelled; leaving and
// coming back shows everything kept, and the next synchronisation uploads the changed file.
#include "RoadSteps.h"

#include "app/CaseLookups.h"
#include "components/FOListView.h"
#include "components/Switch.h"
#include "model/AreaItem.h"
#include "screens/inventory/PartItemCount.h"
#include "screens/inventory/PartMoreMenuEntry.h"

#include <QCheckBox>

namespace {

using V = TViewEnum;

class InventoryFieldDay : public FieldDay {
protected:
    TFOListView& ListOf(const QString& name) { return *Find<TFOListView>(name); }
    QStringList Titles(const QString& list)
    {
        QStringList titles;
        for (int row = 0; row < ListOf(list).Items().Count(); ++row)
            titles << ListOf(list).Items()[row]->Text;
        return titles;
    }
    // Taps a row's button as a finger does.
    bool TapRow(TFOListView& list, int row, const QString& button)
    {
        list.EnsureObjectLayout();
        const QRectF where = list.ObjectRect(row, button);
        if (row < 0 || where.isEmpty())
            return false;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
        return true;
    }
    bool TapAllItems(const QString& title, const QString& button)
    {
        return TapRow(ListOf(QStringLiteral("lvAllItems")), int(Titles(QStringLiteral("lvAllItems")).indexOf(title)), button);
    }
    bool Switch(const QString& name, bool on)
    {
        auto* toggle = Find<TSwitch>(name);
        if (!toggle || !toggle->isVisible() || !toggle->isEnabled())
            return false;
        if (toggle->IsChecked() != on)
            QTest::mouseClick(toggle, Qt::LeftButton);
        return toggle->IsChecked() == on;
    }
    QStringList MenuTitles()
    {
        QStringList titles;
        for (auto* row : Find(QStringLiteral("layMoreMenuItems"))->findChildren<TfrmMoreMenuEntry*>())
            titles << row->lblTitle->text();
        return titles;
    }
    bool TapMenu(const QString& title) { return road::TapMenu(*this, title); }
    bool MenuShown() { return Find(QStringLiteral("rectMoreMenu"))->isVisible(); }
    // Opens the file from Home, as the user does, and then its inventory.
    bool OpenInventory(const QString& company) { return road::OpenFile(*this, company) && road::OpenInventory(*this); }
    QString AreaButton(const QString& area)
    {
        const int row = int(Titles(QStringLiteral("lvAllItems")).indexOf(area));
        return row < 0 ? QString() : ListOf(QStringLiteral("lvAllItems")).Items()[row]->ButtonData(QStringLiteral("ButtonLeft"))->Text;
    }
};

TEST_F(InventoryFieldDay, TheInventoryKeepsItsChangesAndTheNextSynchronisationUploadsThem)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(OpenInventory(QStringLiteral("Harbor Bakery")));
    const QUuid fileID = application->CurrentFile()->ID();

    // The existing items of the downloaded file, then with the (so far empty) recommendations.
    EXPECT_EQ(TextOf(QStringLiteral("lblAllItemCount")), "4 Items");
    EXPECT_EQ(Titles(QStringLiteral("lvAllItems")).size(), 4);
    ASSERT_TRUE(Switch(QStringLiteral("swAllShowRecommended"), true));
    EXPECT_EQ(TextOf(QStringLiteral("lblAllItemCount")), "4 Items");
    ASSERT_TRUE(Switch(QStringLiteral("swAllShowExisting"), false));
    EXPECT_EQ(TextOf(QStringLiteral("lblAllItemsNoItems")), "No items have been recommended yet.");
    ASSERT_TRUE(Switch(QStringLiteral("swAllShowExisting"), true));
    ASSERT_TRUE(Switch(QStringLiteral("swAllShowRecommended"), false));

    // The sales floor stands for two identical areas.
    ASSERT_TRUE(Switch(QStringLiteral("swAllShowArea"), true));
    EXPECT_EQ(Titles(QStringLiteral("lvAllItems")), QStringList({"Kitchen", "Sales Floor", "Walk-in Cooler"}));
    ASSERT_TRUE(TapAllItems(QStringLiteral("Sales Floor"), QStringLiteral("ButtonLeft")));
    ASSERT_TRUE(WaitFor([&] { return Find<TfrmItemCount>(QStringLiteral("frmItemCount")) != nullptr; }, 5000));
    ASSERT_TRUE(Click(QStringLiteral("CorvaneButton2")));
    EXPECT_EQ(Find<QLineEdit>(QStringLiteral("edtCount"))->text(), "2");
    ASSERT_TRUE(Click(QStringLiteral("btnDone")));
    EXPECT_EQ(AreaButton(QStringLiteral("Sales Floor")), "2x");
    ASSERT_TRUE(WaitFor([&] { return Find<TfrmItemCount>(QStringLiteral("frmItemCount")) == nullptr; }, 5000));

    // A filter narrows the areas and gives them back.
    ASSERT_TRUE(TypeInto(QStringLiteral("edtSearch"), QStringLiteral("cool")));
    EXPECT_EQ(Titles(QStringLiteral("lvAllItems")), QStringList{QStringLiteral("Walk-in Cooler")});
    EXPECT_EQ(TextOf(QStringLiteral("lblAllItemCount")), "1 Items");
    ASSERT_TRUE(TypeInto(QStringLiteral("edtSearch"), QString()));
    EXPECT_EQ(TextOf(QStringLiteral("lblAllItemCount")), "3 Items");

    // The More menu of an item: a removal cancelled, then one confirmed.
    ASSERT_TRUE(Switch(QStringLiteral("swAllShowArea"), false));
    ASSERT_TRUE(TapAllItems(QStringLiteral("Wall Timer"), QStringLiteral("ButtonMiddleRight")));
    ASSERT_TRUE(MenuShown());
    EXPECT_EQ(MenuTitles(), QStringList({"Wall Timer", "Item Info", "Remove", "Photos..."}));
    messages.answers = {false};
    ASSERT_TRUE(TapMenu(QStringLiteral("Remove")));
    EXPECT_FALSE(MenuShown());
    EXPECT_TRUE(Titles(QStringLiteral("lvAllItems")).contains(QStringLiteral("Wall Timer")));
    ASSERT_TRUE(TapAllItems(QStringLiteral("Wall Timer"), QStringLiteral("ButtonMiddleRight")));
    messages.answers = {true};
    ASSERT_TRUE(TapMenu(QStringLiteral("Remove")));
    EXPECT_EQ(messages.questions, QStringList(2, QStringLiteral("Do you want to delete this Item?")));
    EXPECT_FALSE(Titles(QStringLiteral("lvAllItems")).contains(QStringLiteral("Wall Timer")));
    EXPECT_EQ(TextOf(QStringLiteral("lblAllItemCount")), "3 Items");

    // Back to the overview and in again: everything kept.
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    ASSERT_TRUE(Click(QStringLiteral("btnInventory")));
    ASSERT_TRUE(WaitForView(V::ListViewDisplay));
    EXPECT_EQ(Titles(QStringLiteral("lvAllItems")).size(), 3);
    EXPECT_FALSE(Titles(QStringLiteral("lvAllItems")).contains(QStringLiteral("Wall Timer")));
    ASSERT_TRUE(Switch(QStringLiteral("swAllShowArea"), true));
    EXPECT_EQ(AreaButton(QStringLiteral("Sales Floor")), "2x");
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")));
    ASSERT_TRUE(WaitForView(V::CaseData));

    // The next synchronisation uploads the file with both changes.
    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(fileID);
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    std::map<QString, std::shared_ptr<TIBF_Area>> areas;
    for (const auto& area : uploaded->Areas().ToVector())
        areas[area->Name()] = area;
    ASSERT_TRUE(areas.count(QStringLiteral("Sales Floor")));
    EXPECT_EQ(areas[QStringLiteral("Sales Floor")]->AreaCount().GetValueOrDefault(), 2);
    // The timer was known to the service: it travels, marked deleted.
    bool timerDeleted = false;
    for (const auto& item : areas[QStringLiteral("Sales Floor")]->AreaItems().ToVector())
        if (item->Name() == QLatin1String("Wall Timer"))
            timerDeleted = IsAreaItemDeleted(*item);
    EXPECT_TRUE(timerDeleted);
}

}
