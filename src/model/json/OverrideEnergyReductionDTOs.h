// JSON models of the control energy-reduction overrides of a transformation group.
#pragma once

#include "model/json/JsonModel.h"

// One reduction, named by its tag.
struct OverrideEnergyReduction {
    QString tag;
    jsonmodel::Lenient<double> value;

    // Pairs each JSON key with its member; code going by this list does not see a member left out
    // of it.
    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("tag", &OverrideEnergyReduction::tag),
                          jsonmodel::Field("value", &OverrideEnergyReduction::value));
    }
};

// The outer object, holding the list under the key overrides.
struct OverrideEnergyReductions {
    OwnedList<OverrideEnergyReduction> overrides;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("overrides", &OverrideEnergyReductions::overrides));
    }
};
