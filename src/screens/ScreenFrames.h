// The screens the main window shows on its tabs: one frame factory per view. A view without an
// entry here still gets the window's plain frame.
#pragma once

#include "shell/ViewMain.h"

TScreenFrames ScreenFrames();
// The screens the start-up can show first, built with the window; the others wait until the first
// one has been painted.
std::set<TViewEnum> StartScreens();
