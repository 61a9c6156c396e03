// A lighting class over area-item slots with one mapped property of every editor kind an area item
// can have, a file with an area and an operating schedule, and a host container for the editor.
#pragma once

#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/DefaultViewController.h"
#include "components/DetailViewLayoutGenerator.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"

#include <QWidget>
#include <gtest/gtest.h>

// Takes the place of real message boxes, which would stop a test until someone answered them.
struct RecordedMessages : IMessageService {
    QStringList messages;
    // Kept in the order of arrival, so a test can compare the whole list at once.
    void ShowMessage(const QString& text) override { messages << text; }
    // Answers no at once, before Confirm returns. Neither the question nor the default answer is
    // recorded.
    void Confirm(const QString&, std::function<void(bool)> answered, TDefaultAnswer) override { answered(false); }
};

// One definition row: name, entity column, value list, manual entries, read-only, display group.
struct MappedRow {
    // The defaults let a plain row be written as {"Wattage", "F1"}. Arguments can be left out only
    // from the end, so a row with a display group has to spell out the value list and both flags
    // as well.
    MappedRow(QString name, QString column, QString valueList = {}, bool manualEntries = false, bool readOnly = false,
              QString displayGroup = {})
        : name(std::move(name)), column(std::move(column)), valueList(std::move(valueList)), manualEntries(manualEntries),
          readOnly(readOnly), displayGroup(std::move(displayGroup))
    {
    }
    // The name is what bindings and programs refer to, the column is the entity's property behind
    // it: "Wattage" is stored in F1, which the tests read as F(1). An empty value list means a
    // plain editor.
    QString name, column, valueList;
    bool manualEntries;
    bool readOnly;
    // Left empty, the property goes to the group "General".
    QString displayGroup;
};

// The fixture is itself the source of the stored definitions: the mappings are built from
// valueLists and modules, which it hands out through the two overrides below.
class DetailEditorFixture : public ::testing::Test, public IClassMappingDefinitions {
protected:
    // The order of the rows matters. It gives the order of the lines and so the path of the Enter
    // key, and the last three rows form the "Financial" group, whose height and read-only "Serial"
    // the tests count on.
    static std::vector<MappedRow> LightingRows()
    {
        return {
            {"Name", "Name"},
            {"Needs ID", "NeedsIdentification"},
            {"Wattage", "F1"},
            {"Lamps", "I1"},
            {"Dimmable", "B1"},
            {"Note", "S100_1"},
            {"Operating_Schedule", "Operating_Schedule"},
            {"Lamp Type", "S100_2", "VL_Text", false},
            {"Mount", "S100_3", "VL_Text", true},
            {"Ballast Factor", "F2", "VL_Number", true},
            {"Rows", "I2", "VL_Number", false},
            {"Material Cost", "MaterialCost", {}, false, false, "Financial"},
            {"Serial", "S100_4", {}, false, true, "Financial"},
            {"Spare", "S100_5", "VL_Empty", true, false, "Financial"},
        };
    }

    // The definitions source is installed before DefineClass, which rebuilds the mappings from it.
    // The item comes last because it needs the area.
    void SetUp() override
    {
        InstallMessageService(&messages);
        InstallClassMappingDefinitions(this);
        DefineClass(QStringLiteral("Lighting"), LightingRows());
        InstallValueListLookup([](const TIBF_Program*, const QString& list, bool&) {
            if (list == QLatin1String("VL_Empty"))
                return QStringList();
            // Unsorted on purpose: sorted as text they become 10, 2.5, 9, where sorting by number
            // would start with 2.5. The 2.5 also serves as an entry that an integer column cannot
            // store.
            if (list == QLatin1String("VL_Number"))
                return QStringList{"9", "10", "2.5"};
            // The answer for every other list name. The mixed case shows the sorting: without
            // regard to case it gives fluorescent, Halogen, LED, while a case-sensitive order
            // would start with Halogen.
            return QStringList{"LED", "fluorescent", "Halogen"};
        });
        application = std::make_unique<TFOApplication>();

        file = TBOBaseObject::Create<TIBF_File>();
        area = TBOBaseObject::Create<TIBF_Area>();
        // Both directions are linked by hand. The item knows only its area, and the schedules to
        // choose from are held by the file.
        area->Set_File(file);
        file->Areas().Add(area);
        // The hours differ, so a typed number picks at most one schedule: 4000 is Warehouse, 4001
        // is neither.
        for (const auto& [name, hours] : {std::pair{"Office", 2000.0}, std::pair{"Warehouse", 4000.0}}) {
            auto schedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
            schedule->SetName(QString::fromUtf8(name));
            schedule->SetHoursPerYear(hours);
            file->Operating_Schedules().Add(schedule);
        }
        item = NewItem();
        host = std::make_unique<QWidget>();
        host->resize(600, 400);
    }

    void TearDown() override
    {
        // The widgets go first, while the application, the mappings and the entities they were
        // built on still exist.
        host.reset();
        application.reset();
        InstallValueListLookup({});
        // Has to come before the two rebuilds below. They then run without the fixture's
        // definitions, so the Lighting class does not leak into the next test, and no pointer to
        // the destroyed fixture is left behind.
        InstallClassMappingDefinitions(nullptr);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
        InstallMessageService(nullptr);
    }

    // The item is owned jointly by the caller and the area's list. Its class identifier has to
    // match the one given to DefineClass, or no mapping would be found for it.
    std::shared_ptr<TIBF_AreaItem> NewItem()
    {
        auto made = TBOBaseObject::Create<TIBF_AreaItem>();
        made->SetClassIdentifier(QStringLiteral("Lighting"));
        made->SetArea(area);
        area->AreaItems().Add(made);
        return made;
    }

    // Replaces the stored definitions with one class (and the two value lists) and rebuilds.
    void DefineClass(const QString& identifier, const std::vector<MappedRow>& rows, const QString& displayGroups = {})
    {
        valueLists.clear();
        // Each list name used in a row needs a mapping of its own here, next to the entries that
        // the lookup in SetUp returns for it.
        for (const char* list : {"VL_Text", "VL_Number", "VL_Empty"}) {
            auto mapping = TBOBaseObject::Create<TIBF_ValueListMapping>();
            mapping->SetClassIdentifier(QString::fromUtf8(list));
            mapping->SetColumnName(QStringLiteral("StringValue"));
            valueLists.push_back(mapping);
        }
        auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
        module->SetMappingModule(QStringLiteral("Lighting"));
        auto definition = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
        definition->SetClassIdentifier(identifier);
        // Empty shows all groups, "General" first. A list such as "B,A" shows just those groups,
        // in that order.
        definition->SetDisplayGroups(displayGroups);
        for (const MappedRow& r : rows) {
            auto row = TBOBaseObject::Create<TIBF_MappingProperty>();
            row->SetName(r.name);
            row->SetColumnName(r.column);
            row->SetValueListClassType(r.valueList);
            row->SetAllowManualVLEntries(r.manualEntries);
            row->SetIsReadOnly(r.readOnly);
            row->SetDisplayGroup(r.displayGroup);
            definition->Properties().Add(row);
        }
        module->ClassMappings().Add(definition);
        // Replaces the earlier module, so a test that calls DefineClass again loses the rows from
        // SetUp. It has to do so before Show.
        modules = {module};
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
    }

    // A program restricting the class to the given properties, with validators as JSON texts
    // (empty: none) of the form {"validateOnExisting":..,"validateOnRecommended":..,"validator":{...}}.
    void UseProgram(const std::vector<std::pair<QString, QString>>& properties)
    {
        auto program = TBOBaseObject::Create<TIBF_Program>();
        program->SetClassIdentifiers(QStringLiteral(R"({"items":["Lighting"]})"));
        QStringList entries;
        // An empty validator leaves the key out, so "Name" becomes
        // {"typeName":"Lighting","propertyName":"Name"}. Both texts are filled in by one arg call,
        // so a percent sign inside a validator is not taken for a place marker. Names go in
        // unescaped and must not contain quotes.
        for (const auto& [name, validator] : properties)
            entries << QStringLiteral(R"({"typeName":"Lighting","propertyName":"%1"%2})")
                           .arg(name, validator.isEmpty() ? QString() : QStringLiteral(",\"validator\":") + validator);
        program->SetModulePermissions(
            QStringLiteral(R"({"moduleNames":["m"],"areaItemTypes":["lighting"],"areaItemProperties":[%1]})")
                .arg(entries.join(u',')));
        application->permissions.SetPermissionsForProgram(program);
        // Keeps the program alive as long as the fixture, whatever the permissions hold on to.
        programs.push_back(program);
    }

    // For "Wattage" this builds the rule Wattage > 0, checked on existing items but not on
    // recommended ones. An item without a wattage fails it.
    static QString GreaterThanZero(const QString& variable, bool onExisting = true, bool onRecommended = false)
    {
        return QStringLiteral(R"({"validateOnExisting":%1,"validateOnRecommended":%2,"validator":)"
                              R"({"_operator":">","_operand1":{"_type":"variable","_variable":"%3"},)"
                              R"("_operand2":{"_type":"literal","_literal":"0"}}})")
            .arg(onExisting ? "true" : "false", onRecommended ? "true" : "false", variable);
    }

    // Builds the editor of the object in the host container as a host does.
    void Show(TBOBaseObject* object, bool isForRecommendedItem = false, QComboBox* groups = nullptr)
    {
        // The object has to be set before the view is built, since the lines are generated from
        // it. The caller keeps ownership and must keep the object alive while it is shown.
        controller.SetBusinessObject(object, isForRecommendedItem, nullptr);
        CreateViewInHost(controller, host.get(), groups, false, true);
    }

    // Usable after Show. Gives null for a property without a line, for example one whose group is
    // not listed or that the program leaves out.
    TBOEditorAdapterBinding* Binding(const QString& name)
    {
        return controller.LayoutGenerator().GetBOEditorAdapter()->FindByPropertyName(name);
    }
    template <class Editor>
    Editor* EditorOf(const QString& name)
    {
        // Null has two causes here: the property has no line, or its editor is of another class,
        // as with EditorOf<QCheckBox>("Name").
        TBOEditorAdapterBinding* binding = Binding(name);
        return binding ? qobject_cast<Editor*>(binding->editor) : nullptr;
    }

    // Returned by value: the caller gets its own vector, but shares the mapping objects with the
    // fixture.
    std::vector<std::shared_ptr<TIBF_ValueListMapping>> StoredValueListMappings() override { return valueLists; }
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> StoredClassMappingModules() override { return modules; }

    RecordedMessages messages;
    std::vector<std::shared_ptr<TIBF_ValueListMapping>> valueLists;
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> modules;
    std::vector<std::shared_ptr<TIBF_Program>> programs;
    std::unique_ptr<TFOApplication> application;
    std::shared_ptr<TIBF_File> file;
    std::shared_ptr<TIBF_Area> area;
    std::shared_ptr<TIBF_AreaItem> item;
    std::unique_ptr<QWidget> host;
    // Declared last and so destroyed first, while the item, area and file above are still there.
    TDefaultViewController controller;
};
