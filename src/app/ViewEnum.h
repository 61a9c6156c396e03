// The screens of the application, in the order the navigation numbers them.
#pragma once

#include <QString>
#include <array>

enum class TViewEnum {
    None,
    Welcome,
    Home,
    Account,
    CaseData,
    ClientInfo,
    MeasuresAndNotes,
    NotePhoto,
    CaseComplete,
    Synchronize,
    OperatingSchedules,
    NewOperatingSchedule,
    ViewEditOperatingSchedule,
    PhotoDevice,
    NewFileWithProgram,
    NewTieredCost,
    ViewEditTieredCost,
    BuildingInfo,
    Attachments,
    PopOverrideControlEnergyReduction,
    PopMeasureInfo,
    ListViewDisplay,
    EditProposalNew,
    Drawings,
};

// The view's name as declared ("Welcome", "PopMeasureInfo", ...).
QString ViewName(TViewEnum view);
// The view's ordinal number (None is 0).
inline int ViewNumber(TViewEnum view) { return static_cast<int>(view); }
