// A current file for the inventory's row dialogs and area-row actions: two areas with lighting
// items and a wall timer that is a control, a signed-in user, the scripted message service, and
// a measure that exchanges the kitchen's troffers (with a driver accompanying them) on demand.
#pragma once

#include "app/AppFixture.h"
#include "app/CaseHelpers.h"
#include "app/CaseLookups.h"
#include "app/ScriptedMessageService.h"
#include "model/AreaItem.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "model/MappingEntities.h"
#include "model/Program.h"
#include "model/QIRASettings.h"
#include "model/json/StageModels.h"
#include "orm/AreaItemStrings.h"
#include "proposal/MeasuresEngine.h"

#include <QWidget>
#include <gtest/gtest.h>

// Builds a signed-in application with one current file and gives tests short ways to its areas,
// items, measure and flattened rows. The constructor prepares the settings, the control mapping
// and the parent widget; AddFile has to run before whatever reads file, and RecommendForTroffers
// before TargetOf or the measure, panel and driver IDs can be used. AddArea and AddItem link both
// ends, so the file can be walked from area to item and back. The engine is made when first needed
// and dropped by AddFile, so one given an earlier file is not reused.
class RowDialogsFixture : public ::testing::Test {
protected:
    using FT = TEnumFileType;

    RowDialogsFixture()
    {
        // Installed before the rest of the set-up, so that messages raised from here on can be
        // scripted. The pointer refers to a member, which is why the destructor has to take it out
        // again.
        InstallMessageService(&messages);
        auto settings = TBOBaseObject::Create<TFOSettings>();
        settings->SetUserID(QStringLiteral("U-7"));
        settings->SetUsername(QStringLiteral("fieldtech"));
        settings->SetFullName(NString(QStringLiteral("Field Tech")));
        fixture.Objects().Save(settings);
        DefineTimerAsControl();
        // The settings and the mapping module have only been saved so far. They are flushed before
        // ReloadSettings and Initialize run, and those two come after both saves for the same
        // reason.
        fixture.Objects().Flush();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
        AreaItemClassMappings().Initialize();
        parent.resize(768, 1024);
        parent.show();
    }
    ~RowDialogsFixture() override
    {
        // A destructor's body runs before the members are destroyed, so messages still exists
        // while its pointer is withdrawn. The definitions are cleared before Initialize, so that
        // it does not run again with those this test used.
        InstallMessageService(nullptr);
        InstallClassMappingDefinitions(nullptr);
        AreaItemClassMappings().Initialize();
    }

    TFOApplication& App() { return fixture.App(); }
    // Null when the anchor object is of another type; AddFile dereferences the result without a
    // check.
    std::shared_ptr<TIBF_UserExtension> Anchor()
    {
        return std::dynamic_pointer_cast<TIBF_UserExtension>(App().StartupObject().AnchorObject());
    }

    // Kitchen: LED troffers x2 (4000 h) and a wall timer (a control of lighting); Office: CFL x6.
    void AddFile(FT type = FT::SiteAssessmentData, bool forceInstaller = false)
    {
        // Given the earlier file, so it goes before file is replaced. A test may call AddFile
        // again: the members then point to the new file's objects, while the earlier file stays
        // among the anchor's transfer files.
        engine.reset();
        file = TBOBaseObject::Create<TIBF_File>();
        file->SetFileType(type);
        JSONModel_FileConfigItems config;
        config.GetEnsuredStage(1)->isForceInstallerMode = forceInstaller;
        file->SetConfiguration(config.ToString());
        auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
        client->SetCompany(QStringLiteral("Harbor Bakery"));
        client->Set_File(file);
        file->SetClientInfo(client);
        program = TBOBaseObject::Create<TIBF_Program>();
        program->SetUsesRecommendations(NBool(true));
        file->Set_Program(program);
        Anchor()->TransferFiles().Add(file);
        App().SetCurrentFile(file);
        App().SetCurrentProgram(program);
        // The numbers become the compare IDs, so targets and rows name the kitchen as AreaID(1)
        // and the office as AreaID(2).
        kitchen = AddArea(QStringLiteral("Kitchen"), 1);
        troffer = AddItem(kitchen, QStringLiteral("LED Troffer"), 2, QStringLiteral("HASH-TROFFER"));
        troffer->SetOperating_Schedule(NDouble(4000));
        timer = AddItem(kitchen, QStringLiteral("Wall Timer"), 1, QStringLiteral("HASH-TIMER"), QStringLiteral("Control"));
        office = AddArea(QStringLiteral("Office"), 2);
        cfl = AddItem(office, QStringLiteral("CFL Fixture"), 6, QStringLiteral("HASH-CFL"));
        App().SaveAnchor();
        // Comes before ClearModified, which dereferences the file's state unchecked. With the flag
        // cleared last, a later IsModified tells of the test's own action and not of this set-up.
        GetOrCreateFileState(*file);
        ClearModified();
    }
    void ClearModified() { GetFileState(*file)->SetIsModified(NBool(false)); }
    // Pads the number with zeros to twelve decimal digits, the length of a UUID's last group: 2
    // ends in 000000000002.
    static QUuid CompareId(int n) { return QUuid(QStringLiteral("{C0A2E000-0000-4000-8000-%1}").arg(n, 12, 10, QLatin1Char('0'))); }
    // QUuid writes its hex digits in lower case, so C0A2E000 has to be raised again; the braces
    // stay.
    static QString AreaID(int n) { return CompareId(n).toString().toUpper(); }
    std::shared_ptr<TIBF_Area> AddArea(const QString& name, int compareId)
    {
        auto area = TBOBaseObject::Create<TIBF_Area>();
        area->SetName(name);
        area->SetCompareID(CompareId(compareId));
        area->Set_File(file);
        file->Areas().Add(area);
        return area;
    }
    // The count is nullable, so {} makes an item without one. The hash is set by hand because
    // recommendations and control targets find an item by it.
    std::shared_ptr<TIBF_AreaItem> AddItem(const std::shared_ptr<TIBF_Area>& area, const QString& name, NInt count,
                                           const QString& hash, const QString& classIdentifier = QStringLiteral("Lighting"))
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(classIdentifier);
        item->SetItemCount(count);
        item->SetAreaItemHashID(hash);
        // In the file's stage, as items counted by the stage-bound file types are.
        JSONModel_AreaItemHistoryItems history;
        history.GetEnsuredStage(1);
        item->SetHistory(NString(history.ToString()));
        item->SetArea(area);
        area->AreaItems().Add(item);
        return item;
    }
    // The item belongs to no area and serves only as text for the engine. Savings of zero leave
    // the percentage unset, which is not the same as a stored 0.
    static QString ItemText(const QString& name, double controlSavings = 0)
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        if (controlSavings > 0)
            item->SetControlEnergyConsumptionRateSavingsPercentage(NDouble(controlSavings));
        return SerializeAreaItemToBase64(item);
    }
    // The kitchen's troffers exchanged for panels (count 2), a driver with each (count 2), and a
    // tube option whose target was set to 3 apart from the item's count.
    void RecommendForTroffers()
    {
        engine = std::make_unique<TMeasuresEngine>();
        engine->SetFile(file);
        Measure lighting;
        lighting.title = QStringLiteral("Lighting");
        measure = engine->AddMeasure(lighting, false);
        panel = engine->AppendExchangeItem(QStringLiteral("HASH-TROFFER"), ItemText(QStringLiteral("LED Panel")), measure);
        engine->AppendAreaTargetCount(panel, measure, AreaID(1), 2);
        // Hangs on the panel by the ID that AppendExchangeItem returned, so the panel has to be
        // appended first.
        driver = engine->AppendAssociateItem(panel, ItemText(QStringLiteral("Driver")), measure);
        engine->AppendAreaTargetCount(driver, measure, AreaID(1), 2);
        // Writes the engine's measures into the file, so it has to come before the save.
        engine->UpdateFile();
        App().SaveAnchor();
    }
    // Keeps an engine that is already there, since measure, panel and driver are IDs within it.
    void EnsureEngine()
    {
        if (!engine) {
            engine = std::make_unique<TMeasuresEngine>();
            engine->SetFile(file);
        }
    }
    // The rows of an area's item list as the engine flattens them.
    const std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>>& RowsOf(int areaNumber)
    {
        EnsureEngine();
        // Every list made stays alive: rows read earlier in a test still point into theirs.
        collections.push_back(engine->CollectItemsAndReplacementOptionsForArea(AreaID(areaNumber), false, QString()));
        // A later call may move the vectors in rows, so the returned reference holds only until
        // then. The rows themselves are on the heap and stay where they are.
        rows.push_back(engine->FlattenItemsAndReplacementOptionsForArea(*collections.back()));
        return rows.back();
    }
    // Matches the item's own name or its recommendation's, and the first row wins. Throwing fails
    // the test with the name instead of handing back a null row.
    const TFlattenedAreaItemsAndOptions& RowNamed(int areaNumber, const QString& name)
    {
        for (const auto& row : RowsOf(areaNumber))
            if (row->name == name || row->recommendationName == name)
                return *row;
        throw std::runtime_error("no row " + name.toStdString());
    }
    AreaTarget* TargetOf(const QString& transformationID) { return engine->GetOccurence(transformationID, measure, AreaID(1)); }
    // A missing state or an empty flag counts as not modified.
    bool IsModified() const
    {
        const auto state = GetFileState(*file);
        return state && state->IsModified().GetValueOrDefault();
    }

    AppFixture fixture;
    ScriptedMessageService messages;
    QWidget parent;
    std::shared_ptr<TIBF_File> file;
    std::shared_ptr<TIBF_Program> program;
    std::shared_ptr<TIBF_Area> kitchen, office;
    std::shared_ptr<TIBF_AreaItem> troffer, timer, cfl;
    std::unique_ptr<TMeasuresEngine> engine;
    // Members are destroyed in reverse order, so at the end of a test the rows go first, then the
    // lists they point into, then the engine.
    std::vector<std::unique_ptr<TAreaItemsAndOptions>> collections;
    std::vector<std::vector<std::unique_ptr<TFlattenedAreaItemsAndOptions>>> rows;
    QString measure, panel, driver;

private:
    // Makes the class "Control", which AddFile gives the wall timer, a control of lighting. It
    // saves without flushing; the constructor does that.
    void DefineTimerAsControl()
    {
        auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
        module->SetMappingModule(QStringLiteral("Controls"));
        auto mapping = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
        mapping->SetClassIdentifier(QStringLiteral("Control"));
        mapping->SetTargetType(QStringLiteral("IBF_AreaItem"));
        mapping->SetIsControl(true);
        mapping->SetControllableClassIdentifiers(NString(QStringLiteral("lighting")));
        module->ClassMappings().Add(mapping);
        fixture.Objects().Save(module);
    }
};
