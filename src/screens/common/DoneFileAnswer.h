// How a screen answers a tap that would change a case file the edit door no longer changes (a file
// marked as done): the control keeps its look and the tap shows the door's refusal, before anything
// opens or changes. Controls a screen draws disabled on such a file need no answer.
#pragma once

// True when the open case file may no longer be changed; the door's refusal has then been shown.
bool RefuseChangeOfDoneFile();
