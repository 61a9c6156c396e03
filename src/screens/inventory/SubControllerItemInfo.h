// The item info panel: one existing item of the current file in the generated editor with its text
// notes. Done (also a click beside the panel; there is no Cancel) stores the item and, when its
// identity hash changed, carries the change to its copies in the other areas, to their notes and to
// the measures that refer to the old hash.
#pragma once

#include "model/json/AreaItemNotes.h"
#include "screens/common/SubControllerBase.h"

#include <QString>
#include <memory>
#include <vector>

class QPlainTextEdit;
class QComboBox;
class QWidget;
class TCorvaneButton;
class TDefaultViewController;
class TIBF_AreaItem;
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
    TMeasuresEngine* measureEngine = nullptr;  // borrowed
    bool isAllowRecommendation = false;
    bool isForceShowRecommendation = false;
    bool isReadOnly = false;
};

class TSubControllerItemInfo final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerItemInfoDTO;
    explicit TSubControllerItemInfo(QObject* owner);
    ~TSubControllerItemInfo() override;

    DTO dto;

    static const QString kDuplicateMessage;
    static const QString kAllAreasQuestion;

    const std::shared_ptr<TIBF_AreaItem>& Item() const { return areaItemObject; }
    const std::vector<std::shared_ptr<TIBF_AreaItem>>& AffectedItems() const { return affectedItems; }
    QString OriginalHash() const { return originalHash; }
    bool IsWritingNote() const { return writingNote; }
    TDefaultViewController* Editor() const { return generatedViewController.get(); }

    QComboBox* cbInventory = nullptr;
    QWidget* layoutGeneratedContent = nullptr;
    QWidget* rectNotesBackground = nullptr;
    QPlainTextEdit* memNote = nullptr;
    TCorvaneButton* btnAddNote = nullptr;
    TCorvaneButton* btnRecommendations = nullptr;

protected:
    void FillView() override;
    bool Accept() override;

private:
    void FindItem();
    void ShowNotes();
    void DoAddNote();
    void DoFinishNote();
    bool HasSameItemInArea() const;
    // The hash change carried to the copies: `copies` take the edited item's identity.
    void ApplyTo(const std::vector<std::shared_ptr<TIBF_AreaItem>>& copies, bool allTransformations);
    void FinishDone();

    std::unique_ptr<TDefaultViewController> generatedViewController;
    std::shared_ptr<TIBF_AreaItem> areaItemObject;
    std::vector<std::shared_ptr<TIBF_AreaItem>> affectedItems;
    QString originalHash;
    TAreaItemNoteHelper noteHelper;
    bool writingNote = false;
    // Set when the all-areas question has been answered and Done may finish.
    bool answered = false;
    bool insideAccept = false;
    bool questionOpen = false;
};
