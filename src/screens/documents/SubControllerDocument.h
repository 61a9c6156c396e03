// The signing dialog: a document's pages one at a time on the pen canvas, signed with the pen and
// stored in the current file's documents with Done, as a copy, or over the stored one. Strokes of
// pages the user turned away from are kept in memory until the document is stored, so Cancel leaves
// the stored pages as they were; the page files of a new document that is never stored go with the
// dialog.
#pragma once

#include "model/json/USignableDocuments.h"
#include "screens/common/SubControllerBase.h"
#include "screens/notes/OpenDialog.h"

#include <QByteArray>
#include <map>
#include <memory>
#include <set>

class QLabel;
class TCorvaneButton;
class TImagePaintBox;
class TPageNavigation;
class TToolTile;

struct TSubControllerTextDocumentDTO {
    // The document shown; Done, Copy and Overwrite store it as changed here (name, isSigned, pages).
    TSignableDocument document;
    // A document that is not yet in the file (from a report page) rather than one of its list.
    bool isNewDocument = false;
    // Set by Present: no document of the file bears the name, or the document is not new.
    bool isUnique = true;
    // Out: the document was stored.
    bool isStored = false;
};

class TSubControllerDocument final : public TSubControllerBase {
    Q_OBJECT
public:
    using DTO = TSubControllerTextDocumentDTO;
    explicit TSubControllerDocument(QObject* owner);
    ~TSubControllerDocument() override;

    // Opens the dialog over `parent` on the document (a new one from a report page, or one of the
    // file's list); `closed` runs once as it closes, with the document as stored or left.
    static TSubControllerDocument* Open(QWidget* parent, const TSignableDocument& document, bool isNewDocument,
                                        TDialogClosed<TSubControllerDocument> closed = {});

    DTO dto;

    QLabel* lblDocumentExists = nullptr;
    TCorvaneButton* btnOverwrite = nullptr;
    TToolTile* pPen = nullptr;
    TPageNavigation* navigation = nullptr;
    TImagePaintBox* ImagePaintBox1 = nullptr;

    int CurrentPageIndex() const { return currentPageIndex; }
    int PageCount() const { return int(dto.document.pages.size()); }
    // Page turns (each keeps the strokes of the page it leaves).
    void First();
    void Previous();
    void Next();
    void Last();
    void SelectPen();
    // Stores the document over every stored one of its name (Overwrite, or Done on a listed one).
    void OverwriteDocument();

    // The copy name that no document of the file bears: "name {1)", "name {2)", ...
    static QString MakeCopyName(const QString& name, const TSignableDocuments& documents);
    // Told when Done finds no stroke on any page: nothing is stored and the dialog stays open.
    static QString NothingSignedMessage()
    {
        return QStringLiteral("Nothing was signed: sign on the page with the pen, or cancel.");
    }

protected:
    void FillView() override;
    bool Accept() override;

private:
    void LoadPage();
    void KeepCurrentPage();
    void GoTo(int index);
    // The page label, and the arrows that lead to another page.
    void UpdateNavigation();
    void UpdateToolButtons();
    // Writes the kept pages (files, or page texts) into `document`.

    std::unique_ptr<TSignableDocuments> currentDocuments;
    int currentPageIndex = 0;
    bool overwrite = false;
    bool signable = true;
    // Pages drawn on, as JPEG, by index, until the document is stored.
    std::map<int, QByteArray> keptPages;
    // Pages that could not be read: never written back.
    std::set<int> unreadablePages;
};
