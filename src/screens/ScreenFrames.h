// The frames of the screens the program shows, by view; views without one get a placeholder.
#pragma once

#include "shell/ViewMain.h"

TScreenFrames ProgramScreenFrames();
