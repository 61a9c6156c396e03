// Shared set-up of the proposal tests: stored class mappings for items, client and building
// information, lookup tables of one program, and recorders of trace texts and user messages.
#pragma once

#include "app/MessageService.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "model/json/ProposalDTOs.h"
#include "platform/core/Trace.h"
#include "proposal/EngineProgramCaches.h"
#include "proposal/ExpressionEngine.h"

#include <gtest/gtest.h>

namespace prop {

// Both getters return their vector by value, so a caller holds its own list but shares the mapping
// objects in it. A class added to an existing module is reachable through that shared module,
// while a newly created module appears only in a later call.
struct StoredDefinitions : IClassMappingDefinitions {
    std::vector<std::shared_ptr<TIBF_ValueListMapping>> valueLists;
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> modules;
    std::vector<std::shared_ptr<TIBF_ValueListMapping>> StoredValueListMappings() override { return valueLists; }
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> StoredClassMappingModules() override { return modules; }
};

struct RecordedMessages : IMessageService {
    QStringList shown;
    void ShowMessage(const QString& text) override { shown << text; }
    // The callback runs before Confirm returns and always gets false, so code under test takes the
    // declined path at once. The question is not recorded in shown, which holds ShowMessage texts
    // only.
    void Confirm(const QString&, std::function<void(bool)> answered, TDefaultAnswer) override { answered(false); }
};

// Tree builders: Node("+", Lit("1"), Var("Area.Width")), Sub(Node(...)).
inline std::unique_ptr<Operand> OperandOf(const QString& type)
{
    // The type text says which one of the literal, variable or expression fields carries the
    // value. The builders below fill just that field and leave the others at their defaults.
    auto operand = std::make_unique<Operand>();
    operand->_type = type;
    return operand;
}
inline std::unique_ptr<Operand> Lit(const QString& literal)
{
    auto operand = OperandOf(QStringLiteral("literal"));
    operand->_literal = literal;
    return operand;
}
inline std::unique_ptr<Operand> Var(const QString& name)
{
    auto operand = OperandOf(QStringLiteral("variable"));
    operand->_variable = name;
    return operand;
}
inline std::unique_ptr<Operand> Sub(std::unique_ptr<Expression> node)
{
    // The operand takes ownership of the subtree, so nested calls build one tree with a single
    // owner at its root.
    auto operand = OperandOf(QStringLiteral("expression"));
    operand->_expression = std::move(node);
    return operand;
}
// Operands left out are null pointers: Node("+", Lit("1"), Lit("1")) leaves the third one empty,
// and Node("+") leaves all three empty.
inline std::unique_ptr<Expression> Node(const QString& op, std::unique_ptr<Operand> a = {}, std::unique_ptr<Operand> b = {},
                                        std::unique_ptr<Operand> c = {})
{
    auto node = std::make_unique<Expression>();
    node->_operator = op;
    node->_operand1 = std::move(a);
    node->_operand2 = std::move(b);
    node->_operand3 = std::move(c);
    return node;
}

// One mapped property row: name, entity column, declared data type.
struct Row {
    QString name, column, dataType;
};

// SetUp hands out the addresses of this object's own members, so TearDown has to withdraw them
// before the object is destroyed. A derived fixture that overrides SetUp must call this one first,
// because adding classes and initialising the mappings rely on the installed definitions.
class ProposalTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InstallClassMappingDefinitions(&stored);
        InstallMessageService(&messages);
        InstallEngineProgramCaches(&caches);
        // The sink captures this and writes to traced, so it must not outlive the fixture.
        trace::SetSink([this](const QString& text) { traced << text; });
    }
    void TearDown() override
    {
        // The sink goes first, so nothing that is traced during the remaining steps lands in
        // traced.
        trace::SetSink({});
        InstallEngineProgramCaches(nullptr);
        InstallMessageService(nullptr);
        InstallClassMappingDefinitions(nullptr);
        // The mappings are reached through free functions and live on after the fixture.
        // Initialising them once more, with no definitions installed, keeps the classes of this
        // test from carrying over into the next.
        Initialize();
    }

    static void Initialize()
    {
        ValueListClassMappings().Initialize();
        AreaItemClassMappings().Initialize();
    }

    // Adds to the stored definitions only. The caller has to run Initialize after its last
    // AddClass, as AddStandardClasses does.
    void AddClass(const QString& identifier, const NString& targetType, const std::vector<Row>& rows)
    {
        // The first call creates the one module "Tests", and later calls append their class to it.
        if (stored.modules.empty()) {
            stored.modules.push_back(TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>());
            stored.modules.back()->SetMappingModule(QStringLiteral("Tests"));
        }
        auto definition = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
        definition->SetClassIdentifier(identifier);
        definition->SetTargetType(targetType);
        for (const Row& r : rows) {
            auto row = TBOBaseObject::Create<TIBF_MappingProperty>();
            row->SetName(r.name);
            row->SetColumnName(r.column);
            row->SetDataType(r.dataType);
            definition->Properties().Add(row);
        }
        stored.modules.back()->ClassMappings().Add(definition);
    }

    // A lamp class over item slots and named properties, and classes for client and building info.
    void AddStandardClasses()
    {
        // Columns F1 and S100_1 are the slots that Lamp() fills through SetF(1, ...) and
        // SetS100_(1, ...), so Lamp(40, "a") reads as Wattage 40 and Label "a". Changing a column
        // here without changing the builder would break conditions on that property.
        AddClass(QStringLiteral("Lamp"), NString(),
                 {{"Wattage", "F1", ""},
                  {"Label", "S100_1", ""},
                  {"On", "B1", ""},
                  {"Count", "I1", ""},
                  {"Title", "Name", "string"},
                  {"Identify", "NeedsIdentification", ""},
                  {"Result", "S100_2", ""},
                  {"Code", "S100_3", ""},
                  {"Installed", "LastModifiedDate", ""}});
        // Size reads slot F1 of the client, which MakeFile sets to 7.5. Here F1 belongs to the
        // client information and has nothing to do with a lamp's Wattage.
        AddClass(QStringLiteral("Client"), QStringLiteral("IBF_ClientInfo"), {{"Company", "Company", ""}, {"Size", "F1", ""}});
        AddClass(QStringLiteral("Building"), QStringLiteral("IBF_BuildingInfo"), {{"Kind", "BuildingType", ""}});
        Initialize();
    }

    static std::shared_ptr<TIBF_AreaItem> Lamp(double wattage, const QString& label = QString())
    {
        auto item = TBOBaseObject::Create<TIBF_AreaItem>();
        item->SetClassIdentifier(QStringLiteral("Lamp"));
        item->SetF(1, NDouble(wattage));
        // An empty label leaves the slot unset instead of storing an empty text.
        if (!label.isEmpty())
            item->SetS100_(1, NString(label));
        return item;
    }

    // A file with a program, client and building information and one area with the given items.
    std::shared_ptr<TIBF_File> MakeFile(const std::vector<std::shared_ptr<TIBF_AreaItem>>& items = {})
    {
        auto file = TBOBaseObject::Create<TIBF_File>();
        // Kept in a member because SetLookupTables changes it later. A second MakeFile call
        // replaces it, and the lookup tables then go to the newer program.
        program = TBOBaseObject::Create<TIBF_Program>();
        program->SetID(QUuid::createUuid());
        file->Set_Program(program);
        auto client = TBOBaseObject::Create<TIBF_ClientInfo>();
        client->SetClassIdentifier(NString(QStringLiteral("Client")));
        client->SetCompany(QStringLiteral("Acme"));
        client->SetZip(QStringLiteral("12345"));
        client->SetF(1, NDouble(7.5));
        file->SetClientInfo(client);
        auto building = TBOBaseObject::Create<TIBF_BuildingInfo>();
        building->SetClassIdentifier(NString(QStringLiteral("Building")));
        building->SetBuildingType(QStringLiteral("Office"));
        file->SetBuildingInfo(building);
        auto area = TBOBaseObject::Create<TIBF_Area>();
        area->SetID(QUuid::createUuid());
        area->SetName(QStringLiteral("Hall"));
        area->SetWidth(NDouble(10));
        area->SetDepth(NDouble(12.5));
        file->Areas().Add(area);
        for (const auto& item : items) {
            // An ID that a test has already chosen is kept; only items without one get a random
            // ID.
            if (item->ID().isNull())
                item->SetID(QUuid::createUuid());
            area->AreaItems().Add(item);
        }
        return file;
    }

    // Gives the program of MakeFile these lookup tables (a lookup-table document), through the caches.
    void SetLookupTables(const QString& document)
    {
        // MakeFile must have run before, since program is null until then. An empty document is
        // stored as a default NString, and the caches are loaded after the change so that they
        // take in the new text.
        program->SetProgramLookupTables(document.isEmpty() ? NString() : NString(document));
        caches.Load({program});
    }

    StoredDefinitions stored;
    RecordedMessages messages;
    TProgramCaches caches;
    QStringList traced;
    std::shared_ptr<TIBF_Program> program;
};

}
