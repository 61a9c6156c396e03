// The documents screen (rows, counts, search, opening and removing documents), the signing dialog
// (buttons per case, pages kept in memory until stored, copy and overwrite, unreadable pages) and
// the PDF viewer (pages, fit and zoom), on real widgets.
#include "DocumentsFixture.h"

#include "components/FOListView.h"
#include "components/ImagePaintBox.h"
#include "screens/common/ToolTile.h"
#include "screens/documents/Attachments.h"
#include "shell/SearchHeaders.h"
#include "screens/documents/PageNavigation.h"
#include "screens/documents/SubControllerDocument.h"
#include "screens/documents/SubControllerPDF.h"
#include "support/PenStroke.h"
#include "support/WaitFor.h"

#include <QPdfView>
#include <QWheelEvent>

namespace {

using V = TViewEnum;

// The canvas point at a fraction of the shown page's width and height.
QPoint OnPage(const TImagePaintBox* canvas, double x, double y)
{
    // Fractions outside 0 to 1 are allowed and give points beside the page: with a page 200 wide
    // starting at 50, x = -0.2 gives 10 and x = 1.2 gives 290. Tests use this to begin or end a
    // stroke off the page.
    const QRectF shown = canvas->Fit().shown;
    return (shown.topLeft() + QPointF(x * shown.width(), y * shown.height())).toPoint();
}

// The stored page's pixel under a canvas point.
QRgb PagePixel(const TImagePaintBox* canvas, const QImage& page, QPoint canvasPoint)
{
    // The image must have the pixel size that the canvas's fit maps to, and the point must lie on
    // the page, as QImage::pixel has no valid result for a position outside the image.
    return page.pixel(canvas->Fit().ToPage(canvasPoint).toPoint());
}

// Drives the real documents screen through the presentation controller. A test stores its
// documents first and then enters, since the rows are read from the file and not handed to the
// screen.
class DocumentsScreen : public DocumentsFixture {
protected:
    // The base set-up comes first because the screen is built on its parent window and sized to
    // it. The screen exists before InitializeControllers runs, and CaseData is presented last, so
    // a test starts outside the documents screen and Enter is a real change of view.
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        fixture.RegisterScreens({V::CaseData});
        screen = std::make_unique<TAttachments>(&parent);
        screen->resize(parent.size());
        screen->show();
        App().presentationController.InitializeControllers();
        App().presentationController.PresentView(V::CaseData);
    }
    // ASSERT_TRUE needs a void function, and a failure here ends the helper but not the test that
    // called it.
    void Enter() { ASSERT_TRUE(App().presentationController.PresentView(V::Attachments)); }
    void Leave() { ASSERT_TRUE(App().presentationController.PresentView(V::CaseData)); }
    TControllerAttachments& Controller() { return screen->Controller(); }
    // Without a name this gives the row titles; with one, such as "det1", it gives the text of
    // that object in each row. The result is in display order and holds just the rows left by the
    // search, so comparing it checks filter and order together.
    QStringList Rows(const QString& objectName = QString())
    {
        QStringList rows;
        for (int n = 0; n < screen->FOListView1->Items().Count(); ++n) {
            TFOListViewItem* item = screen->FOListView1->Items()[n];
            rows << (objectName.isEmpty() ? item->Text : item->DataText(objectName));
        }
        return rows;
    }
    // The row is an index into the rows shown at the moment. The cast gives null when no dialog is
    // open or when it is another kind, such as the PDF viewer, so callers assert the result before
    // using it.
    TSubControllerDocument* OpenSigning(int row)
    {
        Controller().DoOnButtonClick(row, kViewDocumentButton);
        return qobject_cast<TSubControllerDocument*>(Controller().OpenDialog());
    }

    // Members of this class are destroyed before those of its bases, so the screen is deleted and
    // taken off its parent window while that window still exists, and it is not deleted twice.
    std::unique_ptr<TAttachments> screen;
};

TEST_F(DocumentsScreen, RowsCountsAndSearch)
{
    Enter();
    EXPECT_EQ(screen->SearchHeader1->lblCount->text(), "0 documents");
    EXPECT_EQ(screen->lblNoRows->text(), "There are no documents in this file yet..");

    std::vector<std::unique_ptr<TSignableDocument>> documents;
    documents.push_back(Document(QStringLiteral("Contract"), {QStringLiteral("c1.jpg")}, true, false, true));
    documents.push_back(Document(QStringLiteral("Agreement"), {QStringLiteral("a.pdf")}, false, true));
    documents.push_back(Document(QStringLiteral("Site Contract"), {QStringLiteral("s1.jpg")}, true));
    SetDocuments(std::move(documents));
    // The list was written to the file behind the open screen, so the test leaves and enters again
    // to have the rows built from the new list.
    Leave();
    Enter();
    EXPECT_EQ(Rows(), (QStringList{"Contract", "Agreement", "Site Contract"}));
    EXPECT_EQ(Rows(QStringLiteral("det1")), (QStringList{"Is Signed: True", "Is Signed: False", "Is Signed: False"}));
    EXPECT_EQ(Rows(QStringLiteral("det2")), (QStringList{"Is PDF: False", "Is PDF: True", "Is PDF: False"}));
    // RowData gives null if the row has no object of that name or holds another kind under it,
    // hence the assertion before the colours are read. The background colour is what sets a signed
    // row apart from an unsigned one.
    const auto* signedRow = RowData<TFOBackgroundInstanceData>(screen->FOListView1->Items()[0], QStringLiteral("Background"));
    const auto* plainRow = RowData<TFOBackgroundInstanceData>(screen->FOListView1->Items()[1], QStringLiteral("Background"));
    ASSERT_TRUE(signedRow && plainRow);
    EXPECT_EQ(signedRow->Color, 0xFF6CD468u);
    EXPECT_EQ(plainRow->Color, 0xFFFFFFFFu);
    EXPECT_EQ(screen->SearchHeader1->lblCount->text(), "3 documents");

    // The searches run in turn on the same screen, each replacing the last. They show that case is
    // ignored ("contract" finds "Contract"), that a match may lie inside the name ("Site
    // Contract"), that the list order is kept and that clearing the text brings back the three
    // rows and the plain count.
    const struct {
        const char* search;
        QStringList rows;
        const char* count;
        const char* note;
    } cases[] = {{"contract", {"Contract", "Site Contract"}, "Showing 2 of 3 documents", ""},
                 {"site con", {"Site Contract"}, "Showing 1 of 3 documents", ""},
                 {"invoice", {}, "Showing 0 of 3 documents", "No dcouments match your criteria."},
                 {"", {"Contract", "Agreement", "Site Contract"}, "3 documents", ""}};
    for (const auto& c : cases) {
        Retype(screen->edtSearch, QString::fromLatin1(c.search));
        EXPECT_EQ(Rows(), c.rows) << c.search;
        EXPECT_EQ(screen->SearchHeader1->lblCount->text(), c.count) << c.search;
        // A hidden note counts as empty text, so one comparison covers both its visibility and its
        // wording. isVisibleTo looks at the label's state within the screen, whether or not the
        // window itself is on display.
        EXPECT_EQ(screen->lblNoRows->isVisibleTo(screen.get()) ? screen->lblNoRows->text() : QString(), c.note) << c.search;
    }
}

TEST_F(DocumentsScreen, ViewOpensThePdfViewerOrTheSigningDialog)
{
    StorePdf(QStringLiteral("a.pdf"), 1);
    StorePage(QStringLiteral("c1.jpg"));
    std::vector<std::unique_ptr<TSignableDocument>> documents;
    documents.push_back(Document(QStringLiteral("Agreement"), {QStringLiteral("portal://a.pdf")}, false, true));
    documents.push_back(Document(QStringLiteral("Contract"), {QStringLiteral("c1.jpg")}, true));
    SetDocuments(std::move(documents));
    Enter();
    Controller().DoOnButtonClick(0, kViewDocumentButton);
    // A QPointer turns null when its object is deleted. The dialog may be deleted some time after
    // the click that closes it, so the test waits for the null instead of checking at once.
    QPointer<TSubControllerPDF> viewer = qobject_cast<TSubControllerPDF*>(Controller().OpenDialog());
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->navigation->lblPageNumber->text(), "1 of 1");
    QTest::mouseClick(viewer->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !viewer; })) << "the viewer stays open";

    QPointer<TSubControllerDocument> signing = OpenSigning(1);
    ASSERT_TRUE(signing);
    EXPECT_FALSE(signing->dto.isNewDocument);
    EXPECT_EQ(signing->view->lblTitle->text(), "Contract");
    QTest::mouseClick(signing->view->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !signing; })) << "the signing dialog stays open";
}

// Removing asks first; Yes deletes the page files that are there (a page already gone does not
// stop it), stores the list and marks the file for upload; a Base64 document touches no file.
TEST_F(DocumentsScreen, RemoveDeletesThePageFilesThatAreThere)
{
    const QString kept = StorePage(QStringLiteral("p2.jpg"));
    const QString pdf = StorePdf(QStringLiteral("a.pdf"), 1);
    const QString other = StorePage(QStringLiteral("other.jpg"));
    std::vector<std::unique_ptr<TSignableDocument>> documents;
    // The missing page comes first on purpose: if its absence ended the removal, p2.jpg would be
    // left behind and the check on that file would fail.
    documents.push_back(Document(QStringLiteral("Contract"), {QStringLiteral("mobile://p1-missing.jpg"), QStringLiteral("portal://p2.jpg")}, true));
    documents.push_back(Document(QStringLiteral("Agreement"), {QStringLiteral("a.pdf")}, false, true));
    // This document is neither a PDF nor stored as photos, so its page text is content and not a
    // file name. A real file of the same name exists to show that removal does not mistake one for
    // the other.
    documents.push_back(Document(QStringLiteral("Inline"), {QStringLiteral("other.jpg")}, false));
    SetDocuments(std::move(documents));
    Enter();

    // A refused question must change nothing: the three documents stay in the stored list and the
    // file stays unmarked.
    messages.answers = {false};
    Controller().DoOnButtonClick(0, kRemoveDocumentButton);
    EXPECT_EQ(messages.questions, QStringList{"Do you want to delete the document?"});
    EXPECT_EQ(messages.defaultOf["Do you want to delete the document?"], TDefaultAnswer::No);
    EXPECT_EQ(StoredDocuments()->documents.size(), 3u);
    EXPECT_FALSE(Modified());

    // One answer for each of the three removals below. Rows move up after a removal, so row 0 is
    // first "Contract", then "Agreement", then "Inline".
    messages.answers = {true, true, true};
    Controller().DoOnButtonClick(0, kRemoveDocumentButton);
    ASSERT_TRUE(WaitFor([&] { return Rows() == QStringList{"Agreement", "Inline"}; })) << Rows().join(u'|').toStdString();
    EXPECT_TRUE(messages.messages.isEmpty()) << messages.messages.join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(kept));
    EXPECT_TRUE(Modified());
    Objects().Clear();
    App().StartupObject().ReloadSettings();
    App().StartupObject().CheckAnchorObject();

    Controller().DoOnButtonClick(0, kRemoveDocumentButton);
    ASSERT_TRUE(WaitFor([&] { return Rows() == QStringList{"Inline"}; })) << Rows().join(u'|').toStdString();
    EXPECT_FALSE(QFile::exists(pdf));
    Controller().DoOnButtonClick(0, kRemoveDocumentButton);
    ASSERT_TRUE(WaitFor([&] { return Rows().isEmpty(); })) << Rows().join(u'|').toStdString();
    EXPECT_TRUE(QFile::exists(other));
}

TEST_F(DocumentsScreen, AReadOnlyFileShowsItsDocumentsWithoutRemoveOrPen)
{
    StorePage(QStringLiteral("c1.jpg"));
    std::vector<std::unique_ptr<TSignableDocument>> documents;
    documents.push_back(Document(QStringLiteral("Contract"), {QStringLiteral("c1.jpg")}, true));
    SetDocuments(std::move(documents));
    // The state is set before entering, so the rows are built for a read-only file.
    file->SetFileState(TEnumFileState::Done);
    Enter();
    ASSERT_TRUE(Controller().IsReadOnly());
    // The button's data is still in the row and is merely not visible, so the lookup must succeed
    // before Visible can be checked.
    auto* remove = RowData<TFOActionButtonInstanceData>(screen->FOListView1->Items()[0], kRemoveDocumentButton);
    ASSERT_TRUE(remove);
    EXPECT_FALSE(remove->Visible);
    // The click goes straight to the controller, past the hidden button, with a Yes waiting. No
    // question may be asked, which shows that the controller itself refuses and does not rely on
    // the button being hidden.
    messages.answers = {true};
    Controller().DoOnButtonClick(0, kRemoveDocumentButton);
    EXPECT_TRUE(messages.questions.isEmpty());

    QPointer<TSubControllerDocument> signing = OpenSigning(0);
    ASSERT_TRUE(signing);
    EXPECT_FALSE(signing->pPen->isVisibleTo(signing->view));
    EXPECT_FALSE(signing->view->btnDone->isVisibleTo(signing->view));
    EXPECT_FALSE(signing->btnOverwrite->isVisibleTo(signing->view));
    EXPECT_EQ(signing->ImagePaintBox1->FuncDraw(), ImagePaintBox::TFunctionDraw::fdNone);
}

// Opens the signing dialog directly on the parent window, without the documents screen, and
// records how it closed. The document passed in need not be in the file's list, which lets a test
// play both new and stored documents.
class SigningDialog : public DocumentsFixture {
protected:
    TSubControllerDocument* Open(const TSignableDocument& document, bool isNew)
    {
        // The callback copies the document out of the dialog's data, so it can be examined after
        // the dialog is gone. Open does not reset closedWith or stored; until the callback runs
        // again they keep the values of the previous dialog.
        dialog = TSubControllerDocument::Open(&parent, document, isNew, [this](const auto& dto, TDialogResult result) {
            closedWith = result;
            stored = dto.document;
        });
        return dialog;
    }
    bool Shows(QWidget* control) { return control->isVisibleTo(dialog->view); }
    QString Page() { return dialog->navigation->lblPageNumber->text(); }
    void Sign() { SignatureStroke(dialog->ImagePaintBox1); }

    QPointer<TSubControllerDocument> dialog;
    std::optional<TDialogResult> closedWith;
    TSignableDocument stored;
};

TEST_F(SigningDialog, ButtonsFollowTheDocumentAndTheFilesList)
{
    StorePage(QStringLiteral("c1.jpg"));
    std::vector<std::unique_ptr<TSignableDocument>> list;
    list.push_back(Document(QStringLiteral("Contract"), {QStringLiteral("c1.jpg")}, true));
    SetDocuments(std::move(list));
    // The cases are: a new document with a free name; a new one whose name is taken, which offers
    // Copy and Overwrite; the same name in other case, which counts as free; a stored unsigned
    // one, where the overwrite button serves as "Done"; and a stored signed one, which can just be
    // viewed.
    const struct {
        const char* name;
        bool isNew;
        bool isSigned;
        bool done, overwrite, note, pen;
        const char* doneCaption;
        const char* overwriteCaption;
    } cases[] = {{"Offer", true, false, true, false, false, true, "Done", ""},
                 {"Contract", true, false, true, true, true, true, "Copy", "Overwrite"},
                 {"contract", true, false, true, false, false, true, "Done", ""},
                 {"Contract", false, false, false, true, false, true, "", "Done"},
                 {"Contract", false, true, false, false, false, false, "", ""}};
    for (const auto& c : cases) {
        auto document = Document(QString::fromLatin1(c.name), {QStringLiteral("c1.jpg")}, true, false, c.isSigned);
        Open(*document, c.isNew);
        ASSERT_TRUE(dialog);
        EXPECT_EQ(Shows(dialog->view->btnDone), c.done) << c.name << c.isNew;
        EXPECT_EQ(Shows(dialog->btnOverwrite), c.overwrite) << c.name << c.isNew;
        EXPECT_EQ(Shows(dialog->lblDocumentExists), c.note) << c.name << c.isNew;
        EXPECT_EQ(Shows(dialog->pPen), c.pen) << c.name << c.isNew;
        // Captions are compared for visible buttons alone; the empty captions in the table mark
        // buttons that are hidden and are not checked.
        if (c.done) {
            EXPECT_EQ(dialog->view->btnDone->text(), c.doneCaption);
        }
        if (c.overwrite) {
            EXPECT_EQ(dialog->btnOverwrite->text(), c.overwriteCaption);
        }
        EXPECT_EQ(dialog->ImagePaintBox1->FuncDraw(), c.pen ? ImagePaintBox::TFunctionDraw::fdPen : ImagePaintBox::TFunctionDraw::fdNone);
        EXPECT_EQ(Page(), "page 1 of 1");
        EXPECT_EQ(ArrowsEnabled(*dialog->navigation), "0000") << "one page: no arrow leads anywhere";
        QTest::mouseClick(dialog->view->btnCancel, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([&] { return !dialog; })) << "the dialog stays open";
    }
}

// Strokes of a page the user turned away from stay in memory: Cancel leaves every stored page
// and the list as they were, Done writes the drawn pages only and marks the file for upload.
TEST_F(SigningDialog, PagesAreWrittenOnlyWhenTheDocumentIsStored)
{
    const QString first = StorePage(QStringLiteral("p1.jpg"));
    const QString second = StorePage(QStringLiteral("p2.jpg"));
    // The raw bytes are kept rather than the decoded picture, because saving a JPEG again could
    // change the file without a visible difference.
    const QByteArray firstBefore = Bytes(first);
    const QByteArray secondBefore = Bytes(second);
    std::vector<std::unique_ptr<TSignableDocument>> list;
    list.push_back(Document(QStringLiteral("Contract"), {QStringLiteral("portal://p1.jpg"), QStringLiteral("mobile://p2.jpg")}, true));
    SetDocuments(std::move(list));
    const auto document = StoredDocuments();

    Open(*document->documents[0], false);
    EXPECT_EQ(ArrowsEnabled(*dialog->navigation), "0011");
    // The stroke runs along the diagonal from 10% to 50% of the page, so it passes through the
    // point at 30% that is examined after the second opening.
    PenStroke(dialog->ImagePaintBox1, OnPage(dialog->ImagePaintBox1, 0.1, 0.1), OnPage(dialog->ImagePaintBox1, 0.5, 0.5));
    QTest::mouseClick(dialog->navigation->btnNext, Qt::LeftButton);
    EXPECT_EQ(Page(), "page 2 of 2");
    EXPECT_EQ(ArrowsEnabled(*dialog->navigation), "1100");
    // On the last page Next is disabled, so this click must leave the page number as it is.
    QTest::mouseClick(dialog->navigation->btnNext, Qt::LeftButton);
    EXPECT_EQ(Page(), "page 2 of 2");
    QTest::mouseClick(dialog->view->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog; })) << "the dialog stays open";
    EXPECT_EQ(Bytes(first), firstBefore);
    EXPECT_FALSE(StoredDocuments()->documents[0]->isSigned);
    EXPECT_FALSE(Modified());

    Open(*document->documents[0], false);
    PenStroke(dialog->ImagePaintBox1, OnPage(dialog->ImagePaintBox1, 0.1, 0.1), OnPage(dialog->ImagePaintBox1, 0.5, 0.5));
    // Going to the last page and back makes the dialog put page 1 away and show it again, which
    // would lose the stroke if it were held by the canvas alone.
    QTest::mouseClick(dialog->navigation->btnLast, Qt::LeftButton);
    QTest::mouseClick(dialog->navigation->btnFirst, Qt::LeftButton);
    // The stroke is still on page 1.
    const QImage shown = dialog->ImagePaintBox1->SaveToBitmap();
    // The page is white at this spot, so a grey value below 128 means that ink is there.
    EXPECT_LT(qGray(PagePixel(dialog->ImagePaintBox1, shown, OnPage(dialog->ImagePaintBox1, 0.3, 0.3))), 128);
    // For a stored document the overwrite button is the one that finishes signing; btnDone is
    // hidden.
    QTest::mouseClick(dialog->btnOverwrite, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog; })) << "the dialog stays open";
    EXPECT_EQ(closedWith, TDialogResult::Done);
    EXPECT_NE(Bytes(first), firstBefore);
    // Page 2 was shown but not drawn on, so its file must be identical byte for byte.
    EXPECT_EQ(Bytes(second), secondBefore);
    const auto after = StoredDocuments();
    ASSERT_EQ(after->documents.size(), 1u);
    EXPECT_TRUE(after->documents[0]->isSigned);
    EXPECT_EQ(after->documents[0]->pages, document->documents[0]->pages);
    EXPECT_TRUE(Modified());
}

TEST_F(SigningDialog, ANewDocumentIsAddedOrCopiedOrOverwritesItsNamesakes)
{
    StorePage(QStringLiteral("n1.jpg"));
    std::vector<std::unique_ptr<TSignableDocument>> list;
    list.push_back(Document(QStringLiteral("Contract"), {QStringLiteral("a.jpg")}, true));
    // The first numbered name is already taken, so the copy made below has to move on to number 2.
    list.push_back(Document(QStringLiteral("Contract {1)"), {QStringLiteral("b.jpg")}, true));
    list.push_back(Document(QStringLiteral("Offer"), {QStringLiteral("c.jpg")}, true));
    list.push_back(Document(QStringLiteral("Contract"), {QStringLiteral("d.jpg")}, true));
    SetDocuments(std::move(list));
    // Reads the list from the file again at each call, so it shows what was stored and not what
    // the dialog holds. It takes the first page of each document, so a document without pages must
    // not be in the list.
    auto names = [&] {
        QStringList result;
        const auto list = StoredDocuments();
        for (const auto& document : list->documents)
            result << document->name + u'=' + document->pages.front();
        return result;
    };
    const auto contract = Document(QStringLiteral("Contract"), {QStringLiteral("n1.jpg")}, true);

    Open(*contract, true);
    Sign();
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog; })) << "the dialog stays open";
    EXPECT_EQ(stored.name, "Contract {2)");
    // A copy is added at the end and leaves both existing "Contract" entries with their own pages.
    EXPECT_EQ(names(), (QStringList{"Contract=a.jpg", "Contract {1)=b.jpg", "Offer=c.jpg", "Contract=d.jpg", "Contract {2)=n1.jpg"}));

    Open(*contract, true);
    Sign();
    QTest::mouseClick(dialog->btnOverwrite, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog; })) << "the dialog stays open";
    // Overwriting replaces both entries named "Contract" where they stand. The numbered copies
    // have other names and are not touched.
    EXPECT_EQ(names(), (QStringList{"Contract=n1.jpg", "Contract {1)=b.jpg", "Offer=c.jpg", "Contract=n1.jpg", "Contract {2)=n1.jpg"}));

    const auto offer = Document(QStringLiteral("New offer"), {QStringLiteral("n1.jpg")}, true);
    Open(*offer, true);
    Sign();
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog; })) << "the dialog stays open";
    EXPECT_EQ(names().last(), "New offer=n1.jpg");
}

// A tiny page fills the canvas as a sheet; a stroke beside it leaves no ink and Done then signs
// nothing, while a stroke across it is stored at a legible resolution where it was drawn.
TEST_F(SigningDialog, ATinyPageIsFittedAndSignedWhereTheStrokeCrossesIt)
{
    StorePage(QStringLiteral("tiny.jpg"), {32, 24});
    const auto tiny = Document(QStringLiteral("Tiny"), {QStringLiteral("tiny.jpg")}, true);
    Open(*tiny, true);
    TImagePaintBox* canvas = dialog->ImagePaintBox1;
    const QRectF shown = canvas->Fit().shown;
    EXPECT_NEAR(shown.width() / shown.height(), 32.0 / 24.0, 0.01);
    // The larger of the two shares is tested because a page that keeps its proportions may fill
    // the canvas in one direction only. Above 0.9 shows that the 32 by 24 page was enlarged to the
    // canvas and not shown at its own size.
    EXPECT_GT(std::max(shown.width() / canvas->width(), shown.height() / canvas->height()), 0.9);

    // Aimed at (1, 1): Qt Test sends a press or move aimed at (0, 0) to the middle of the control.
    PenStroke(canvas, (shown.topLeft() - QPointF(6, 6)).toPoint(), QPoint(1, 1));
    EXPECT_FALSE(canvas->IsModified());
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    // With nothing signed the dialog stays open after the message, so the same dialog can be used
    // for the second stroke.
    ASSERT_TRUE(dialog);
    EXPECT_EQ(messages.messages, QStringList{TSubControllerDocument::NothingSignedMessage()});
    EXPECT_TRUE(StoredDocuments()->documents.empty());

    // Taken while the canvas exists, since the canvas goes with the dialog and the fit is needed
    // afterwards to find the stroke in the stored file.
    const TPageFit fit = canvas->Fit();
    // The stroke starts and ends a fifth of the page's width outside it at half height, so the ink
    // should run from one edge to the other.
    PenStroke(canvas, OnPage(canvas, -0.2, 0.5), OnPage(canvas, 1.2, 0.5));
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog; })) << "the dialog stays open";
    EXPECT_TRUE(stored.isSigned);
    const QImage page(QDir(GetPhotosFolder()).filePath(QStringLiteral("tiny.jpg")));
    // The page was enlarged 25 times, from 32 by 24 to 800 by 600. The fit already counts in these
    // larger pixels, so the centre of the shown page maps to about x = 400.
    ASSERT_EQ(page.size(), QSize(800, 600));
    const QPoint middle = fit.ToPage(fit.shown.center()).toPoint();
    EXPECT_NEAR(middle.x(), 400, 2);
    EXPECT_LT(qGray(page.pixel(middle)), 128);
    // Ink close to the left edge shows that the part of the stroke on the page was kept right up
    // to the border; the next check, well above the stroke, shows that the rest stayed white.
    EXPECT_LT(qGray(page.pixel(5, middle.y())), 128);
    EXPECT_GT(qGray(page.pixel(400, 100)), 200);
}

// A page that cannot be read shows a placeholder and a message and is never written over; a signed
// Base64 page keeps its strokes in its new page text; a page that cannot be stored leaves the
// dialog open to cancel.
TEST_F(SigningDialog, UnreadableInlineAndUnstorablePages)
{
    QFile broken(QDir(GetPhotosFolder()).filePath(QStringLiteral("broken.jpg")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();
    const auto unreadable = Document(QStringLiteral("Broken"), {QStringLiteral("broken.jpg")}, true);
    Open(*unreadable, true);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(messages.messages, QStringList{"Page 1 of \"Broken\" cannot be read."});
    // Drawing on the placeholder must not count as signing, otherwise Done would replace the
    // unreadable file with a picture of the placeholder.
    Sign();
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    EXPECT_EQ(messages.messages.last(), TSubControllerDocument::NothingSignedMessage());
    EXPECT_EQ(Bytes(broken.fileName()), "not a picture");
    // A new document never stored takes its page with it.
    QTest::mouseClick(dialog->view->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog; })) << "the dialog stays open";
    EXPECT_FALSE(broken.exists());

    QImage white(120, 80, QImage::Format_RGB32);
    white.fill(Qt::white);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    white.save(&buffer, "PNG");
    // The page text is the picture itself, PNG bytes as Base64, and no file is involved. The
    // signed page therefore comes back in the document's own page text.
    const auto inlinePage = Document(QStringLiteral("Inline"), {QString::fromLatin1(png.toBase64())}, false);
    Open(*inlinePage, true);
    const TPageFit fit = dialog->ImagePaintBox1->Fit();
    Sign();
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog; })) << "the dialog stays open";
    ASSERT_EQ(stored.pages.size(), 1u);
    EXPECT_NE(stored.pages[0], inlinePage->pages[0]);
    EXPECT_TRUE(stored.isSigned);
    const QImage signedPage = QImage::fromData(QByteArray::fromBase64(stored.pages[0].toLatin1()));
    // Enlarged 7 times from 120 by 80, as the tiny page above was enlarged 25 times.
    EXPECT_EQ(signedPage.size(), QSize(840, 560));
    const QRectF shown = fit.shown;
    // This relies on the stroke of Sign passing through the point at half the width and 55% of the
    // height.
    EXPECT_LT(qGray(signedPage.pixel(fit.ToPage(shown.topLeft() + QPointF(0.5 * shown.width(), 0.55 * shown.height())).toPoint())), 128);

    // Without its prefix the name is "..", which is a folder, so no picture can be written there.
    const auto nameless = Document(QStringLiteral("Nameless"), {QStringLiteral("portal://..")}, true);
    Open(*nameless, true);
    Sign();
    // Cleared so that a message shown on opening is not counted and the one expected below comes
    // from Done.
    messages.messages.clear();
    QTest::mouseClick(dialog->view->btnDone, Qt::LeftButton);
    ASSERT_TRUE(dialog);
    EXPECT_EQ(messages.messages.size(), 1);
    // Done has to be usable again after the failure, and the dialog must not count as closed.
    EXPECT_TRUE(dialog->view->btnDone->isEnabled());
    EXPECT_FALSE(dialog->IsClosed());
    QTest::mouseClick(dialog->view->btnCancel, Qt::LeftButton);
    ASSERT_TRUE(WaitFor([&] { return !dialog; })) << "the dialog stays open";
}

class PdfViewer : public DocumentsFixture {
protected:
    TSubControllerPDF* Open(const QString& page)
    {
        // The document is a temporary that is destroyed at the end of this statement, while the
        // viewer stays open, so the viewer must not hold on to a reference to it.
        viewer = TSubControllerPDF::Open(&parent, *Document(QStringLiteral("Agreement"), {page}, false, true));
        return viewer;
    }
    QString Label() { return viewer->navigation->lblPageNumber->text(); }
    QString Enabled() { return ArrowsEnabled(*viewer->navigation); }
    void Click(QWidget* button) { QTest::mouseClick(button, Qt::LeftButton); }

    QPointer<TSubControllerPDF> viewer;
};

TEST_F(PdfViewer, PagesAndTheirButtons)
{
    StorePdf(QStringLiteral("five.pdf"), 5);
    Open(QStringLiteral("portal://five.pdf"));
    ASSERT_TRUE(viewer && viewer->IsShown());
    EXPECT_EQ(Label(), "1 of 5");
    EXPECT_EQ(Enabled(), "0011");
    Click(viewer->navigation->btnNext);
    EXPECT_EQ(Label(), "2 of 5");
    EXPECT_EQ(Enabled(), "1111");
    Click(viewer->navigation->btnLast);
    EXPECT_EQ(Label(), "5 of 5");
    EXPECT_EQ(Enabled(), "1100");
    // Turning to a page shows it from its top, not from the position where the previous page was
    // left.
    EXPECT_EQ(viewer->FPdfView->verticalScrollBar()->value(), viewer->FPdfView->verticalScrollBar()->minimum());
    Click(viewer->navigation->btnFirst);
    EXPECT_EQ(Label(), "1 of 5");
    Click(viewer->view->btnDone);
    ASSERT_TRUE(WaitFor([&] { return !viewer; })) << "the viewer stays open";

    StorePdf(QStringLiteral("one.pdf"), 1);
    Open(QStringLiteral("one.pdf"));
    EXPECT_EQ(Label(), "1 of 1");
    EXPECT_EQ(Enabled(), "0000");
}

TEST_F(PdfViewer, AMissingOrBrokenFileLeavesTheViewerEmpty)
{
    Open(QStringLiteral("missing.pdf"));
    EXPECT_FALSE(viewer->IsShown());
    EXPECT_EQ(Label(), "");
    EXPECT_EQ(Enabled(), "0000");
    // A missing file leaves the viewer empty without a message, unlike the unreadable one below,
    // whose message names the document and not the file.
    EXPECT_TRUE(messages.messages.isEmpty());
    Click(viewer->view->btnDone);
    ASSERT_TRUE(WaitFor([&] { return !viewer; })) << "the viewer stays open";

    QFile broken(QDir(GetPhotosFolder()).filePath(QStringLiteral("broken.pdf")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("%PDF-1.4 nothing else");
    broken.close();
    Open(QStringLiteral("broken.pdf"));
    EXPECT_FALSE(viewer->IsShown());
    EXPECT_EQ(messages.messages, QStringList{"The PDF \"Agreement\" cannot be opened."});
    EXPECT_EQ(Enabled(), "0000");
}

TEST_F(PdfViewer, FitsThePageAndZoomsByPinchAndCtrlWheel)
{
    StorePdf(QStringLiteral("one.pdf"), 1);
    Open(QStringLiteral("one.pdf"));
    ASSERT_TRUE(viewer->IsShown());
    const QSizeF page = viewer->FPdf->pagePointSize(0);
    // The space for a page is the view's contents without the margins it keeps around the
    // document.
    const QSize area = viewer->FPdfView->contentsRect().marginsRemoved(viewer->FPdfView->documentMargins()).size();
    const double ppi = viewer->PixelsPerInch();
    // Fitted to the view as laid out when it opened (a pixel or two from the shown one).
    EXPECT_NEAR(viewer->Zoom(), std::min(area.width() * 72 / ppi / page.width(), area.height() * 72 / ppi / page.height()), 0.01);

    // The page fits without a scroll bar, also turned each way before any zoom: it is fitted again.
    for (const QSize& turned : {parent.size(), QSize(1280, 800), QSize(768, 1024), parent.size()}) {
        // The list of sizes is built before the first resize, so its last entry brings back the
        // starting size.
        parent.resize(turned);
        // The viewer takes 90% of the window's width, for example 1152 of 1280, and reaching it
        // shows that the new layout has arrived. Pending events are then handled so that the
        // scroll bars are up to date when they are checked.
        ASSERT_TRUE(WaitFor([&] { return viewer->view->width() == qRound(turned.width() * 0.9); }))
            << "viewer " << viewer->view->width() << " wide in a window " << turned.width() << " wide";
        QCoreApplication::processEvents();
        for (QScrollBar* bar : {viewer->FPdfView->verticalScrollBar(), viewer->FPdfView->horizontalScrollBar()})
            EXPECT_FALSE(bar->isVisible()) << turned.width() << "x" << turned.height() << ": a bar of " << bar->maximum() << " px";
    }

    const double fitted = viewer->Zoom();
    // The start of a pinch records the current zoom, and an update is measured against it: 200
    // against the starting 100 doubles the fitted zoom. The value that comes with the finish, 300,
    // is not applied.
    viewer->ZoomByGesture(Qt::GestureStarted, 100);
    EXPECT_DOUBLE_EQ(viewer->Zoom(), fitted);
    viewer->ZoomByGesture(Qt::GestureUpdated, 200);
    EXPECT_DOUBLE_EQ(viewer->Zoom(), 2 * fitted);
    viewer->ZoomByGesture(Qt::GestureFinished, 300);
    EXPECT_DOUBLE_EQ(viewer->Zoom(), 2 * fitted);
    EXPECT_DOUBLE_EQ(viewer->FPdfView->zoomFactor(), 2 * fitted);

    QWidget* viewport = viewer->FPdfView->viewport();
    const QPointF centre = viewport->rect().center();
    // One wheel notch is 120 units, and with Ctrl held it multiplies the zoom by 1.1, taking 2
    // times the fitted zoom to 2.2. The event is sent to the viewport, where a scroll area
    // receives its wheel events.
    QWheelEvent wheel(centre, viewport->mapToGlobal(centre), {}, {0, 120}, Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    EXPECT_NEAR(viewer->Zoom(), 2.2 * fitted, 1e-9);

    // Turning the device keeps the zoom.
    parent.resize(768, 1024);
    ASSERT_TRUE(WaitFor([&] { return viewer->view->width() == qRound(768 * 0.9); }))
        << "viewer " << viewer->view->width() << " wide";
    // Once the user has zoomed, a resize no longer fits the page again, in contrast to the turns
    // made before the pinch.
    EXPECT_NEAR(viewer->Zoom(), 2.2 * fitted, 1e-9);
}

}
