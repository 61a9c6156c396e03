#include "screens/ScreenFrames.h"

#include "screens/inventory/ListViewDisplay.h"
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
        {TViewEnum::ListViewDisplay, FrameOf<TListViewDisplay>()},
    };
}
