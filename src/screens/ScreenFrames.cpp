#include "screens/ScreenFrames.h"

#include "screens/casefile/ViewCaseComplete.h"
#include "screens/casefile/ViewCaseData.h"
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
        {TViewEnum::CaseData, FrameOf<TCaseData>()},
        {TViewEnum::CaseComplete, FrameOf<TCaseComplete>()},
    };
}
