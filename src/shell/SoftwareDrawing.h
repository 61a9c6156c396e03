// The program's screens draw in software: without a graphics context no graphics driver (tens of
// MB, a software one on machines without a graphics card) is loaded into the program.
#pragma once

// Called before the first application object exists.
void DrawScreensInSoftware();
