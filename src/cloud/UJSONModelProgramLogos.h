// The logos of a program, each for one utility name: the form of a program's logo list and of the
// associations file in the logos folder.
#pragma once

#include "model/json/JsonModel.h"

struct JSONProgramLogo {
    QString utilityName;
    QString logoFilename;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("utilityName", &JSONProgramLogo::utilityName),
                          jsonmodel::Field("logoFilename", &JSONProgramLogo::logoFilename));
    }
};

struct JSONProgramLogos {
    OwnedList<JSONProgramLogo> items;

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("items", &JSONProgramLogos::items)); }
};
