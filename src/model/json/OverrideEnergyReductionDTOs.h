// JSON models of the control energy-reduction overrides of a transformation group.
#pragma once

#include "model/json/JsonModel.h"

struct OverrideEnergyReduction : jsonmodel::KeepsUnreadValues {
    QString tag;
    double value = 0;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("tag", &OverrideEnergyReduction::tag),
                          jsonmodel::Field("value", &OverrideEnergyReduction::value));
    }
};

struct OverrideEnergyReductions : jsonmodel::KeepsUnreadValues {
    OwnedList<OverrideEnergyReduction> overrides;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("overrides", &OverrideEnergyReductions::overrides));
    }
};
