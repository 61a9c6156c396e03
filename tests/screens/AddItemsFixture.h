// The inventory screen with a small catalogue: a file with a kitchen (an LED troffer x4) and a
// sales floor (CFL fixtures x12 and wall timers x2), a catalogue of three lighting items whose
// lines the test's reader turns into items, and helpers that tap rows and type as a user does.
#pragma once

#include "app/AppFixture.h"
#include "app/CaseLookups.h"
#include "app/ScriptedMessageService.h"
#include "components/CorvaneButton.h"
#include "components/FOListView.h"
#include "model/AreaItem.h"
#include "model/Entities.h"
#include "model/Program.h"
#include "model/json/StageModels.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"
#include "proposal/SearchAreaItem.h"
#include "proposal/SearchIndexFixture.h"
#include "screens/inventory/AddItemsTab.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/PartItemCount.h"
#include "screens/inventory/PartMoreMenuEntry.h"
#include "support/StoredColumn.h"

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

// Builds a running application with one signed-in user and a shown inventory screen, so that tests
// can work it through clicks and text and then look at the entities behind it. A test first calls
// AddFile, which fills file, program, kitchen and sales and makes the file current; WriteCatalogue
// adds the search side. Enter then presents the screen, OpenArea names an area, and Search, Tap
// and AddFromSearch act on the lists. AddArea and AddItem rely on file being set and do not save,
// so a test that adds more afterwards saves the anchor itself when it needs the store to match.
class AddItemsScreen : public ::testing::Test {
protected:
    AddItemsScreen()
    {
        fixture.RegisterScreens({TViewEnum::CaseData, TViewEnum::Home});
        auto settings = TBOBaseObject::Create<TFOSettings>();
        settings->SetUserID(QStringLiteral("U-7"));
        settings->SetUsername(QStringLiteral("fieldtech"));
        fixture.Objects().Save(settings);
        fixture.Objects().Flush();
        // The reload and the anchor check come after the flush, so that they meet the stored
        // settings of this user.
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
        screen = std::make_unique<TListViewDisplay>();
        screen->resize(768, 1024);
        App().presentationController.InitializeControllers();
        // Qt reports isVisible as false for children of a window that was never shown, and tests
        // check visibility and click real positions, so the screen is shown at a fixed size.
        screen->show();
        // A catalogue line's last field is "name|material cost|labour cost".
        SetCatalogItemReader([](const QString& text) {
            // "Exit Sign|25|5" becomes a lighting item with costs 25 and 5. A field that is absent
            // reads as an empty string and its cost as 0, since value() tolerates an index past
            // the end.
            const QStringList parts = text.split(u'|');
            auto item = TBOBaseObject::Create<TIBF_AreaItem>();
            item->SetName(parts.value(0));
            item->SetClassIdentifier(QStringLiteral("Lighting"));
            item->SetMaterialCost(NDouble(parts.value(1).toDouble()));
            item->SetLaborCost(NDouble(parts.value(2).toDouble()));
            return item;
        });
    }
    // The reader is installed through a free function and would outlive this object, so it is
    // taken out again for the next test.
    ~AddItemsScreen() override { SetCatalogItemReader(nullptr); }

    TFOApplication& App() { return fixture.App(); }
    TControllerListViewDisplay& Controller() { return screen->Controller(); }
    TAddItemsTab& Tab() { return Controller().AddItems(); }

    struct CatalogueEntry {
        QString name;
        double material = 0;
        double labour = 0;
        bool recommended = false;  // offered as a replacement, not as an existing item
    };
    // The catalogue: each entry with a line in its class's file and one in the search index;
    // `extraEntries` more of each kind without a class file.
    void WriteCatalogue(const std::vector<CatalogueEntry>& entries, int extraEntries = 0)
    {
        QByteArray index;
        QByteArray lines;
        for (const CatalogueEntry& entry : entries) {
            // The line makes its own id, which the class file repeats below; that shared id is
            // what joins a search hit to its full catalogue line.
            IndexLine line(entry.name, QStringLiteral("Lighting"), entry.recommended);
            index += line.Text() + "\n";
            // The quotes keep a name with a comma in one field. Exit Sign at 25 and 5 ends in
            // "Exit Sign|25|5", the text the reader splits.
            lines += QStringLiteral("%1,a,b,c,d,\"%2|%3|%4\"\n").arg(line.id, entry.name).arg(entry.material).arg(entry.labour).toUtf8();
        }
        // Both kinds are written for each number, so 300 extra entries give 600 index lines, 300
        // of them recommended.
        for (int i = 0; i < extraEntries; ++i)
            for (const bool recommended : {false, true})
                index += IndexLine(QStringLiteral("catalogue lamp %1").arg(i), QStringLiteral("Lighting"), recommended).Text() + "\n";
        QFile csv(QDir(GetCSVFolder()).filePath(QStringLiteral("Lighting.csv")));
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        csv.write(lines);
        csv.close();
        indexFolder.Write(index);
        TAreaItemLookupEnvironment environment;
        environment.indexFilePath = [this] { return indexFolder.Path(); };
        // Asks for the current file when called instead of holding one, so the catalogue can be
        // written before a file is chosen.
        environment.currentFile = [this] { return App().CurrentFile(); };
        App().areaItemlookup = std::make_unique<TAreaItemLookup>(environment);
        App().areaItemlookup->Initialize();
        // The list becomes available some time after Initialize, so the event loop runs until
        // then, for at most ten seconds.
        ASSERT_TRUE(QTest::qWaitFor([this] { return App().areaItemlookup->IsListAvailable(); }, 10000));
    }

    // Makes the file and its program current and hangs the file on the anchor. The hashes are
    // plain fixed texts, which lets tests aim a recommendation at an item by writing HASH-CFL or
    // HASH-LED.
    std::shared_ptr<TIBF_File> AddFile(TEnumFileType type = TEnumFileType::SiteAssessmentData)
    {
        file = TBOBaseObject::Create<TIBF_File>();
        file->SetFileType(type);
        JSONModel_FileConfigItems config;
        config.GetEnsuredStage(1);
        file->SetConfiguration(config.ToString());
        program = TBOBaseObject::Create<TIBF_Program>();
        program->SetUsesRecommendations(NBool(true));
        file->Set_Program(program);
        Anchor()->TransferFiles().Add(file);
        App().SetCurrentFile(file);
        App().SetCurrentProgram(program);
        kitchen = AddArea(QStringLiteral("Kitchen"));
        AddItem(kitchen, QStringLiteral("LED Troffer"), 4, QStringLiteral("HASH-LED"));
        sales = AddArea(QStringLiteral("Sales Floor"));
        AddItem(sales, QStringLiteral("CFL Fixture"), 12, QStringLiteral("HASH-CFL"));
        AddItem(sales, QStringLiteral("Wall Timer"), 2, QStringLiteral("HASH-TIMER"));
        // One save after the areas and items are attached, so the store holds the whole tree.
        App().SaveAnchor();
        return file;
    }
    // Links area and file in both directions. The fresh compare ID matters because measures name
    // their target areas by it, not by the area's name.
    std::shared_ptr<TIBF_Area> AddArea(const QString& name)
    {
        auto area = TBOBaseObject::Create<TIBF_Area>();
        area->SetName(name);
        area->SetCompareID(QUuid::createUuid());
        area->Set_File(file);
        file->Areas().Add(area);
        return area;
    }
    // The hash is taken as given, not computed. Two items given the same hash in different areas
    // stand for the same item, as the CFL fixtures do that some tests add to the kitchen.
    std::shared_ptr<TIBF_AreaItem> AddItem(const std::shared_ptr<TIBF_Area>& area, const QString& name, int count, const QString& hash)
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        item->SetItemCount(NInt(count));
        item->SetAreaItemHashID(hash);
        JSONModel_AreaItemHistoryItems history;
        history.GetEnsuredStage(1);
        item->SetHistory(history.ToString());
        item->SetArea(area);
        area->AreaItems().Add(item);
        return item;
    }
    std::shared_ptr<TIBF_UserExtension> Anchor()
    {
        // Gives null if the anchor is of another type.
        return std::dynamic_pointer_cast<TIBF_UserExtension>(App().StartupObject().AnchorObject());
    }
    // Serialises an unsaved item in the form measures carry. Its hash comes from the name, so "LED
    // Panel" gets "HASH-LED PANEL", which matches none of the items AddFile makes.
    static QString ItemText(const QString& name)
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        item->SetAreaItemHashID(QStringLiteral("HASH-") + name.toUpper());
        return SerializeAreaItemToBase64(item);
    }
    static QString AreaID(const std::shared_ptr<TIBF_Area>& area) { return CompareIDText(*area); }

    void Enter() { ASSERT_TRUE(App().presentationController.PresentView(TViewEnum::ListViewDisplay)); }
    void Leave() { ASSERT_TRUE(App().presentationController.PresentView(TViewEnum::Home)); }
    // Opens the Add-Items tab and types the area's name.
    void OpenArea(const QString& name)
    {
        // The button lies on the All-Items tab, so the screen must have been entered and that tab
        // be in front.
        QTest::mouseClick(screen->btnAllItemsAdd, Qt::LeftButton);
        screen->edtAddAdrea->setText(name);
    }

    TFOListView& AreaList() { return *screen->lvAddItemsInArea; }
    TFOListView& SearchList() { return *screen->lvAddItemsSearch; }
    static QStringList Titles(TFOListView& list)
    {
        QStringList titles;
        for (int row = 0; row < list.Items().Count(); ++row)
            titles << list.Items()[row]->Text;
        return titles;
    }
    static void Tap(TFOListView& list, int row, const QString& button)
    {
        // Button rectangles exist only after layout and move with scrolling, so layout and
        // scrolling both come before the rectangle is read.
        list.EnsureObjectLayout();
        list.scrollTo(list.model()->index(row, 0));
        const QRectF where = list.ObjectRect(row, button);
        // An empty rectangle means there is nothing to hit, and a click at its centre would land
        // somewhere arbitrary.
        ASSERT_FALSE(where.isEmpty()) << button.toStdString() << " of row " << row;
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, where.center().toPoint());
    }
    // Taps the entry of the More menu that is shown.
    void TapMenu(const QString& title)
    {
        for (auto* entry : screen->layMoreMenuItems->findChildren<TfrmMoreMenuEntry*>())
            if (entry->isVisible() && entry->lblTitle->text() == title) {
                QTest::mouseClick(entry, Qt::LeftButton);
                return;
            }
        FAIL() << "no menu entry " << title.toStdString();
    }
    // Types into the search box and waits for the list to show the result.
    void Search(const QString& text)
    {
        screen->edtAddSearchCatalog->setText(text);
        // New text starts a pause before the list is refilled; reading the rows earlier would give
        // the previous result.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Tab().IsSearchPending(); }));
    }
    // Taps the add button of the search row with that title, sets the count and taps Done.
    void AddFromSearch(const QString& title, int count)
    {
        // The title must match exactly, letter case included, and the first such row is taken; -1
        // means it is not listed.
        const int row = int(Titles(SearchList()).indexOf(title));
        ASSERT_GE(row, 0) << title.toStdString();
        Tap(SearchList(), row, QStringLiteral("ButtonMiddleRight"));
        TfrmItemCount* popup = Controller().ItemCountDialog();
        ASSERT_TRUE(popup);
        popup->edtCount->setText(QString::number(count));
        QTest::mouseClick(popup->btnDone, Qt::LeftButton);
        // The popup goes away after the click has returned, so the wait keeps it from being
        // mistaken for the next one.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Controller().ItemCountDialog(); }));
    }
    // Leaves out null and deleted entries and keeps the order of the area, so the item added last
    // is at the end.
    std::vector<std::shared_ptr<TIBF_AreaItem>> ItemsOf(const std::shared_ptr<TIBF_Area>& area)
    {
        std::vector<std::shared_ptr<TIBF_AreaItem>> items;
        for (const auto& item : area->AreaItems().ToVector())
            if (item && !IsAreaItemDeleted(*item))
                items.push_back(item);
        return items;
    }
    // Parses the file's stored text anew at each call. Pointers into the result last as long as
    // that result, and later changes do not appear in it.
    std::unique_ptr<TMeasures> StoredMeasures() { return measuresengine::MeasuresFromJSON(file->FileMeasures().GetValueOrDefault()); }

    // Declared first and therefore destroyed last, after the screen and entities that depend on
    // the application.
    AppFixture fixture;
    ScriptedMessageService messages;
    IndexFolder indexFolder;
    std::unique_ptr<TListViewDisplay> screen;
    std::shared_ptr<TIBF_File> file;
    std::shared_ptr<TIBF_Program> program;
    std::shared_ptr<TIBF_Area> kitchen, sales;
};
