// A stored file with one lighting class the generated editor knows (name, wattage, note), a
// program whose validator wants a wattage above zero and whose library holds a lighting measure
// and a fan measure, and a CFL fixture in three areas with counts of their own; the dialogs of the
// item and measure information open over a shown host widget.
#pragma once

#include "app/AppFixture.h"
#include "app/CaseLookups.h"
#include "app/ScriptedMessageService.h"
#include "components/CorvaneButton.h"
#include "components/DefaultViewController.h"
#include "components/DetailViewLayoutGenerator.h"
#include "model/AreaItem.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "model/Program.h"
#include "proposal/MeasuresEngine.h"
#include "screens/common/SubControllerBase.h"
#include "screens/common/SubViewFrame.h"

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

class InventoryInfoDialogs : public ::testing::Test {
protected:
    InventoryInfoDialogs()
    {
        auto settings = TBOBaseObject::Create<TFOSettings>();
        settings->SetUserID(QStringLiteral("U-7"));
        settings->SetUsername(QStringLiteral("fieldtech"));
        fixture.Objects().Save(settings);
        fixture.Objects().Flush();
        App().StartupObject().ReloadSettings();
        App().StartupObject().CheckAnchorObject();
        DefineLighting();

        program = TBOBaseObject::Create<TIBF_Program>();
        program->SetClassIdentifiers(QStringLiteral(R"({"items":["Lighting"]})"));
        program->SetModulePermissions(QStringLiteral(
            R"({"moduleNames":["m"],"areaItemTypes":["lighting"],"areaItemProperties":[)"
            R"({"typeName":"Lighting","propertyName":"Name"},{"typeName":"Lighting","propertyName":"Note"},)"
            R"({"typeName":"Lighting","propertyName":"Wattage","validator":{"validateOnExisting":true,"validateOnRecommended":true,)"
            R"("validator":{"_operator":">","_operand1":{"_type":"variable","_variable":"Wattage"},)"
            R"("_operand2":{"_type":"literal","_literal":"0"}}}}]})"));
        program->SetMeasureLibrary(NString(QStringLiteral(
            R"({"items":[{"id":"{M-LIGHT}","title":"Relamp","uniqueMeasureCode":"L-1","measureType":"Lighting",)"
            R"("preConditionScope":"Lighting","lifeTimeInYears":7.5},)"
            R"({"id":"{M-FAN}","title":"Fan Upgrade","measureType":"HVAC","preConditionScope":"Fan"}]})")));

        file = TBOBaseObject::Create<TIBF_File>();
        file->Set_Program(program);
        auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
        client->SetCompany(QStringLiteral("Harbor Bakery"));
        client->Set_File(file);
        file->SetClientInfo(client);
        Anchor()->TransferFiles().Add(file);
        App().SetCurrentFile(file);
        App().SetCurrentProgram(program);
        App().permissions.SetPermissionsForProgram(program);
        AddAreasWithCopies();
        App().SaveAnchor();
        App().programCaches.Load({program});  // keyed by the id the store gave the program
        GetOrCreateFileState(*file)->SetIsModified(false);
        host.resize(768, 1024);
        host.show();
    }
    // A file of its own, as the fixture's, made current: its three areas with the CFL copies.
    void StartFileWithCopies()
    {
        file = TBOBaseObject::Create<TIBF_File>();
        file->Set_Program(program);
        Anchor()->TransferFiles().Add(file);
        App().SetCurrentFile(file);
        AddAreasWithCopies();
    }
    // The file's three areas, Kitchen, Sales Floor and Office, each with a copy of the CFL fixture.
    void AddAreasWithCopies()
    {
        areas.clear();
        copies.clear();
        for (const auto& [name, count] : {std::pair{"Kitchen", 12}, std::pair{"Sales Floor", 3}, std::pair{"Office", 5}}) {
            auto area = TBOBaseObject::Create<TIBF_Area>();
            area->SetName(QString::fromUtf8(name));
            area->SetCompareID(QUuid::createUuid());
            area->Set_File(file);
            file->Areas().Add(area);
            areas.push_back(area);
            copies.push_back(AddItem(area, QStringLiteral("CFL Fixture"), count, 13.0));
        }
    }
    ~InventoryInfoDialogs() override
    {
        InstallClassMappingDefinitions(nullptr);
        AreaItemClassMappings().Initialize();
    }

    void DefineLighting()
    {
        auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
        module->SetMappingModule(QStringLiteral("Lighting"));
        auto mapping = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
        mapping->SetClassIdentifier(QStringLiteral("Lighting"));
        // The wattage in a group of its own: the editor has two groups to choose between.
        const struct {
            const char *name, *column, *group;
        } rows[] = {{"Name", "Name", ""}, {"Wattage", "F1", "Electrical"}, {"Note", "S100_1", ""}};
        for (const auto& [name, column, group] : rows) {
            auto property = TBOBaseObject::Create<TIBF_MappingProperty>();
            property->SetName(QString::fromUtf8(name));
            property->SetColumnName(QString::fromUtf8(column));
            property->SetDisplayGroup(QString::fromUtf8(group));
            mapping->Properties().Add(property);
        }
        module->ClassMappings().Add(mapping);
        fixture.Objects().Save(module);
        fixture.Objects().Flush();
        AreaItemClassMappings().Initialize();
        lightingModule = module;
        lightingMapping = mapping;
    }

    std::shared_ptr<TIBF_AreaItem> AddItem(const std::shared_ptr<TIBF_Area>& area, const QString& name, int count, double watts)
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetName(name);
        item->SetClassIdentifier(QStringLiteral("Lighting"));
        item->SetItemCount(NInt(count));
        item->SetF(1, watts);
        item->SetArea(area);
        area->AreaItems().Add(item);
        App().UpdateHash(item.get(), true, false);
        return item;
    }

    TFOApplication& App() { return fixture.App(); }
    std::shared_ptr<TIBF_UserExtension> Anchor()
    {
        return std::dynamic_pointer_cast<TIBF_UserExtension>(App().StartupObject().AnchorObject());
    }
    std::vector<QString> AreaIDs(std::initializer_list<int> indexes)
    {
        std::vector<QString> ids;
        for (int i : indexes)
            ids.push_back(CompareIDText(*areas[size_t(i)]));
        return ids;
    }
    // The generated editor's line of the property; null when it has none.
    static QLineEdit* Line(TDefaultViewController* editor, const QString& property)
    {
        TBOEditorAdapterBinding* binding =
            editor ? editor->LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(property) : nullptr;
        return binding ? qobject_cast<QLineEdit*>(binding->editor) : nullptr;
    }
    // Types into the generated editor's line of the property, as a user does.
    static void Retype(TDefaultViewController* editor, const QString& property, const QString& text)
    {
        QLineEdit* edit = Line(editor, property);
        ASSERT_NE(edit, nullptr) << property.toStdString();
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, text);
    }
    // A click on the grey layer beside the dialog's frame.
    static void ClickBeside(TSubControllerBase& dialog)
    {
        QTest::mouseClick(dialog.background(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    }
    bool FileModified() { return GetOrCreateFileState(*file)->IsModified().GetValueOrDefault(); }

    AppFixture fixture;
    ScriptedMessageService messages;
    QWidget host;
    std::shared_ptr<TIBF_AreaItemClassMappingModule> lightingModule;
    std::shared_ptr<TIBF_AreaItemClassMapping> lightingMapping;
    std::shared_ptr<TIBF_Program> program;
    std::shared_ptr<TIBF_File> file;
    std::vector<std::shared_ptr<TIBF_Area>> areas;
    std::vector<std::shared_ptr<TIBF_AreaItem>> copies;
};
