// The documents screen's decisions: the current file's documents under the search filter with
// their counts, the dialog a row opens (the PDF viewer or the signing dialog), and removing a
// document with its page files.
#pragma once

#include "app/ItemLookup.h"
#include "app/ViewControllerBaseImpl.h"
#include "model/json/USignableDocuments.h"
#include "screens/common/SubControllerBase.h"

#include <QPointer>
#include <memory>
#include <vector>

class TAttachments;

using TDocumentRow = std::shared_ptr<TSignableDocument>;

// The count label and the message line (empty: hidden).
struct TDocumentCounts {
    QString label;
    QString message;
};
TDocumentCounts DocumentCountTexts(int total, int filtered);

inline const QString kViewDocumentButton = QStringLiteral("ButtonMiddleRight");
inline const QString kRemoveDocumentButton = QStringLiteral("ButtonRight");

class TControllerAttachments final : public TViewControllerBaseImpl {
public:
    explicit TControllerAttachments(TAttachments& view);
    ~TControllerAttachments() override;

    void PrepareView() override;
    void BeforeEnterView() override;
    void AfterEnterView() override;
    void BeforeLeaveView() override;
    void AfterLeaveView() override;

    // What the frame reports.
    void Search(const QString& text);
    void DoOnButtonClick(int row, const QString& buttonName);
    void BackClicked();

    // The documents the filter lets through, in order.
    std::vector<TDocumentRow> FilteredDocuments() const;
    const std::vector<TDocumentRow>& Documents() const { return signableDocuments; }
    // The dialog open now, if any.
    TSubControllerBase* OpenDialog() const { return tempSubController; }
    bool IsReadOnly() const { return readOnly; }

private:
    void ReadDocuments();
    void FillItemLookup();
    void FillDocumentList();
    void RemoveDocument(const TDocumentRow& document);
    // Reads the file's documents anew once the event that changed them has returned.
    void DeferReload();
    void ReloadDocuments();

    TAttachments& view;
    // Counts the entries, so that leaving for the screen itself keeps what the new entry read.
    int visit = 0;
    int leavingVisit = 0;
    std::vector<TDocumentRow> signableDocuments;
    TItemLookup itemLookup;
    QPointer<TSubControllerBase> tempSubController;
    bool readOnly = false;
};
