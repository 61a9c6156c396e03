// The item info panel: one existing item of the current file in the generated editor with its text
// notes and, where the opener allows it, the "Replace" list of replacements for the item. Done
// (also a click beside the panel; there is no Cancel) stores the item and, when its identity hash
// changed, carries the change to its copies in the other areas, to their notes and to the measures
// that refer to the old hash. Choosing a replacement writes it into the measures and then runs Done.
#pragma once

#include "model/json/AreaItemNotes.h"
#include "screens/common/SubControllerBase.h"

#include <QString>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QComboBox;
class QScrollArea;
class QWidget;
class TCorvaneButton;
class TDefaultViewController;
class TFOListView;
class TFOListViewItem;
class TIBF_AreaItem;
class TItemReplacementList;
class TMeasuresEngine;
struct TAreaItemWithOptions;

struct TSubControllerItemInfoDTO {
    // The item with its area and its hash as the opener saw it; null when the item is given by
    // hash and areas.
    const TAreaItemWithOptions* aiWithOptions = nullptr;
    QString areaItemHash;
    // Compare ids of the areas the item occurs in; the first is the item's own area without
    // aiWithOptions, and they limit the measure updates.
    std::vector<QString> areaIDs;
    TMeasuresEngine* measureEngine = nullptr;  // borrowed; the replacement list needs it
    // "Replace" is offered; with isForceShowRecommendation the list is open from the start instead.
    bool isAllowRecommendation = false;
    bool isForceShowRecommendation = false;
    bool isReadOnly = false;
};

// The panel's own controls. They stay with the kept frame from one panel to the next on the same
// screen, each open filling them anew.
struct TItemInfoControls {
    QComboBox* cbInventory = nullptr;
    QScrollArea* VertScrollBox1 = nullptr;
    QWidget* layoutGeneratedContent = nullptr;
    QWidget* rectNotesBackground = nullptr;
    QPlainTextEdit* memNote = nullptr;
    TCorvaneButton* btnAddNote = nullptr;
    TCorvaneButton* btnRecommendations = nullptr;
    QWidget* layRecommendations = nullptr;
};

class TSubControllerItemInfo final : public TSubControllerBase, public TItemInfoControls {
    Q_OBJECT
public:
    using DTO = TSubControllerItemInfoDTO;
    explicit TSubControllerItemInfo(QObject* owner);
    ~TSubControllerItemInfo() override;

    DTO dto;

    static const QString kAllAreasQuestion;

    const std::shared_ptr<TIBF_AreaItem>& Item() const { return areaItemObject; }
    const std::vector<std::shared_ptr<TIBF_AreaItem>>& AffectedItems() const { return affectedItems; }
    QString OriginalHash() const { return originalHash; }
    bool IsWritingNote() const { return writingNote; }
    TDefaultViewController* Editor() const { return generatedViewController.get(); }
    const TItemReplacementList* ReplacementList() const { return replacementList.get(); }
    bool IsSearchPending() const { return typingPause.isActive(); }

    // "Replace": shows the replacement list for the item as it reads now.
    void DoShowRecommendations();
    // Redraws the list for the search text (the table is rebuilt first after an edit of the item).
    void FillRecommendationList();
    // A row's Replace writes the replacement into the measures and closes the panel with Done.
    void DoRecommendationButtonClick(TFOListViewItem& row, const QString& buttonName);
    static constexpr int kTypingPauseMs = 200;

    QLineEdit* edtSearch = nullptr;  // with lvItems, made when the list is first shown in this panel
    TFOListView* lvItems = nullptr;

protected:
    void FillView() override;
    bool Accept() override;

private:
    // The editor area and the notes box in view->content.
    void BuildControls();
    // The controls and the editor an earlier panel left, as a new panel has them: no replacement
    // list, no note being written (the editor, refilled or made anew, starts at its top).
    void TakeKeptControls();
    void FindItem();
    void ShowNotes();
    void DoAddNote();
    void DoFinishNote();
    // The (area compare id, count) targets a chosen replacement gets.
    std::vector<std::pair<QString, int>> ReplacementTargets() const;
    // The item and the notes stored through the edit door in one save, a new identity carried with
    // them: `copies` take it, the notes and the measures follow (the opener's engine moves the
    // measures). A refusal is shown; whether it was stored.
    bool Store(const std::vector<std::shared_ptr<TIBF_AreaItem>>& copies);
    void FinishDone();
    // The search box and the list in layRecommendations.
    void BuildRecommendationList();

    std::unique_ptr<TDefaultViewController> generatedViewController;
    std::shared_ptr<TIBF_AreaItem> areaItemObject;
    // The copies a rename reaches unless the answer is Yes for all areas: one per listed area when
    // the item is given by hash and areas; none when the panel was opened for one area's row.
    std::vector<std::shared_ptr<TIBF_AreaItem>> affectedItems;
    QString originalHash;
    TAreaItemNoteHelper noteHelper;
    std::unique_ptr<TItemReplacementList> replacementList;
    QString aiClassName;
    // Typing in the search box and editing the item redraw the list once the user pauses.
    QTimer typingPause;
    bool rebuildPending = false;
    bool writingNote = false;
    // Set when the all-areas question has been answered and Done may finish.
    bool answered = false;
    bool insideAccept = false;
    bool questionOpen = false;
};
