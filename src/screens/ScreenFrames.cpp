#include "screens/ScreenFrames.h"

#include "screens/start/Home.h"

TScreenFrames ProgramScreenFrames()
{
    TScreenFrames frames;
    frames[TViewEnum::Home] = [](QWidget* parent) { return new THome(parent); };
    return frames;
}
