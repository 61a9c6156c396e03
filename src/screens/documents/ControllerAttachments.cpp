/*
 * Holds the current file's documents while the screen is shown, and runs them through the search
 * filter into the view. Entering reads the documents and fills the lookup, and the list itself is
 * filled once the view has been entered. Rows, lookup entries and a pending delete question share
 * the same document objects, so pointer identity tells whether a document is still the one on
 * screen. Changes go to the file first and are followed by a delayed fresh read.
 */
#include "screens/documents/ControllerAttachments.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "app/WaitMessage.h"
#include "model/Entities.h"
#include "screens/documents/Attachments.h"
#include "screens/documents/DocumentStore.h"
#include "screens/documents/SubControllerDocument.h"
#include "screens/documents/SubControllerPDF.h"

#include <QLineEdit>
#include <QTimer>
#include <stdexcept>

// With 12 documents, 3 passing the filter give "Showing 3 of 12 documents" and no message; 0
// passing add the message line. An empty file is tested first, as it would otherwise count as
// unfiltered.
TDocumentCounts DocumentCountTexts(int total, int filtered)
{
    if (total == 0)
        return {QStringLiteral("0 documents"), QStringLiteral("There are no documents in this file yet..")};
    if (filtered == total)
        return {(total == 1 ? QStringLiteral("%1 document") : QStringLiteral("%1 documents")).arg(total), QString()};
    return {QStringLiteral("Showing %1 of %2 documents").arg(filtered).arg(total),
            filtered == 0 ? QStringLiteral("No dcouments match your criteria.") : QString()};
}

TControllerAttachments::TControllerAttachments(TAttachments& view) : view(view) {}

TControllerAttachments::~TControllerAttachments()
{
    // The signing dialog's close handler captures this controller, so an open dialog must not
    // outlive it.
    delete tempSubController.data();
}

void TControllerAttachments::PrepareView()
{
    // The search works on this text, the document's name. The cast relies on the lookup holding
    // nothing but signable documents.
    itemLookup.OnItemLookupObjectToString = [](const std::shared_ptr<void>& object) {
        return std::static_pointer_cast<TSignableDocument>(object)->name;
    };
}

void TControllerAttachments::BeforeEnterView()
{
    ++visit;
    view.ShowTitle();
    view.SetUpList();
    // Set before ReadDocuments, which can only turn it on: a failed read keeps the screen
    // read-only until the next entry.
    readOnly = FOApplication().IsCurrentFileReadOnly();
    ReadDocuments();
    FillItemLookup();
    // With signals on, clearing the box would start a search before the view has been entered.
    view.edtSearch->blockSignals(true);
    view.edtSearch->clear();
    view.edtSearch->blockSignals(false);
}

void TControllerAttachments::BeforeLeaveView()
{
    // Entering the screen over itself gives, say, leavingVisit 1 and visit 2, and AfterLeaveView
    // then leaves the newly read documents alone.
    leavingVisit = visit;
}

void TControllerAttachments::AfterEnterView()
{
    FillDocumentList();
}

void TControllerAttachments::AfterLeaveView()
{
    // Presented again over itself: what the screen holds now belongs to the new visit.
    if (visit != leavingVisit)
        return;
    // Every change was written to the file when it was made; the screen only lets go of its copy.
    delete tempSubController.data();
    signableDocuments.clear();
    itemLookup.Clear();
    view.ShowDocuments({}, readOnly);
}

void TControllerAttachments::ReadDocuments()
{
    // Cleared first, so that without a file, or after a failed read, the list is empty rather than
    // showing the previous documents.
    signableDocuments.clear();
    const auto& file = FOApplication().CurrentFile();
    if (!file)
        return;
    std::unique_ptr<TSignableDocuments> read;
    try {
        read = ReadSignableDocuments(*file);
    } catch (const std::exception&) {
        // The text stays as it is: nothing on this screen writes it while it cannot be read.
        readOnly = true;
        MessageService().ShowMessage(QStringLiteral("The documents of this file cannot be read."));
        return;
    }
    for (auto& document : read->documents)
        signableDocuments.push_back(std::shared_ptr<TSignableDocument>(std::move(document)));
}

void TControllerAttachments::FillItemLookup()
{
    itemLookup.SetItems(signableDocuments);
}

std::vector<TDocumentRow> TControllerAttachments::FilteredDocuments() const
{
    std::vector<TDocumentRow> rows;
    for (const TItemLookupEntry& entry : itemLookup.FilteredList())
        rows.push_back(std::static_pointer_cast<TSignableDocument>(entry.object));
    return rows;
}

void TControllerAttachments::FillDocumentList()
{
    view.ShowCount(DocumentCountTexts(itemLookup.TotalCount(), itemLookup.FilterCount()));
    view.ShowDocuments(FilteredDocuments(), readOnly);
}

void TControllerAttachments::Search(const QString& text)
{
    itemLookup.Filter(text);
    FillDocumentList();
}

void TControllerAttachments::BackClicked()
{
    FOApplication().presentationController.BackWithWaitMessage(ApplicationWaitMessage());
}

void TControllerAttachments::DoOnButtonClick(int index, const QString& buttonName)
{
    // The index counts filtered rows, not all documents. It fits the list on screen because Search
    // refills that list right after filtering.
    const auto rows = FilteredDocuments();
    // A dialog that is still open blocks further row clicks, so the pointer to it is not
    // overwritten.
    if (index < 0 || index >= int(rows.size()) || tempSubController)
        return;
    const TDocumentRow& document = rows[size_t(index)];
    if (buttonName == kViewDocumentButton) {
        if (document->isPDF)
            tempSubController = TSubControllerPDF::Open(&view, *document);
        else
            tempSubController = TSubControllerDocument::Open(&view, *document, false, [this](const auto& dto, TDialogResult) {
                if (dto.isStored)
                    DeferReload();
            });
    } else if (buttonName == kRemoveDocumentButton && !readOnly) {
        // The question is answered later, so the handler holds its own share of the document,
        // which survives a reload in between.
        MessageService().ConfirmDeletion(QStringLiteral("Do you want to delete the document?"), [this, document](bool yes) {
            if (yes)
                RunGuarded([&] { RemoveDocument(document); });
        });
    }
}

void TControllerAttachments::RemoveDocument(const TDocumentRow& document)
{
    // Compares pointers, not names: after a reload the list holds new objects, so an answer about
    // an old one removes nothing.
    const auto found = std::find(signableDocuments.begin(), signableDocuments.end(), document);
    const auto& file = FOApplication().CurrentFile();
    if (found == signableDocuments.end() || !file)
        return;
    // The stored file changes first; when that is refused, the list keeps the document and the
    // reason is shown.
    if (const TEditAnswer answer = CaseEdits().RemoveDocument(file, document->name); !answer) {
        MessageService().ShowMessage(answer.refusal);
        return;
    }
    signableDocuments.erase(found);
    DeferReload();
}

void TControllerAttachments::DeferReload()
{
    // With the view as context, the timer is dropped if the view goes first, and the controller
    // goes with the view.
    QTimer::singleShot(10, &view, [this] { RunGuarded([this] { ReloadDocuments(); }); });
}

void TControllerAttachments::ReloadDocuments()
{
    // The user may have left the screen before the timer fired, and its documents have then been
    // let go.
    if (FOApplication().presentationController.CurrentView() != TViewEnum::Attachments)
        return;
    ReadDocuments();
    FillItemLookup();
    FillDocumentList();
}
