// Item class mappings for the benchmarks: one module of classes, installed once per program.
#pragma once

#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"

#include <utility>
#include <vector>

// Installs a module with one class per identifier, each mapping the named properties to columns.
// Only the first call of a program installs; later calls keep the classes already there.
inline void InstallBenchClasses(const std::vector<const char*>& classIdentifiers,
                                const std::vector<std::pair<const char*, const char*>>& nameAndColumn)
{
    struct Definitions : IClassMappingDefinitions {
        std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> modules;
        std::vector<std::shared_ptr<TIBF_ValueListMapping>> StoredValueListMappings() override { return {}; }
        std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> StoredClassMappingModules() override { return modules; }
    };
    static Definitions definitions;
    if (!definitions.modules.empty())
        return;
    auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
    for (const char* cls : classIdentifiers) {
        auto definition = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
        definition->SetClassIdentifier(QString::fromLatin1(cls));
        for (const auto& [name, column] : nameAndColumn) {
            auto row = TBOBaseObject::Create<TIBF_MappingProperty>();
            row->SetName(QString::fromLatin1(name));
            row->SetColumnName(QString::fromLatin1(column));
            definition->Properties().Add(row);
        }
        module->ClassMappings().Add(definition);
    }
    definitions.modules.push_back(module);
    InstallClassMappingDefinitions(&definitions);
    ValueListClassMappings().Initialize();
    AreaItemClassMappings().Initialize();
}
