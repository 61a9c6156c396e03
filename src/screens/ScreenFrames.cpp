#include "screens/ScreenFrames.h"

#include "screens/clientbuilding/BuildingInfo.h"
#include "screens/clientbuilding/ClientInfo.h"
#include "screens/start/Home.h"
#include "screens/start/ViewSynchronize.h"
#include "screens/start/ViewWelcome.h"

namespace {
template <class Frame>
TScreenFrameFactory FrameOf()
{
    return [](QWidget* parent) -> QWidget* { return new Frame(parent); };
}
}

TScreenFrames ScreenFrames()
{
    return {
        {TViewEnum::Welcome, FrameOf<TWelcome>()},
        {TViewEnum::Home, FrameOf<THome>()},
        {TViewEnum::Synchronize, FrameOf<TSynchronize>()},
        {TViewEnum::ClientInfo, FrameOf<TClientInfo>()},
        {TViewEnum::BuildingInfo, FrameOf<TBuildingInfo>()},
    };
}
