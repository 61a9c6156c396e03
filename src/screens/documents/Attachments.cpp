#include "screens/documents/Attachments.h"

#include "app/FOApplication.h"
#include "components/CaseHelpersLooks.h"
#include "components/FOListView.h"
#include "components/IconFont.h"
#include "components/MultiDetailAppearanceU.h"
#include "components/PartNavigationHeader.h"
#include "screens/common/GuardedConnect.h"
#include "shell/PartColors.h"
#include "shell/SearchHeaders.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

std::unique_ptr<TFOActionButtonInstanceData> RowButton(bool visible, const QString& caption, const QString& background,
                                                       const QString& glyph)
{
    auto button = std::make_unique<TFOActionButtonInstanceData>();
    button->Visible = visible;
    button->Text = caption;
    button->BackgroundGlyph = background;
    button->BackgroundGlyphColor = 0xFFEEEEEE;
    button->ForegroundGlyph = glyph;
    button->ForegroundGlyphColor = 0xFF000000;
    return button;
}

QString TrueFalse(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

void FillRow(TFOListViewItem& item, const TSignableDocument& document, bool readOnly)
{
    item.Text = document.name;
    item.SetData(QStringLiteral("det1"), QStringLiteral("Is Signed: %1").arg(TrueFalse(document.isSigned)));
    item.SetData(QStringLiteral("det2"), QStringLiteral("Is PDF: %1").arg(TrueFalse(document.isPDF)));
    auto background = std::make_unique<TFOBackgroundInstanceData>();
    background->Color = background->SelectedColor = document.isSigned ? 0xFF6CD468 : 0xFFFFFFFF;
    background->borderColor = background->borderSelectedColor = 0xFFB3B3B3;
    background->borderSides = Qt::BottomEdge;
    item.SetData(QStringLiteral("Background"), std::move(background));
    item.SetData(QStringLiteral("ButtonLeft"), RowButton(true, QString(), QString(), QStringLiteral("=")));
    item.SetData(kViewDocumentButton, RowButton(true, QStringLiteral("View"), QStringLiteral("C"), QStringLiteral("r")));
    item.SetData(kRemoveDocumentButton, RowButton(!readOnly, QStringLiteral("Remove"), QStringLiteral("C"), QStringLiteral("t")));
}

}

TAttachments::TAttachments(QWidget* parent) : QWidget(parent)
{
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(0xFF287D25);
    TSearchHeader1 = new TSearchHeader(this);
    SetFill(TSearchHeader1->Rectangle1, 0xFFFFFFFF);
    edtSearch = TSearchHeader1->edtSearch;
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("Filter Documents"));
    TSearchHeader1->btnSearchIcon->setText(IconFont::Pictograms(QStringLiteral("u")));
    TSearchHeader1->btnSearchIcon->setFont(IconFont::Font(18));
    TSearchHeader1->lblCount->setObjectName(QStringLiteral("lblCount"));
    TSearchHeader1->lblAdditionalCount->setObjectName(QStringLiteral("lblAdditionalCount"));
    lblNoSchedules = new QLabel(this);
    lblNoSchedules->setObjectName(QStringLiteral("lblNoSchedules"));
    lblNoSchedules->setAlignment(Qt::AlignCenter);
    lblNoSchedules->setWordWrap(true);
    lblNoSchedules->setMinimumHeight(56);
    lblNoSchedules->setContentsMargins(40, 0, 40, 0);
    lblNoSchedules->setStyleSheet(QStringLiteral("color: #B3B3B3; font-size: 14px;"));
    lblNoSchedules->hide();
    FOListView1 = new TFOListView(this);
    FOListView1->setObjectName(QStringLiteral("FOListView1"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NavigationHeader1);
    layout->addWidget(TSearchHeader1);
    layout->addWidget(lblNoSchedules);
    layout->addWidget(FOListView1, 1);

    controller = std::make_unique<TControllerAttachments>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::Attachments, controller.get());

    TControllerAttachments* documents = controller.get();
    TSearchHeader1->OnChange = [this, documents](QObject*) { RunGuarded([&] { documents->Search(edtSearch->text()); }); };
    FOListView1->OnButtonClick = [documents](TFOListView*, TFOListViewItem* item, TFOListItemActionButton* button) {
        RunGuarded([&] { documents->DoOnButtonClick(item->Index(), button->Name()); });
    };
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
    TGenericListViewSetup(*FOListView1, 0xFFFFFFFF, 0xFFDCECFF, B::ActionButtonLeft | B::ActionButtonMiddleRight | B::ActionButtonRight);
}

void TAttachments::ShowDocuments(const std::vector<TDocumentRow>& documents, bool readOnly)
{
    FOListView1->BeginUpdate();
    FOListView1->SetItemIndex(-1);
    FOListView1->Items().Clear();
    for (const TDocumentRow& document : documents)
        FillRow(*FOListView1->Items().Add(), *document, readOnly);
    FOListView1->EndUpdate();
}

void TAttachments::ShowCount(const TDocumentCounts& counts)
{
    TSearchHeader1->lblCount->setText(counts.label);
    TSearchHeader1->lblAdditionalCount->clear();
    lblNoSchedules->setText(counts.message);
    lblNoSchedules->setVisible(!counts.message.isEmpty());
}
