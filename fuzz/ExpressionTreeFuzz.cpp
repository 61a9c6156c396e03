// libFuzzer target: an expression tree or an expression block read from JSON must give a read
// error or a result: no crash, no other exception, no sanitizer report, no hang, however deep,
// broken or hostile the text.
#include "app/ProgramCaches.h"
#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"
#include "model/json/JsonModel.h"
#include "model/json/ProposalDTOs.h"
#include "proposal/EngineProgramCaches.h"
#include "proposal/ExpressionEngine.h"
#include "proposal/ExpressionJson.h"


namespace {

struct Definitions : IClassMappingDefinitions {
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> modules;
    std::vector<std::shared_ptr<TIBF_ValueListMapping>> StoredValueListMappings() override { return {}; }
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> StoredClassMappingModules() override { return modules; }
};

Definitions definitions;
TProgramCaches caches;
std::shared_ptr<TIBF_File> file;

// A class "Lamp" whose properties have each kind of data type, so block results reach every conversion.
void AddLampClass()
{
    auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
    module->SetMappingModule(QStringLiteral("Fuzz"));
    auto definition = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
    definition->SetClassIdentifier(QStringLiteral("Lamp"));
    const std::pair<const char*, const char*> rows[] = {
        {"Wattage", "F1"}, {"Label", "S100_1"}, {"On", "B1"}, {"Count", "I1"},
        {"Title", "Name"}, {"Identify", "NeedsIdentification"}, {"Modified", "LastModifiedDate"}};
    for (const auto& [name, column] : rows) {
        auto row = TBOBaseObject::Create<TIBF_MappingProperty>();
        row->SetName(QString::fromLatin1(name));
        row->SetColumnName(QString::fromLatin1(column));
        definition->Properties().Add(row);
    }
    module->ClassMappings().Add(definition);
    definitions.modules.push_back(module);
}

std::shared_ptr<TIBF_AreaItem> NewLamp()
{
    auto item = TBOBaseObject::Create<TIBF_AreaItem>();
    item->SetClassIdentifier(QStringLiteral("Lamp"));
    item->SetF(1, NDouble(40));
    item->SetS100_(1, NString(QStringLiteral("LED")));
    item->SetB(1, NBool(true));
    return item;
}

}

// The harness has no application object: every engine reads these caches.
void InstallEngineProgramCaches(const TProgramCaches*) {}
const TProgramCaches* EngineProgramCaches()
{
    return &caches;
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    RegisterModelClasses();
    AddLampClass();
    InstallClassMappingDefinitions(&definitions);
    ValueListClassMappings().Initialize();
    AreaItemClassMappings().Initialize();
    file = TBOBaseObject::Create<TIBF_File>();
    auto program = TBOBaseObject::Create<TIBF_Program>();
    program->SetID(QUuid::createUuid());
    program->SetProgramLookupTables(NString(QStringLiteral(
        R"({"simpleTables":[{"name":"Rates","items":[{"key":"a","value":"1.5"}]}],)"
        R"("dualTables":[{"name":"Seasons","items":[{"keyPrimary":"A","keySecondary":"b","value":"x"}]}]})")));
    caches.Load({program});
    file->Set_Program(program);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    auto area = TBOBaseObject::Create<TIBF_Area>();
    area->SetName(QStringLiteral("Hall"));
    area->SetWidth(NDouble(10));
    auto item = NewLamp();
    TExpressionEngine engine;
    engine.SetupFileData(file.get());
    try {
        const auto tree = expressionjson::ReadExpression(text);
        TExpressionEngine::ResultToString(engine.CalculateExpressionLocalData(tree.get(), area.get(), item.get()));
        TExpressionEngine::ExpressionToString(tree.get());
    } catch (const jsonmodel::JsonModelError&) {
    }
    try {
        const auto block = expressionjson::ReadExpressions(text);
        TModifiedProperties written;
        engine.CalculateExpressions(*block, file.get(), nullptr, item.get(), NewLamp().get(), written);
    } catch (const jsonmodel::JsonModelError&) {
    } catch (const std::invalid_argument&) {
        // A value that cannot be converted into its property ends the block, as the hooks expect.
    }
    return 0;
}
