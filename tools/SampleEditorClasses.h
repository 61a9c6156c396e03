// Configurable item classes for trying the generated detail editor without downloaded definitions:
// a lighting fixture as a program would define it (value lists, groups, a schedule, a validator),
// and classes of any number of plain mapped slots. Header-only, shared by the screenshot program
// and the benchmarks.
#pragma once

#include "app/FOApplication.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"

#include <QStringList>
#include <memory>
#include <vector>

namespace sampleeditor {

// Turns short row tables into installed class mappings, and supplies the program and the file an
// editor needs to show an item of such a class. Definitions must be alive while the editor is in
// use, because it is both the source of the mappings and the owner of their entities. The
// fixture's mapping and its program are built from the same table, so the property names in the
// permissions match those in the mapping. A sample item is tied to its mapping only by the class
// identifier, which therefore has to be the same text in both.
struct Row {
    Row(QString name, QString column, QString valueList = {}, bool manualEntries = false, QString displayGroup = {})
        : name(std::move(name)), column(std::move(column)), valueList(std::move(valueList)), manualEntries(manualEntries),
          displayGroup(std::move(displayGroup))
    {
    }
    QString name;
    QString column;
    QString valueList;
    bool manualEntries;
    QString displayGroup;
};

// Holds the stored definitions while installed; installs itself and rebuilds the mappings.
class Definitions : public IClassMappingDefinitions {
public:
    Definitions()
    {
        for (const char* list : {"VL_FixtureType", "VL_LampType", "VL_BallastFactor"}) {
            auto mapping = TBOBaseObject::Create<TIBF_ValueListMapping>();
            mapping->SetClassIdentifier(QString::fromUtf8(list));
            mapping->SetColumnName(QStringLiteral("StringValue"));
            valueLists.push_back(mapping);
        }
        // No mappings are rebuilt at this point; that happens in AddClass, once there is a class
        // to map.
        InstallClassMappingDefinitions(this);
        // The program and the flag are ignored: the answer depends on the list name alone. A name
        // other than the two tested here gets the ballast factors, so a new list needs its own
        // branch.
        InstallValueListLookup([](const TIBF_Program*, const QString& list, bool&) {
            if (list == QLatin1String("VL_FixtureType"))
                return QStringList{"2x4 Troffer", "2x2 Troffer", "High Bay", "Wall Pack", "Downlight", "Strip"};
            if (list == QLatin1String("VL_LampType"))
                return QStringList{"T8", "T5HO", "LED", "Metal Halide", "CFL"};
            return QStringList{"0.77", "0.88", "1.0", "1.18"};
        });
    }
    // The lookup and the definitions are detached first, so the two rebuilds no longer ask this
    // object for its lists while it is being destroyed.
    ~Definitions() override
    {
        InstallValueListLookup({});
        InstallClassMappingDefinitions(nullptr);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
    }

    // Can be called several times: the first call creates the one module, and later classes join
    // it. Each call rebuilds all mappings, so a class is usable as soon as the call returns.
    void AddClass(const QString& identifier, const std::vector<Row>& rows, const QString& displayGroups = {})
    {
        if (modules.empty()) {
            modules.push_back(TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>());
            modules.back()->SetMappingModule(QStringLiteral("Samples"));
        }
        auto definition = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
        definition->SetClassIdentifier(identifier);
        definition->SetDisplayGroups(displayGroups);
        for (const Row& r : rows) {
            auto row = TBOBaseObject::Create<TIBF_MappingProperty>();
            row->SetName(r.name);
            row->SetColumnName(r.column);
            row->SetValueListClassType(r.valueList);
            row->SetAllowManualVLEntries(r.manualEntries);
            row->SetDisplayGroup(r.displayGroup);
            definition->Properties().Add(row);
        }
        // Added only when all its properties are in place, and before the rebuilds, which would
        // otherwise miss the class.
        modules.front()->ClassMappings().Add(definition);
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
    }

    // Returns a copy of the vector, but its pointers share the same entities, so changes made
    // through them reach the stored ones.
    std::vector<std::shared_ptr<TIBF_ValueListMapping>> StoredValueListMappings() override { return valueLists; }
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> StoredClassMappingModules() override { return modules; }

private:
    std::vector<std::shared_ptr<TIBF_ValueListMapping>> valueLists;
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> modules;
};

// The lighting fixture class "LightingFixture" as a program would define it.
inline std::vector<Row> LightingFixtureRows()
{
    // Each entry gives name, slot, value list, manual entries and display group, with trailing
    // parts left to their defaults. The {} and false in the later rows only fill the places before
    // the group. Rows without a group, together with "Controls" and "Notes", make up the editor's
    // three groups.
    return {{"Name", "Name"},
            {"Fixture Type", "S100_1", "VL_FixtureType"},
            {"Lamp Type", "S100_2", "VL_LampType", true},
            {"Lamps per Fixture", "I1"},
            {"Watts per Lamp", "F1"},
            {"Ballast Factor", "F2", "VL_BallastFactor", true},
            {"Dimmable", "B1"},
            {"Operating_Schedule", "Operating_Schedule"},
            {"Occupancy Sensor", "B2", {}, false, "Controls"},
            {"Controlled Circuits", "I2", {}, false, "Controls"},
            {"Mounting Height", "F3", {}, false, "Controls"},
            {"Location Note", "S100_3", {}, false, "Notes"}};
}

inline void AddLightingFixture(Definitions& definitions)
{
    definitions.AddClass(QStringLiteral("LightingFixture"), LightingFixtureRows());
}

// A program that shows every property of that class and requires a positive lamp wattage.
inline std::shared_ptr<TIBF_Program> LightingProgram()
{
    QStringList entries;
    for (const Row& row : LightingFixtureRows()) {
        // The object is left open here, so that the validator can be appended for the one property
        // that has it; the closing brace is added when the entry is stored.
        QString entry = QStringLiteral(R"({"typeName":"LightingFixture","propertyName":"%1")").arg(row.name);
        // Compares with the name in the row table, and the validator's variable repeats it, so
        // renaming that property means changing all three places.
        if (row.name == QLatin1String("Watts per Lamp"))
            entry += QStringLiteral(
                R"(,"validator":{"validateOnExisting":true,"validateOnRecommended":true,"validator":{"_operator":">",)"
                R"("_operand1":{"_type":"variable","_variable":"Watts per Lamp"},"_operand2":{"_type":"literal","_literal":"0"}}})");
        entries << entry + u'}';
    }
    auto program = TBOBaseObject::Create<TIBF_Program>();
    program->SetClassIdentifiers(QStringLiteral(R"({"items":["LightingFixture"]})"));
    // The entries are joined with commas into the JSON array, so there is no trailing comma to
    // break the parsing.
    program->SetModulePermissions(
        QStringLiteral(R"({"moduleNames":["Lighting"],"areaItemTypes":["lightingfixture"],"areaItemProperties":[%1]})")
            .arg(entries.join(u',')));
    return program;
}

// A class of `count` plain mapped slots (texts, numbers, whole numbers, flags in turn), ten to a
// display group.
inline std::vector<Row> PlainSlots(int count)
{
    std::vector<Row> rows;
    // Each kind counts its own slots, so the numbers have no gaps: i = 0 gives S100_1, i = 1 gives
    // F1, i = 4 gives S100_2 and i = 5 gives F2.
    int text = 0, number = 0, whole = 0, flag = 0;
    for (int i = 0; i < count; ++i) {
        QString column;
        switch (i % 4) {
        case 0: column = QStringLiteral("S100_%1").arg(++text); break;
        case 1: column = QStringLiteral("F%1").arg(++number); break;
        case 2: column = QStringLiteral("I%1").arg(++whole); break;
        default: column = QStringLiteral("B%1").arg(++flag); break;
        }
        // The division starts a new group after every ten: i = 9 is "Property 10" in "Group 1",
        // and i = 10 is "Property 11" in "Group 2", in slot I3.
        rows.push_back({QStringLiteral("Property %1").arg(i + 1), column, {}, false, QStringLiteral("Group %1").arg(i / 10 + 1)});
    }
    return rows;
}

// A file with an area and two named operating schedules, and an item of the class in the area.
struct SampleFile {
    explicit SampleFile(const QString& classIdentifier)
    {
        file = TBOBaseObject::Create<TIBF_File>();
        area = TBOBaseObject::Create<TIBF_Area>();
        // File and area are linked from both sides, here and in the next line, as are area and
        // item below, so code can walk the sample in either direction.
        area->Set_File(file);
        file->Areas().Add(area);
        // The second value is a full year of hours, 24 * 365 = 8760.
        for (const auto& [name, hours] : {std::pair{"Office Hours", 2600.0}, std::pair{"24/7", 8760.0}}) {
            auto schedule = TBOBaseObject::Create<TIBF_OperatingSchedule>();
            schedule->SetName(QString::fromUtf8(name));
            schedule->SetHoursPerYear(hours);
            file->Operating_Schedules().Add(schedule);
        }
        item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetClassIdentifier(classIdentifier);
        item->SetArea(area);
        area->AreaItems().Add(item);
    }
    std::shared_ptr<TIBF_File> file;
    std::shared_ptr<TIBF_Area> area;
    std::shared_ptr<TIBF_AreaItem> item;
};

}
