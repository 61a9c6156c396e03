/*
 * Maps each listed view to a function that builds its frame widget, and names the views that are
 * needed first. FrameOf turns a frame class into such a function, ScreenFrames collects the
 * functions into one table, and StartScreens picks two of the table's views. Returning the table
 * builds no widget: a frame's constructor, with whatever it registers or connects, runs when its
 * factory is called.
 */
#include "screens/ScreenFrames.h"

#include "screens/account/Account.h"
#include "screens/documents/Attachments.h"
#include "screens/drawings/Drawings.h"
#include "screens/notes/NotePhoto.h"
#include "screens/notes/MeasuresAndNotes.h"
#include "screens/notes/PhotoDevice.h"
#include "screens/inventory/ListViewDisplay.h"
#include "screens/inventory/PopMeasureInfo.h"
#include "screens/inventory/PopOverrideControlEnergyReduction.h"
#include "screens/clientbuilding/BuildingInfo.h"
#include "screens/clientbuilding/ClientInfo.h"
#include "screens/casefile/CaseComplete.h"
#include "screens/casefile/CaseData.h"
#include "screens/start/Home.h"
#include "screens/start/Synchronize.h"
#include "screens/start/Welcome.h"
#include "screens/schedules/NewOperatingSchedule.h"
#include "screens/schedules/OperatingSchedulesScreen.h"
#include "screens/schedules/ViewEditOperatingSchedule.h"
#include "screens/schedules/NewTieredCost.h"
#include "screens/schedules/ViewEditTieredCost.h"
#include "screens/newfile/NewFileWithProgram.h"
#include "screens/proposals/ProposalViewNew.h"

namespace {
// Frame must derive from QWidget and have a constructor that accepts the parent pointer; a class
// that lacks either fails to compile at its row in the table.
template <class Frame>
TScreenFrameFactory FrameOf()
{
    // Nothing is captured, so each call makes a new frame, which Qt deletes with its parent when
    // one is given. The written return type gives the lambdas of all frame classes the same
    // signature.
    return [](QWidget* parent) -> QWidget* { return new Frame(parent); };
}
}

// A further screen needs its header included above and a row here.
TScreenFrames ScreenFrames()
{
    return {
        {TViewEnum::Welcome, FrameOf<TWelcome>()},
        {TViewEnum::Home, FrameOf<THome>()},
        {TViewEnum::Synchronize, FrameOf<TSynchronize>()},
        {TViewEnum::Account, FrameOf<TAccount>()},
        {TViewEnum::MeasuresAndNotes, FrameOf<TMeasuresAndNotes>()},
        {TViewEnum::NotePhoto, FrameOf<TNotePhoto>()},
        {TViewEnum::PhotoDevice, FrameOf<TPhotoDevice>()},
        {TViewEnum::OperatingSchedules, FrameOf<TOperatingSchedulesScreen>()},
        {TViewEnum::NewOperatingSchedule, FrameOf<TNewOperatingSchedule>()},
        {TViewEnum::ViewEditOperatingSchedule, FrameOf<TViewEditOperatingSchedule>()},
        {TViewEnum::NewTieredCost, FrameOf<TNewTieredCost>()},
        {TViewEnum::ViewEditTieredCost, FrameOf<TViewEditTieredCost>()},
        {TViewEnum::NewFileWithProgram, FrameOf<TNewFileWithProgram>()},
        {TViewEnum::ListViewDisplay, FrameOf<TListViewDisplay>()},
        {TViewEnum::PopOverrideControlEnergyReduction, FrameOf<TPopOverrideControlEnergyReduction>()},
        {TViewEnum::PopMeasureInfo, FrameOf<TPopMeasureInfo>()},
        {TViewEnum::ClientInfo, FrameOf<TClientInfo>()},
        {TViewEnum::BuildingInfo, FrameOf<TBuildingInfo>()},
        {TViewEnum::CaseData, FrameOf<TCaseData>()},
        {TViewEnum::CaseComplete, FrameOf<TCaseComplete>()},
        {TViewEnum::Attachments, FrameOf<TAttachments>()},
        {TViewEnum::Drawings, FrameOf<TDrawings>()},
        {TViewEnum::EditProposalNew, FrameOf<TProposalViewNew>()},
    };
}

// Both views also have a row in ScreenFrames, which supplies their factories.
std::set<TViewEnum> StartScreens()
{
    return {TViewEnum::Welcome, TViewEnum::Home};
}
