/*
 * Shows a document's pages one at a time on a canvas for signing and stores the signed pages in
 * the current file's documents. FillView builds the controls, decides from the stored names and
 * the read-only state which buttons show, and loads the first page. Page turns go through GoTo,
 * which keeps a drawn page in keptPages, moves the index and loads the page there. Accept gathers
 * the page on the canvas and hands keptPages to CaseEdits, with the overwrite flag that
 * OverwriteDocument sets around Done. The destructor discards the pages of a new document that was
 * not stored.
 */
#include "screens/documents/SubControllerDocument.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CorvaneButton.h"
#include "components/ImagePaintBox.h"
#include "model/Entities.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/ToolTile.h"
#include "screens/documents/DocumentStore.h"
#include "screens/documents/PageNavigation.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <stdexcept>

namespace {

using PageTool = ImagePaintBox::TFunctionDraw;

}

TSubControllerDocument::TSubControllerDocument(QObject* owner) : TSubControllerBase(owner) {}

TSubControllerDocument::~TSubControllerDocument()
{
    // The pages of a document a report page posted are the dialog's until it stores them: they
    // go with it when it was cancelled, its storing was refused, or the screen let go of it open.
    if (!dto.isNewDocument || dto.isStored)
        return;
    // An exception leaving a destructor would end the program, so a failed discard is only logged.
    try {
        CaseEdits().DiscardPostedPhotoPages(FOApplication().CurrentFile().get(), dto.document);
    } catch (const std::exception& error) {
        qWarning("The pages of a document never stored stay: %s", error.what());
    }
}

TSubControllerDocument* TSubControllerDocument::Open(QWidget* parent, const TSignableDocument& document, bool isNewDocument,
                                                     TDialogClosed<TSubControllerDocument> closed)
{
    // The dialog works on its own copy of the document, so the caller's object stays as it is
    // whatever is signed here.
    DTO dto;
    dto.document = document;
    dto.isNewDocument = isNewDocument;
    return OpenDialog<TSubControllerDocument>(parent, std::move(dto), std::move(closed));
}

QString TSubControllerDocument::MakeCopyName(const QString& name, const TSignableDocuments& documents)
{
    // Counts up from 1 until a name is free, which ends because the list is finite. With "Plan
    // {1)" and "Plan {2)" stored, a copy of "Plan" becomes "Plan {3)"; gaps are filled first, so
    // with only "Plan {2)" stored it becomes "Plan {1)".
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1 {%2)").arg(name).arg(n);
        if (std::none_of(documents.documents.begin(), documents.documents.end(),
                         [&](const auto& document) { return document->name == candidate; }))
            return candidate;
    }
}

void TSubControllerDocument::FillView()
{
    TFOApplication& application = FOApplication();
    const auto& file = application.CurrentFile();
    if (!file)
        throw std::logic_error("the signing dialog needs a current file");
    view->lblTitle->setText(dto.document.name);

    auto* toolRow = new QWidget(view->content);
    pPen = new TToolTile(QStringLiteral("pPen"), TToolTile::PenGlyph(), QStringLiteral("Pen"), toolRow);
    navigation = new TPageNavigation(toolRow);
    auto* tools = new QHBoxLayout(toolRow);
    tools->setContentsMargins(0, 4, 0, 4);
    tools->addWidget(pPen);
    tools->addStretch();
    tools->addWidget(navigation);

    ImagePaintBox1 = new TImagePaintBox(view->content);
    ImagePaintBox1->setObjectName(QStringLiteral("ImagePaintBox1"));
    ImagePaintBox1->setMinimumSize(50, 50);
    lblDocumentExists = new QLabel(QStringLiteral("The document already exists. You could overwrite it or make a copy of it."),
                                   view->content);
    lblDocumentExists->setObjectName(QStringLiteral("lblDocumentExists"));
    lblDocumentExists->setWordWrap(true);
    lblDocumentExists->setStyleSheet(QStringLiteral("color: red;"));
    QFont font = lblDocumentExists->font();
    font.setPixelSize(16);
    lblDocumentExists->setFont(font);

    auto* layout = new QVBoxLayout(view->content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(toolRow);
    layout->addWidget(ImagePaintBox1, 1);
    layout->addWidget(lblDocumentExists);

    // Cancel, Overwrite, Done from the left.
    btnOverwrite = new TCorvaneButton(view->btnDone->parentWidget());
    btnOverwrite->setObjectName(QStringLiteral("btnOverwrite"));
    btnOverwrite->setText(QStringLiteral("Overwrite"));
    btnOverwrite->setFixedSize(80, TSubViewFrame::kButtonHeight);
    btnOverwrite->SetBackgroundColor(0xFFD3D3D3);
    btnOverwrite->SetShowBorder(true);
    btnOverwrite->SetShowFill(true);
    // The cast is unchecked: the frame's button row must be laid out by a QBoxLayout, or inserting
    // by index breaks.
    auto* buttons = static_cast<QBoxLayout*>(view->btnDone->parentWidget()->layout());
    buttons->insertWidget(buttons->indexOf(view->btnDone), btnOverwrite);
    view->btnDone->setFixedWidth(80);
    view->btnCancel->setFixedWidth(80);

    // The file's documents as they are now decide the buttons (names are compared exactly).
    currentDocuments = ReadSignableDocuments(*file);
    // A document from the file's list finds its own name there, so it counts as unique without a
    // search. Only a new document can clash.
    dto.isUnique = !dto.isNewDocument
                   || std::none_of(currentDocuments->documents.begin(), currentDocuments->documents.end(),
                                   [&](const auto& document) { return document->name == dto.document.name; });
    // A signed document or a read-only file can still be paged through; the pen, the storing
    // buttons and the red hint stay hidden.
    signable = !dto.document.isSigned && !application.IsCurrentFileReadOnly();

    // The canvas takes its size now, so the first page is fitted to it before it shows.
    view->layout()->activate();
    layout->activate();
    ImagePaintBox1->SetThickness(2.0f);
    currentPageIndex = 0;
    LoadPage();

    // Three cases when signing is possible. A new document with a free name shows btnDone as
    // "Done". A new one whose name is taken shows btnDone as "Copy", btnOverwrite as "Overwrite"
    // and the red hint. A listed one shows btnOverwrite alone, captioned "Done", because storing
    // it means replacing the stored entry.
    view->btnDone->setVisible(signable && (!dto.isUnique || dto.isNewDocument));
    view->btnDone->setText(dto.isUnique ? QStringLiteral("Done") : QStringLiteral("Copy"));
    btnOverwrite->setVisible(signable && (!dto.isUnique || !dto.isNewDocument));
    btnOverwrite->setText(dto.isUnique ? QStringLiteral("Done") : QStringLiteral("Overwrite"));
    lblDocumentExists->setVisible(signable && !dto.isUnique);
    pPen->setVisible(signable);
    ImagePaintBox1->SetFuncDraw(signable ? PageTool::fdPen : PageTool::fdNone);
    UpdateToolButtons();
    UpdateNavigation();

    connectGuarded(btnOverwrite, &QPushButton::clicked, this, [this] { OverwriteDocument(); });
    connectGuarded(pPen, &QPushButton::clicked, this, [this] { SelectPen(); });
    connectGuarded(navigation->btnFirst, &QPushButton::clicked, this, [this] { First(); });
    connectGuarded(navigation->btnPrevious, &QPushButton::clicked, this, [this] { Previous(); });
    connectGuarded(navigation->btnNext, &QPushButton::clicked, this, [this] { Next(); });
    connectGuarded(navigation->btnLast, &QPushButton::clicked, this, [this] { Last(); });
}

// Prefers the JPEG in keptPages over the stored page, so strokes made before turning away come
// back. Otherwise the stored picture or a placeholder goes on the canvas. A document without pages
// leaves the canvas untouched.
void TSubControllerDocument::LoadPage()
{
    if (PageCount() == 0)
        return;
    QImage page;
    if (const auto kept = keptPages.find(currentPageIndex); kept != keptPages.end()) {
        page = QImage::fromData(kept->second, "JPG");
    } else {
        TPagePicture picture = LoadPagePicture(dto.document, currentPageIndex);
        if (picture.missing) {
            page = PagePlaceholder(QStringLiteral("Document is missing!"));
        } else if (picture.image.isNull()) {
            page = PagePlaceholder(QStringLiteral("The page cannot be shown."));
            // insert reports true only for an index not yet in the set, so the reason is told once
            // per page while the placeholder appears on each visit.
            if (unreadablePages.insert(currentPageIndex).second)
                MessageService().ShowMessage(picture.error);
        } else {
            page = std::move(picture.image);
        }
    }
    ImagePaintBox1->LoadFromBitmap(page);
}

// Files the canvas under currentPageIndex, so it must run before the index moves. An unmodified
// page is skipped and keeps the entry it may already have. An unreadable page is skipped too,
// since its canvas holds the placeholder, which would otherwise replace the real page when stored.
void TSubControllerDocument::KeepCurrentPage()
{
    if (PageCount() == 0 || !ImagePaintBox1->IsModified() || unreadablePages.count(currentPageIndex))
        return;
    keptPages[currentPageIndex] = ImagePaintBox1->SaveToJPEG();
}

void TSubControllerDocument::GoTo(int index)
{
    if (PageCount() == 0)
        return;
    KeepCurrentPage();
    // The bounds are valid only because an empty document returned above: with no pages the upper
    // bound would be -1, below the lower one.
    currentPageIndex = std::clamp(index, 0, PageCount() - 1);
    LoadPage();
    UpdateNavigation();
}

void TSubControllerDocument::First()
{
    GoTo(0);
}

void TSubControllerDocument::Previous()
{
    GoTo(currentPageIndex > 0 ? currentPageIndex - 1 : currentPageIndex);
}

void TSubControllerDocument::Next()
{
    GoTo(currentPageIndex < PageCount() - 1 ? currentPageIndex + 1 : currentPageIndex);
}

void TSubControllerDocument::Last()
{
    GoTo(PageCount() - 1);
}

void TSubControllerDocument::UpdateNavigation()
{
    // An arrow that leads to no other page is drawn grey, as in the PDF viewer.
    const bool earlier = currentPageIndex > 0;
    const bool later = currentPageIndex < PageCount() - 1;
    navigation->btnFirst->setEnabled(earlier);
    navigation->btnPrevious->setEnabled(earlier);
    navigation->btnNext->setEnabled(later);
    navigation->btnLast->setEnabled(later);
    navigation->lblPageNumber->setText(QStringLiteral("page %1 of %2").arg(currentPageIndex + 1).arg(PageCount()));
}

void TSubControllerDocument::SelectPen()
{
    if (!signable)
        return;
    ImagePaintBox1->SetFuncDraw(PageTool::fdPen);
    UpdateToolButtons();
}

void TSubControllerDocument::UpdateToolButtons()
{
    // Mark only adds the highlight, so the tile is reset first and stays plain when another tool
    // is active.
    pPen->Reset();
    if (ImagePaintBox1->FuncDraw() == PageTool::fdPen) {
        pPen->Mark();
        pPen->SetGlyphColor(0xFF000000);
    }
}

void TSubControllerDocument::OverwriteDocument()
{
    // Accept reads the flag while Done runs. It is cleared afterwards, so a later press of
    // btnDone, after the dialog stayed open, makes a copy instead of replacing.
    overwrite = true;
    Done();
    overwrite = false;
}

// False keeps the dialog open, true lets it close. It closes without storing when signing is not
// possible or no file is current, and also after a refusal; isStored then stays false, which makes
// the destructor discard a new document's pages.
bool TSubControllerDocument::Accept()
{
    TFOApplication& application = FOApplication();
    const auto& file = application.CurrentFile();
    if (!signable || !file)
        return true;
    // Page turns keep only the pages that were left; the one still on the canvas is gathered here,
    // before the check for an empty map.
    KeepCurrentPage();
    if (keptPages.empty()) {
        MessageService().ShowMessage(NothingSignedMessage());
        return false;
    }
    // Works on a copy, so a refusal or an exception leaves dto.document with its old name and
    // pages for another attempt.
    TSignableDocument stored = dto.document;
    // Only a new document whose name is taken gets here with isUnique false. The free number is
    // sought in the documents as read when the dialog was filled.
    if (!overwrite && !dto.isUnique)
        stored.name = MakeCopyName(stored.name, *currentDocuments);
    // A page that cannot be written throws before anything is stored: the dialog stays open to try again.
    if (const TEditAnswer answer = CaseEdits().StoreSignedDocument(file, stored, overwrite, keptPages, &stored); !answer) {
        MessageService().ShowMessage(answer.refusal);
        return true;
    }
    dto.document = std::move(stored);
    // Set only after the store succeeded: from here the page files belong to the stored document
    // and the destructor leaves them alone.
    dto.isStored = true;
    return true;
}
