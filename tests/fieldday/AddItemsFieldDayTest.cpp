// A technician records a kitchen anew: the downloaded kitchen is removed, a new "Kitchen" gets
// three catalogue items with their counts, the same item again (renamed), a file item, a
// replacement from the catalogue, a measure from the program's library and an item accompanying
// it; coming back keeps them, the proposal engine sees the measures, and the next synchronisation
// uploads them.
#include "RoadSteps.h"

#include "app/CaseLookups.h"
#include "components/CorvaneButton.h"
#include "components/FOListView.h"
#include "components/Switch.h"
#include "model/AreaItem.h"
#include "proposal/MeasuresEngine.h"
#include "screens/inventory/PartItemCount.h"
#include "screens/inventory/PartMoreMenuEntry.h"
#include "screens/common/SubViewFrame.h"

namespace {

using V = TViewEnum;

class AddItemsFieldDay : public FieldDay {
protected:
    TFOListView& ListOf(const char* name) { return *Find<TFOListView>(QLatin1String(name)); }
    QStringList Titles(const char* list) { return road::Titles(&ListOf(list)); }
    bool TapRow(const char* list, const QString& title, const QString& button) { return road::TapRow(&ListOf(list), title, button); }
    bool Switch(const QString& name, bool on)
    {
        auto* toggle = Find<TSwitch>(name);
        if (toggle->IsChecked() != on)
            QTest::mouseClick(toggle, Qt::LeftButton);
        return toggle->IsChecked() == on;
    }
    bool OpenInventory(const QString& company) { return road::OpenFile(*this, company) && road::OpenInventory(*this); }
};

TEST_F(AddItemsFieldDay, ANewKitchenGetsItemsAndMeasuresThatTheNextSynchronisationUploads)
{
    ASSERT_TRUE(WaitForView(V::Welcome, 10000));
    ASSERT_TRUE(SignIn(StandIn::Password()));
    ASSERT_TRUE(WaitForView(V::Home)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(OpenInventory(QStringLiteral("Harbor Bakery")));
    const QUuid fileID = application->CurrentFile()->ID();
    ASSERT_TRUE(WaitFor([&] { return application->areaItemlookup->IsListAvailable(); }, 30000));

    // The downloaded kitchen goes; a new one of the same name takes its place.
    ASSERT_TRUE(Switch(QStringLiteral("swAllShowArea"), true));
    ASSERT_TRUE(TapRow("lvAllItems", QStringLiteral("Kitchen"), QStringLiteral("ButtonMiddleRight")));
    ASSERT_TRUE(road::TapMenu(*this, QStringLiteral("Remove")));
    ASSERT_TRUE(Click(QStringLiteral("btnDialogOk")));
    ASSERT_FALSE(Titles("lvAllItems").contains(QStringLiteral("Kitchen")));
    ASSERT_TRUE(Switch(QStringLiteral("swAllShowArea"), false));
    ASSERT_TRUE(road::OpenArea(*this, QStringLiteral("Kitchen")));
    EXPECT_TRUE(Titles("lvAddItemsInArea").isEmpty()) << "the removed kitchen is not the new one";

    ASSERT_TRUE(road::AddFromSearch(*this, QStringLiteral("Photocell"), 2));
    ASSERT_TRUE(road::AddFromSearch(*this, QStringLiteral("Time Clock"), 1));
    ASSERT_TRUE(road::AddFromSearch(*this, QStringLiteral("Reach-in Cooler"), 3));
    ASSERT_TRUE(road::AddFromSearch(*this, QStringLiteral("Photocell"), 1));
    EXPECT_EQ(messages.messages, QStringList{QStringLiteral("The same item already exists in this Area.\r\nThe new item was renamed.")});
    ASSERT_TRUE(road::AddFromSearch(*this, QStringLiteral("CFL Fixture"), 6));  // one of the file's own items
    EXPECT_EQ(Titles("lvAddItemsInArea"), (QStringList{"Photocell", "Time Clock", "Reach-in Cooler", "Photocell - 1", "CFL Fixture"}));

    // The cooler replaced from the catalogue; the fixtures by the program's LED retrofit.
    ASSERT_TRUE(road::Recommend(*this, QStringLiteral("Reach-in Cooler"), QStringLiteral("Strip Curtain Kit"), 3));
    ASSERT_TRUE(road::Recommend(*this, QStringLiteral("CFL Fixture"), QStringLiteral("LED Downlight"), 6));
    // An occupancy sensor accompanies the new downlights.
    ASSERT_TRUE(road::AddAssociated(*this, QStringLiteral("CFL Fixture"), QStringLiteral("Occupancy Sensor"), 2));
    const QStringList listed = Titles("lvAddItemsInArea");
    EXPECT_TRUE(listed.contains(QStringLiteral("      --Associated Measure--"))) << listed.join(u'|').toStdString();

    // Out to the overview and in again: everything kept.
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    ASSERT_TRUE(Click(QStringLiteral("btnInventory")));
    ASSERT_TRUE(WaitForView(V::ListViewDisplay));
    ASSERT_TRUE(road::OpenArea(*this, QStringLiteral("kitchen")));
    EXPECT_EQ(Titles("lvAddItemsInArea"), listed);

    // The proposal engine sees the three measures' changes.
    {
        TMeasuresEngine engine;
        engine.SetFile(application->CurrentFile());
        QStringList operations;
        bool fromLibrary = false;
        for (Measure* measure : engine.GetCollectorMeasures()) {
            fromLibrary = fromLibrary || measure->templateMeasureID == QLatin1String("{3EA50000-0000-4000-8000-000000000001}");
            for (const auto& t : measure->transformations)
                operations << t->operation;
        }
        operations.sort();
        EXPECT_EQ(operations, (QStringList{"associated", "exchange", "exchange"}));
        EXPECT_TRUE(fromLibrary);
    }
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")));
    ASSERT_TRUE(WaitForView(V::CaseData));

    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(fileID);
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    QStringList kitchenItems;
    int kitchens = 0;
    for (const auto& area : uploaded->Areas().ToVector())
        if (area->Name() == QLatin1String("Kitchen") && IsAreaNotDeleted(*area)) {
            ++kitchens;
            for (const auto& item : area->AreaItems().ToVector())
                kitchenItems << QStringLiteral("%1 x%2").arg(item->Name()).arg(item->ItemCount().GetValueOrDefault());
        }
    EXPECT_EQ(kitchens, 1);
    EXPECT_EQ(kitchenItems, (QStringList{"Photocell x2", "Time Clock x1", "Reach-in Cooler x3", "Photocell - 1 x1", "CFL Fixture x6"}));
    const auto measures = measuresengine::MeasuresFromJSON(uploaded->FileMeasures().GetValueOrDefault());
    int transformations = 0;
    for (const auto& measure : measures->items)
        if (measure->usage == QLatin1String("Collection"))
            transformations += int(measure->transformations.size());
    EXPECT_EQ(transformations, 3);
}

}
