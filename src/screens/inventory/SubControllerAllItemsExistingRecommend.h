// The recommendations-for dialog of an existing item of the All-Items list: the replacements the
// file has chosen for every area where the item occurs, which the user can remove, and candidates
// from the measures, the templates and the catalogue, which the user can add. Done (or a click
// beside the dialog) applies the choices to the measures; nothing changes before. A done file's
// choices are only looked at: a Delete or Replace tap shows the edit door's refusal.
#pragma once

#include "app/ItemLookup.h"
#include "screens/common/SubControllerBase.h"
#include "screens/inventory/AddItemsViewModels.h"
#include "screens/inventory/ReplacementCandidates.h"

#include <QTimer>
#include <memory>
#include <vector>

class QLineEdit;
class TFOListView;
class TFOListViewItem;
class TFundingSourceHelper;
class TMeasuresEngine;
struct TExistingAndRecommendedDTO;

struct TSubControllerAllItemsExistingRecommendDTO {
    std::shared_ptr<TExistingAndRecommendedDTO> existingItem;
    TMeasuresEngine* measureEngine = nullptr;
};

class TSubControllerAllItemsExistingRecommend : public TSubControllerBase {
    Q_OBJECT
public:
    explicit TSubControllerAllItemsExistingRecommend(QObject* owner);
    ~TSubControllerAllItemsExistingRecommend() override;

    TSubControllerAllItemsExistingRecommendDTO dto;

    TFOListView* lvOptions = nullptr;
    QLineEdit* edtSearch = nullptr;
    TFOListView* lvItems = nullptr;

    void RefreshChosenList();
    void RefreshSearchList();
    void BuildCandidates();
    void RefreshAll();
    // A row's Replace (candidates and catalogue) and Delete (chosen list).
    void DoAddClick(TFOListViewItem& row, const QString& buttonName);
    void DoDeleteClick(TFOListViewItem& row, const QString& buttonName);
    const std::vector<TSCRecommendedItem>& RecommendedItems() const { return recommendedItems; }
    const QString& ClassName() const { return aiClassName; }
    static constexpr int kDeferMs = 10;
    static constexpr int kTypingPauseMs = 200;

protected:
    void FillView() override;
    bool Accept() override;

private:
    void RemoveReplacement(int similarityIndex);

    QTimer deferTimer;
    QTimer typingPause;
    TItemLookup addItemSearchLookup;
    TReplacementRows candidates;
    std::vector<TSCRecommendedItem> recommendedItems;
    QString aiClassName;
    std::unique_ptr<TFundingSourceHelper> fundingSourceHelper;
};
