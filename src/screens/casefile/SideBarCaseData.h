// The file overview's side bar: marking the file as done (or undoing it), the checklist, the
// material list, drawings, photo notes and text notes, over the small logo with the build label.
#pragma once

#include "components/CorvaneButton.h"
#include "shell/Sidebar.h"

class TSideBarCaseData : public TSidebar {
    Q_OBJECT
public:
    explicit TSideBarCaseData(QWidget* parent = nullptr);

    TCorvaneImageButton* btnCaseComplete;
    TCorvaneImageButton* btnCreateMeasure;
    TCorvaneImageButton* btnCreateProposal;
    TCorvaneImageButton* btnMaterialList;
    TCorvaneImageButton* btnOrphanChecklist;
    TCorvaneImageButton* btnPhotoNotes;
    TCorvaneImageButton* btnNotesAndMeasures;
};
