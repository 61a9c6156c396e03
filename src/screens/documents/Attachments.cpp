/*
 * Builds the documents list screen and turns rows and counts into what its widgets show, leaving
 * the decisions to the controller it owns. Clicks and search text go to the controller, which
 * calls back into the Show methods with the rows to display. Rows are filled from the documents on
 * each call, so the widgets hold no document state that has to be kept in step.
 */
#include "screens/documents/Attachments.h"

#include "app/FOApplication.h"
#include "components/CaseHelpersLooks.h"
#include "components/MultiDetailAppearanceU.h"
#include "components/PartNavigationHeader.h"
#include "screens/common/FilteredList.h"
#include "screens/common/GuardedConnect.h"
#include "shell/SearchHeaders.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace {

QString TrueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

void FillRow(TFOListViewItem& item, const TSignableDocument& document, bool readOnly)
{
    item.Text = document.name;
    item.SetData(QStringLiteral("det1"), QStringLiteral("Is Signed: %1").arg(TrueFalse(document.isSigned)));
    item.SetData(QStringLiteral("det2"), QStringLiteral("Is PDF: %1").arg(TrueFalse(document.isPDF)));
    // A signed document's row is green, an unsigned one's white.
    item.SetData(QStringLiteral("Background"), ListRowBackground(document.isSigned ? 0xFF6CD468 : 0xFFFFFFFF));
    item.SetData(QStringLiteral("ButtonLeft"), ListRowButton(true, QString(), QString(), 0xFFEEEEEE, QStringLiteral("=")));
    // The button's data name is the constant that DoOnButtonClick compares with, so row and
    // controller must keep sharing it.
    item.SetData(kViewDocumentButton, ListRowButton(true, QStringLiteral("View"), QStringLiteral("C"), 0xFFEEEEEE, QStringLiteral("r")));
    item.SetData(kRemoveDocumentButton,
                 ListRowButton(!readOnly, QStringLiteral("Remove"), QStringLiteral("C"), 0xFFEEEEEE, QStringLiteral("t")));
}

}

TAttachments::TAttachments(QWidget* parent) : QWidget(parent)
{
    // Also sets NavigationHeader1, which is used further down, so this call has to come before the
    // connections.
    list = NewListScreen(this, NavigationHeader1, QStringLiteral("Filter Documents"));
    SearchHeader1 = list.searchHeader;
    edtSearch = SearchHeader1->edtSearch;
    lblNoRows = list.lblNoRows;
    FOListView1 = list.listView;

    controller = std::make_unique<TControllerAttachments>(*this);
    // Only a plain pointer is handed over; the controller stays owned by this widget.
    FOApplication().presentationController.RegisterViewController(TViewEnum::Attachments, controller.get());

    TControllerAttachments* documents = controller.get();
    ConnectFilteredList(list, documents, &TControllerAttachments::Search, &TControllerAttachments::DoOnButtonClick);
    connectGuarded(NavigationHeader1->btnLeft, &QPushButton::clicked, this, [documents] { documents->BackClicked(); });
}

TAttachments::~TAttachments() = default;

void TAttachments::ShowTitle()
{
    NavigationHeader1->lblTitle->setText(QStringLiteral("Documents"));
    NavigationHeader1->lblSubTitle->clear();
}

void TAttachments::SetUpList()
{
    using B = TGenericListViewSetupButton;
    // The three buttons enabled here are the ones FillRow supplies data for; the controller acts
    // on the two right-hand ones only.
    TGenericListViewSetup(*FOListView1, 0xFFFFFFFF, 0xFFDCECFF, B::ActionButtonLeft | B::ActionButtonMiddleRight | B::ActionButtonRight);
}

void TAttachments::ShowDocuments(const std::vector<TDocumentRow>& documents, bool readOnly)
{
    // An empty vector empties the list, which is how the controller clears the screen on leaving.
    ShowFilteredRows(*FOListView1, documents,
                     [readOnly](TFOListViewItem& item, const TDocumentRow& document) { FillRow(item, *document, readOnly); });
}

void TAttachments::ShowCount(const TDocumentCounts& counts)
{
    ShowFilteredCount(list, counts.label, counts.message);
}
