// Class mappings for tests in which the class "Sensor" is a control while the object lives.
#pragma once

#include "model/ClassMappingHelpers.h"
#include "model/Entities.h"

#include <memory>
#include <vector>

// Makes "Sensor" a control class for as long as an instance lives. The constructor builds one
// module with one mapping, registers the object as the source of definitions and rebuilds the item
// mappings; the destructor unregisters it and rebuilds again, so later tests do not see the
// mapping.
struct SensorsAreControls final : IClassMappingDefinitions {
    SensorsAreControls()
    {
        auto module = TBOBaseObject::Create<TIBF_AreaItemClassMappingModule>();
        module->SetMappingModule(QStringLiteral("Controls"));
        auto mapping = TBOBaseObject::Create<TIBF_AreaItemClassMapping>();
        mapping->SetClassIdentifier(QStringLiteral("Sensor"));
        mapping->SetIsControl(true);
        module->ClassMappings().Add(mapping);
        modules.push_back(module);
        // The module is already in the vector here, so a rebuild that asks for the stored modules
        // finds it.
        InstallClassMappingDefinitions(this);
        AreaItemClassMappings().Initialize();
    }
    ~SensorsAreControls() override
    {
        InstallClassMappingDefinitions(nullptr);
        AreaItemClassMappings().Initialize();
    }
    std::vector<std::shared_ptr<TIBF_ValueListMapping>> StoredValueListMappings() override { return {}; }
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> StoredClassMappingModules() override { return modules; }
    std::vector<std::shared_ptr<TIBF_AreaItemClassMappingModule>> modules;
};
