// How a screen answers a tap that would change a case file the edit door no longer changes (a file
// marked as done): the tap shows the door's refusal before anything opens or changes. A control
// that keeps its look asks the door as its tap begins; a control drawn disabled on such a file
// answers its taps through an answer put on it once.
#pragma once

class QWidget;

// True while the door would take a change of the open case file.
bool OpenFileMayChange();

// True when the open case file may no longer be changed; the door's refusal has then been shown.
bool RefuseChangeOfDoneFile();

// While the open file may not be changed, a tap on an input control in `area` (the area itself,
// or a field, list, box or button under it) shows the door's refusal and reaches no control; other
// taps, and scrolling, pass. Asked at every tap: the same widgets serve changeable files.
void AnswerTapsOnDoneFile(QWidget* area);

// The control drawn enabled only while the open file may change (and `otherwise` holds), its taps
// (and those of the buttons it holds) answered on a file that may not.
void EnableWhileFileMayChange(QWidget* control, bool otherwise = true);
