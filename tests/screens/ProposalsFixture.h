// The proposals screen on real widgets (offscreen) over an application with a store of its own, a
// signed-in user and the scripted message service: a file of two areas whose lamps a measure
// exchanges (two options) and whose timer it exchanges too, under a program with two funding
// sources; the screens it leads to are counting stand-ins.
#pragma once

#include "app/AppFixture.h"
#include "app/ScriptedMessageService.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"
#include "screens/proposals/SubControllerProposalFilter.h"
#include "screens/proposals/SubControllerProposalIncentive.h"
#include "screens/proposals/SubControllerProposalItemCost.h"
#include "screens/proposals/ProposalViewNew.h"
#include "support/FreePort.h"
#include "support/WaitFor.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

// Builds the proposals screen with its application and leads it through real navigation, so that
// the tests can drive its widgets with clicks. The constructor stores a user's settings, prepares
// the controllers and ends on the home view. A test then calls AddFile, which builds and stores a
// file under a program from AddProgram, and Enter, which makes that file current and presents the
// screen. Leave goes back home, which lets the screen store what is pending. Tap, Cell, Column and
// OpenDialog act on the screen between those two calls.
class ProposalsScreen : public ::testing::Test {
protected:
    using V = TViewEnum;

    ProposalsScreen()
    {
        fixture.RegisterScreens({V::Home, V::CaseData, V::BuildingInfo});
        screen = std::make_unique<TProposalViewNew>();
        screen->resize(1024, 768);
        // Set before the first entry: the tests reach the report service through this same field,
        // and one of them occupies the port beforehand to make the start fail.
        screen->Controller().reportServicePort = FreePort();
        auto settings = TBOBaseObject::Create<TFOSettings>();
        settings->SetUserID(QStringLiteral("U-7"));
        settings->SetFullName(QStringLiteral("Jo Doe"));
        // The settings row has to be in the store before ReloadSettings below looks for it.
        fixture.Objects().Save(settings);
        fixture.Objects().Flush();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
        App().presentationController.InitializeControllers();
        screen->show();
        // EXPECT, since the ASSERT macros return from the function, which a constructor does not
        // allow.
        EXPECT_TRUE(Navigation().PresentView(V::Home));
    }
    ~ProposalsScreen() override
    {
        // Leaves the proposals view while the application and the message service still exist; the
        // screen then goes before the members it works with.
        Navigation().PresentView(V::Home);
        screen.reset();
    }

    TFOApplication& App() { return fixture.App(); }
    TPresentationController& Navigation() { return App().presentationController; }
    TControllerProposalNew& Controller() { return screen->Controller(); }
    std::shared_ptr<TIBF_UserExtension> Anchor()
    {
        return std::dynamic_pointer_cast<TIBF_UserExtension>(App().StartupObject().AnchorObject());
    }

    // The program's two funding sources price the first lamp option differently.
    std::shared_ptr<TIBF_Program> AddProgram(const QString& reportsJSON = QString())
    {
        // Only "LED lamp" has prices here: choosing "Utility rebate" turns its material price into
        // 11 and "State grant" into 13, while the tube and the timer are not listed.
        auto program = TBOBaseObject::Create<TIBF_Program>();
        program->SetTitle(QStringLiteral("Small business"));
        program->SetFundingSources(NString(QStringLiteral(R"({"fundingSources":[
            {"name":"Utility rebate","defaultIncentivePercentage":20,
             "costItems":[{"catalogItemID":"LED lamp","materialPrice":11,"installationPrice":6}]},
            {"name":"State grant","defaultIncentivePercentage":35,
             "costItems":[{"catalogItemID":"LED lamp","materialPrice":13,"installationPrice":7}]}]})")));
        // The rate the tax box shows whenever a proposal is shown.
        program->SetTaxMaterial(NDouble(6.25));
        if (!reportsJSON.isEmpty())
            program->SetReports(NString(reportsJSON));
        fixture.Objects().Save(program);
        fixture.Objects().Flush();
        // The caches are filled from the store, so the program must be flushed first.
        App().programCaches.Load(fixture.Objects().FindAll<TIBF_Program>());
        return program;
    }

    static std::shared_ptr<TIBF_AreaItem> NewItem(const QString& name, const QString& classIdentifier, const QString& hash)
    {
        // The item belongs to no area yet; the caller links it. Replacement items are made with an
        // empty hash, as only items present in an area are looked up by it.
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetID(QUuid::createUuid());
        item->SetName(name);
        item->SetClassIdentifier(classIdentifier);
        item->SetAreaItemHashID(hash);
        item->SetItemCount(NInt(4));
        return item;
    }

    // A file of the anchor with two areas and the collector measure; stored.
    std::shared_ptr<TIBF_File> AddFile(TEnumFileType type = TEnumFileType::SiteAssessmentData,
                                       const QString& reportsJSON = QString())
    {
        auto file = TBOBaseObject::Create<TIBF_File>();
        file->SetFileType(type);
        file->SetFileState(TEnumFileState::InProgress);
        file->SetFileID(QStringLiteral("1042"));
        JSONModel_FileConfigItems config;
        config.GetEnsuredStage(1);
        file->SetConfiguration(config.ToString());
        file->Set_Program(AddProgram(reportsJSON));
        auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
        client->SetCompany(QStringLiteral("Harbor Bakery"));
        client->Set_File(file);
        file->SetClientInfo(client);
        std::vector<QString> areaIDs;
        for (const QString& name : {QStringLiteral("Kitchen"), QStringLiteral("Sales Floor")}) {
            auto area = TBOBaseObject::Create<TIBF_Area>();
            area->SetID(QUuid::createUuid());
            const QUuid compare = QUuid::createUuid();
            area->SetCompareID(compare);
            area->SetName(name);
            area->Set_File(file);
            file->Areas().Add(area);
            // Targets name an area by its compare ID, as upper-case text in braces, and not by the
            // area's ID.
            areaIDs.push_back(compare.toString(QUuid::WithBraces).toUpper());
            // Evaluated anew for each area, so each gets its own two objects. The hashes are the
            // same in both, which lets one exchange cover the lamps of both areas.
            for (auto item : {NewItem(QStringLiteral("CFL lamp"), QStringLiteral("Lamp"), QStringLiteral("H-LAMP")),
                              NewItem(QStringLiteral("Timer"), QStringLiteral("Control"), QStringLiteral("H-TIMER"))}) {
                item->SetArea(area);
                area->AreaItems().Add(item);
            }
        }
        TMeasuresEngine engine;
        engine.SetFile(file);
        Measure library;
        library.id = QStringLiteral("{LIB}");
        library.title = QStringLiteral("Retrofit");
        const QString m = engine.AddMeasure(library, false);
        auto exchange = [&](const QString& hash, const QString& name, const QString& cls, double cost) {
            // The hash selects the items to replace. Two exchanges with the same hash become
            // options of one item, the later one shown as "(optional)".
            const QString t = engine.AppendExchangeItem(hash, SerializeAreaItemToBase64(NewItem(name, cls, QString())), m);
            // For a cost of 10: costs 10 and 5, maintenance 3, 2 and 1, prices 20 and 10, taxes 0.
            // The grid thus shows $30.00 as the price and $15.00 as the cost per unit.
            engine.UpdateItemCosts(t, cost, cost / 2, 3, 2, 1, cost * 2, cost, 0, 0, m, QString());
            // Four in each of the two areas, which the grid adds up to 8.
            for (const QString& area : areaIDs)
                engine.AppendAreaTargetCount(t, m, area, 4);
            return t;
        };
        exchange(QStringLiteral("H-LAMP"), QStringLiteral("LED lamp"), QStringLiteral("Lamp"), 10);
        exchange(QStringLiteral("H-LAMP"), QStringLiteral("LED tube"), QStringLiteral("Lamp"), 20);
        exchange(QStringLiteral("H-TIMER"), QStringLiteral("Smart timer"), QStringLiteral("Control"), 30);
        // Writes the engine's measures into the file; it has to come before the save.
        engine.UpdateFile();
        Anchor()->TransferFiles().Add(file);
        App().SaveAnchor();
        // The file's state may be created only here, so a second save follows.
        GetOrCreateFileState(*file);
        App().SaveAnchor();
        return file;
    }

    // Opens the screen for the file, as the overview's tile does.
    void Enter(const std::shared_ptr<TIBF_File>& file)
    {
        App().SetCurrentFile(file);
        // A failed ASSERT ends only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop the test as well.
        ASSERT_TRUE(Navigation().PresentView(V::EditProposalNew));
    }
    void Leave() { ASSERT_TRUE(Navigation().PresentView(V::Home)); }

    // Clicks a grid cell as a finger does.
    static void Tap(QTableView* grid, int row, int column)
    {
        // visualRect is relative to the viewport, so a cell scrolled out of view would put the
        // click outside it.
        grid->scrollTo(grid->model()->index(row, column));
        const QRect cell = grid->visualRect(grid->model()->index(row, column));
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    QString Cell(QTableView* grid, int row, int column)
    {
        return grid->model()->index(row, column).data().toString();
    }
    QStringList Column(QTableView* grid, int column)
    {
        QStringList texts;
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            texts << Cell(grid, row, column);
        return texts;
    }
    template <class Dialog>
    Dialog* OpenDialog()
    {
        // Null when no dialog is open or when the open one is of another type.
        return qobject_cast<Dialog*>(Controller().OpenDialog());
    }

    AppFixture fixture;
    ScriptedMessageService messages;
    std::unique_ptr<TProposalViewNew> screen;
};
