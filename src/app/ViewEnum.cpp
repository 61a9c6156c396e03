/*
 * Turns a screen's enum value into its name by indexing a fixed table.
 */
#include "app/ViewEnum.h"

QString ViewName(TViewEnum view)
{
    // The ordinal is the index, so a new enum member needs its name at the same position; at()
    // throws past the end.
    static const std::array<const char*, 24> names = {
        "None", "Welcome", "Home", "Account", "CaseData", "ClientInfo", "MeasuresAndNotes", "NotePhoto",
        "CaseComplete", "Synchronize", "OperatingSchedules", "NewOperatingSchedule",
        "ViewEditOperatingSchedule", "PhotoDevice", "NewFileWithProgram", "NewTieredCost",
        "ViewEditTieredCost", "BuildingInfo", "Attachments", "PopOverrideControlEnergyReduction",
        "PopMeasureInfo", "ListViewDisplay", "EditProposalNew", "Drawings",
    };
    return QString::fromLatin1(names.at(size_t(ViewNumber(view))));
}
