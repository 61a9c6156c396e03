// A technician checks the wall timers before leaving the site: a note and a new name from the
// item info panel reach the timers of all three areas (each keeping its own count), with the note
// and the earlier recommendation; the exit checklist lists the timer's controlled wattage that
// nobody has read, the technician fills it in from the checklist and the row goes away (the
// inventory's list, drawn again, still finds the timers); the overview's checklist then finds
// nothing missing, and the next synchronisation uploads it all.
// Renamed from the kitchen's own list with No for all areas, only the kitchen's timer changes, and
// the lists show the timers as the two groups they now are as soon as the panel closes.
// Another visit finds no Replace in the CFL fixtures' item info opened from the All-Items list,
// where the row stands for the fixtures of every area.
#include "RoadSteps.h"

#include "app/CaseLookups.h"
#include "components/CorvaneButton.h"
#include "components/DefaultViewController.h"
#include "components/DetailViewLayoutGenerator.h"
#include "components/FOListView.h"
#include "model/AreaItem.h"
#include "model/json/AreaItemNotes.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"
#include "screens/common/SubViewFrame.h"
#include "screens/inventory/PartMoreMenuEntry.h"
#include "screens/inventory/SubControllerExitCheckList.h"
#include "screens/inventory/SubControllerItemInfo.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>

namespace {

using V = TViewEnum;

class ItemInfoFieldDay : public FieldDay {
protected:
    QStringList Titles(TFOListView& list) { return road::Titles(&list); }
    bool TapRow(TFOListView& list, const QString& title, const QString& button) { return road::TapRow(&list, title, button); }
    TSubControllerItemInfo* OpenItemInfo(const QString& item) { return road::OpenItemInfo(*this, item); }
    static bool Retype(TDefaultViewController* editor, const QString& property, const QString& text)
    {
        const bool typed = road::RetypeProperty(editor, property, text);
        if (!typed)
            ADD_FAILURE() << property.toStdString() << " could not be typed";
        return typed;
    }
    // "title: count" of the list's rows titled as one of `titles`, by the figure of their count button.
    static std::string Counts(TFOListView& list, const QStringList& titles)
    {
        QStringList counts;
        for (int row = 0; row < list.Items().Count(); ++row)
            if (const TFOListViewItem& item = *list.Items()[row]; titles.contains(item.Text))
                counts << item.Text + QStringLiteral(": ") + item.ButtonData(QStringLiteral("ButtonMiddleLeft"))->ForegroundGlyph;
        counts.sort();
        return counts.join(QStringLiteral(", ")).toStdString();
    }
    std::vector<std::shared_ptr<TIBF_AreaItem>> ItemsNamed(const TIBF_File& file, const QString& name)
    {
        std::vector<std::shared_ptr<TIBF_AreaItem>> found;
        for (const auto& area : file.Areas().ToVector())
            for (const auto& item : area->AreaItems().ToVector())
                if (item->Name() == name)
                    found.push_back(item);
        return found;
    }
};

TEST_F(ItemInfoFieldDay, TheTimersRenamedAndFixedFromTheChecklistTravelWithTheirNotesAndMeasures)
{
    ASSERT_TRUE(road::SignInFirstTime(*this)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));
    const auto file = application->CurrentFile();
    const QUuid fileID = file->ID();

    // A recommendation made on an earlier visit: the timers become occupancy sensors.
    const auto timers = ItemsNamed(*file, QStringLiteral("Wall Timer"));
    ASSERT_EQ(timers.size(), 3u);
    const QString oldHash = timers[0]->AreaItemHashID();
    QString measureID, transformationID;
    {
        TMeasuresEngine engine;
        engine.SetFile(file);
        Measure collector;
        collector.title = QStringLiteral("Lighting controls");
        measureID = engine.AddMeasure(collector, false);
        auto sensor = TBOBaseObject::Create<TIBF_AreaItem>();
        sensor->SetName(QStringLiteral("Occupancy Sensor"));
        sensor->SetClassIdentifier(QStringLiteral("TIBF_LightingControl"));
        transformationID = engine.AppendExchangeItem(oldHash, SerializeAreaItemToBase64(sensor), measureID);
        for (const auto& timer : timers)
            engine.AppendAreaTargetCount(transformationID, measureID, CompareIDText(*timer->Area()), 1);
        engine.UpdateFile();
        application->SaveAnchor();
    }

    ASSERT_TRUE(Click(QStringLiteral("btnInventory")));
    ASSERT_TRUE(WaitForView(V::ListViewDisplay));

    // A note on the timers, then their new name: no question, all three areas listed.
    ASSERT_TRUE(road::AddItemNote(*this, QStringLiteral("Wall Timer"), QStringLiteral("Timers run a 7-day program")));
    QPointer<TSubControllerItemInfo> info = OpenItemInfo(QStringLiteral("Wall Timer"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(info->memNote->toPlainText().contains(QStringLiteral("Timers run a 7-day program")));
    ASSERT_TRUE(Retype(info->Editor(), QStringLiteral("Name"), QStringLiteral("Wall Timer 7-day")));
    QTest::mouseClick(info->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return info.isNull(); }, 5000));
    EXPECT_TRUE(messages.questions.isEmpty());
    EXPECT_TRUE(Titles(*Find<TFOListView>(QStringLiteral("lvAllItems"))).contains(QStringLiteral("Wall Timer 7-day")));

    // The checklist finds the wattage nobody read; it is filled in from there and the row goes.
    ASSERT_TRUE(road::FillFromChecklist(*this, QStringLiteral("Wall Timer 7-day"), QStringLiteral("ControlledWattage"), QStringLiteral("150")));
    // The wattage is part of the timers' identity: their row, drawn again, still finds them.
    messages.messages.clear();
    info = OpenItemInfo(QStringLiteral("Wall Timer 7-day"));
    ASSERT_TRUE(info);
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'|').toStdString();
    QTest::mouseClick(info->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return info.isNull(); }, 5000));

    // Leaving the inventory stores the measures; the overview's own checklist finds nothing left.
    ASSERT_TRUE(Click(QStringLiteral("btnLeft")));
    ASSERT_TRUE(WaitForView(V::CaseData));
    ASSERT_TRUE(Click(QStringLiteral("btnCreateMeasure")));
    QPointer<QTabWidget> tabs = Find<QTabWidget>(QStringLiteral("tcExitChecklist"));
    ASSERT_TRUE(tabs);
    EXPECT_EQ(tabs->tabText(1), "Missing Detail Data (0)");
    TSubViewFrame* frame = nullptr;
    for (QWidget* up = tabs; up && !frame; up = up->parentWidget())
        frame = qobject_cast<TSubViewFrame*>(up);
    ASSERT_TRUE(frame);
    QTest::mouseClick(frame->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return tabs.isNull(); }, 5000));

    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(fileID);
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    std::map<QString, int> counts;
    QString newHash;
    for (const auto& timer : ItemsNamed(*uploaded, QStringLiteral("Wall Timer 7-day"))) {
        counts[timer->Area()->Name()] = timer->ItemCount().GetValueOrDefault();
        newHash = timer->AreaItemHashID();
        EXPECT_EQ(timer->F(1), NDouble(150.0));
    }
    EXPECT_EQ(counts, (std::map<QString, int>{{"Kitchen", 1}, {"Sales Floor", 2}, {"Walk-in Cooler", 1}}));
    EXPECT_TRUE(ItemsNamed(*uploaded, QStringLiteral("Wall Timer")).empty());
    ASSERT_FALSE(newHash.isEmpty());
    EXPECT_NE(newHash, oldHash);
    TAreaItemNoteHelper notes;
    notes.FromJson(uploaded->AreaItemNotes().GetValueOrDefault());
    ASSERT_EQ(notes.GetTextNotesForHash(newHash).size(), 1u);
    EXPECT_EQ(notes.GetTextNotesForHash(newHash)[0]->text, "Timers run a 7-day program");
    const QString measures = uploaded->FileMeasures().GetValueOrDefault();
    EXPECT_TRUE(measures.contains(newHash));
    EXPECT_FALSE(measures.contains(oldHash));
}

// From the kitchen's own list the technician renames the kitchen's timer and answers No to the
// question for all areas: the service receives that one rename, the other areas' timers as they were.
TEST_F(ItemInfoFieldDay, NoForAllAreasRenamesOnlyTheAreasOwnTimerUpToTheService)
{
    ASSERT_TRUE(road::SignInFirstTime(*this)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));
    const QUuid fileID = application->CurrentFile()->ID();
    const auto timers = ItemsNamed(*application->CurrentFile(), QStringLiteral("Wall Timer"));
    ASSERT_EQ(timers.size(), 3u);
    const QString oldHash = timers[0]->AreaItemHashID();
    ASSERT_TRUE(road::OpenInventory(*this) && road::OpenArea(*this, QStringLiteral("Kitchen")));

    ASSERT_TRUE(TapRow(*road::Inventory(*this)->lvAddItemsInArea, QStringLiteral("Wall Timer"), QStringLiteral("ButtonRight")));
    ASSERT_TRUE(road::TapMenu(*this, QStringLiteral("Item Info")));
    QPointer<TSubControllerItemInfo> info = CurrentScreen()->findChild<TSubControllerItemInfo*>();
    ASSERT_TRUE(info);
    ASSERT_TRUE(Retype(info->Editor(), QStringLiteral("Name"), QStringLiteral("Wall Timer 7-day")));
    messages.answers = {false};
    QTest::mouseClick(info->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return info.isNull(); }, 5000));
    EXPECT_EQ(messages.questions, QStringList{TSubControllerItemInfo::kAllAreasQuestion});
    EXPECT_TRUE(Titles(*road::Inventory(*this)->lvAddItemsInArea).contains(QStringLiteral("Wall Timer 7-day")));
    // The timers are two groups now, in the search list at once and in the All-Items list.
    const QStringList groups{QStringLiteral("Wall Timer"), QStringLiteral("Wall Timer 7-day")};
    EXPECT_EQ(Counts(*road::Inventory(*this)->lvAddItemsSearch, groups), "Wall Timer 7-day: 1, Wall Timer: 3");
    ASSERT_TRUE(Click(QStringLiteral("btnAddItemsBack")));
    EXPECT_EQ(Counts(*road::Inventory(*this)->lvAllItems, groups), "Wall Timer 7-day: 1, Wall Timer: 3");
    ASSERT_TRUE(road::BackToOverview(*this));

    ASSERT_TRUE(SynchroniseFromHome()) << TextOf(QStringLiteral("memStatus")).toStdString();
    const auto uploaded = UploadedFile(fileID);
    ASSERT_TRUE(uploaded) << "the changed file was not uploaded";
    const auto renamed = ItemsNamed(*uploaded, QStringLiteral("Wall Timer 7-day"));
    ASSERT_EQ(renamed.size(), 1u);
    EXPECT_EQ(renamed[0]->Area()->Name(), "Kitchen");
    EXPECT_NE(renamed[0]->AreaItemHashID(), oldHash);
    QStringList untouched;
    for (const auto& timer : ItemsNamed(*uploaded, QStringLiteral("Wall Timer"))) {
        untouched << timer->Area()->Name();
        EXPECT_EQ(timer->AreaItemHashID(), oldHash);
    }
    untouched.sort();
    EXPECT_EQ(untouched, QStringList({"Sales Floor", "Walk-in Cooler"}));
}

TEST_F(ItemInfoFieldDay, TheFixturesItemInfoFromTheAllItemsListOffersNoReplace)
{
    ASSERT_TRUE(road::SignInFirstTime(*this)) << TextOf(QStringLiteral("memStatus")).toStdString();
    ASSERT_TRUE(road::OpenFile(*this, QStringLiteral("Harbor Bakery")));
    ASSERT_TRUE(Click(QStringLiteral("btnInventory")));
    ASSERT_TRUE(WaitForView(V::ListViewDisplay));
    ASSERT_TRUE(WaitFor([&] { return application->areaItemlookup->IsListAvailable(); }, 30000));

    QPointer<TSubControllerItemInfo> info = OpenItemInfo(QStringLiteral("CFL Fixture"));
    ASSERT_TRUE(info);
    ASSERT_TRUE(info->view->isVisible());
    EXPECT_FALSE(info->btnRecommendations->isVisible());
    EXPECT_FALSE(info->layRecommendations->isVisible());
    QTest::mouseClick(info->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return info.isNull(); }, 5000));
    EXPECT_TRUE(messages.messages.isEmpty());
}

}
