// The side bar of list screens whose rows are added and removed: Add, Delete, Notes & Measures and
// Clone above the small logo. The screen that embeds it binds (or hides) the buttons.
#pragma once

#include "components/CorvaneButton.h"
#include "shell/Sidebar.h"

class TSideBarAddRemove : public TSidebar {
    Q_OBJECT
public:
    explicit TSideBarAddRemove(QWidget* parent = nullptr);

    TCorvaneImageButton* btnAdd;
    TCorvaneImageButton* btnRemove;
    TCorvaneImageButton* btnNotesAndMeasures;
    TCorvaneImageButton* btnClone;
};
