/*
 * Builds the home screen's widgets and joins them to a controller that the constructor makes last.
 * Filter edits, row buttons and side bar buttons reach the controller through callbacks. Files
 * come back the other way: ShowFiles gives the list a count and a filler, and the filler asks the
 * controller for a row through RowAt and copies it into the list item with FillRow. SetUpList sets
 * the look of the rows, and FitRowsToWidth keeps their height right for the width. Since the list
 * can call the controller at a later time, the destructor has to empty it first.
 */
#include "screens/start/Home.h"

#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "components/CaseHelpersLooks.h"
#include "components/FOListView.h"
#include "components/IconFont.h"
#include "components/MultiDetailAppearanceU.h"
#include "components/PartNavigationHeader.h"
#include "screens/common/ResizeWatch.h"
#include "shell/PartColors.h"
#include "shell/SearchHeaders.h"
#include "shell/ToolHeaders.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {
TFOActionButtonInstanceData RowButton(const QString& caption, const QString& glyph, TAlphaColor glyphColor)
{
    TFOActionButtonInstanceData button;
    button.Visible = true;
    button.Text = caption;
    button.BackgroundGlyph = QStringLiteral("C");
    button.BackgroundGlyphColor = 0xFFEEEEEE;
    button.ForegroundGlyph = glyph;
    button.ForegroundGlyphColor = glyphColor;
    return button;
}

// A row's values are written whole over those the row already holds: refilling hundreds of rows then
// makes and frees nothing per row.
template <class T>
T& Put(TFOListViewItem& item, const QString& name, const T& value)
{
    // The assignment writes into the item's own value and returns a reference to it. A caller can
    // then change a field for this row alone, as FillRow does with Visible, while the shared
    // template it copied from stays as it was.
    return item.DataToFill<T>(name) = value;
}

void PutTag(std::unique_ptr<TFOTagInstanceDataBase>& slot, const QString& text, TAlphaColor textColor, TAlphaColor background)
{
    // The slot is empty in a new row and may hold another kind of tag in a used one. Only an exact
    // type match is reused, which is what makes the static_cast below valid.
    if (!slot || typeid(*slot) != typeid(TFOTagInstanceDataTag))
        slot = std::make_unique<TFOTagInstanceDataTag>();
    auto& tag = static_cast<TFOTagInstanceDataTag&>(*slot);
    // Back to the defaults first, so that no field left unset below keeps a value from the file
    // this row showed before.
    tag = TFOTagInstanceDataTag();
    tag.Text = text;
    tag.TextColor = textColor;
    tag.BackgroundColor = background;
    tag.align = TTextAlign::Leading;
}

void FillRow(TFOListViewItem& item, const THomeRow& row)
{
    // These four values are the same for every row, so they are built on the first call and only
    // copied afterwards.
    static const TFOBackgroundInstanceData background = [] {
        TFOBackgroundInstanceData white;
        white.Color = white.SelectedColor = 0xFFFFFFFF;
        white.borderColor = white.borderSelectedColor = 0xFFB3B3B3;
        white.borderSides = Qt::BottomEdge;
        return white;
    }();
    static const TFOActionButtonInstanceData deleteButton = RowButton(QStringLiteral("Delete"), QStringLiteral("t"), 0xFFBF4343);
    static const TFOActionButtonInstanceData directions = RowButton(QStringLiteral("Directions"), QStringLiteral("I"), 0xFF000000);
    static const TFOActionButtonInstanceData viewFile = RowButton(QStringLiteral("View File"), QStringLiteral("w"), 0xFF000000);
    item.Text = row.company;
    item.SetData(QStringLiteral("det1"), row.street);
    item.SetData(QStringLiteral("det2"), row.cityAndZip);
    item.SetData(QStringLiteral("TextBottom"), row.summary);
    TFOTagList& tags = item.DataToFill<TFOTagList>(QStringLiteral("TagObject"));
    // A row already holding two tags keeps both objects; a new row gets empty slots, which PutTag
    // fills.
    tags.resize(2);
    PutTag(tags[0], row.stateTag, 0xFFFFFFFF, row.stateTagColor);
    // A background of 0 has no alpha, so this tag is black text without a coloured plate.
    PutTag(tags[1], row.assessmentTag, 0xFF000000, 0);
    Put(item, QStringLiteral("Background"), background);
    // Written for each row whatever the value: the copy brings Visible back to true, and a reused
    // row must not keep the answer of its earlier file.
    Put(item, kDeleteButton, deleteButton).Visible = row.canDelete;
    Put(item, kDirectionsButton, directions);
    Put(item, kViewFileButton, viewFile);
}
}

THome::THome(QWidget* parent) : QWidget(parent)
{
    ToolHeaderSimple1 = new TToolHeaderSimple(this);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->lblTitle->setText(QStringLiteral("Home"));
    NavigationHeader1->lblSubTitle->setText(QStringLiteral("All Files Currently Loaded on The Device"));
    NavigationHeader1->btnLeft->hide();
    NavigationHeader1->btnRight->hide();

    filterBar = new TSearchHeader(this);
    // edtSearch, btnClear and lblFileCount point at parts that belong to the filter bar; they are
    // short names, not further widgets.
    edtSearch = filterBar->edtSearch;
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("Filter Files"));
    btnClear = filterBar->btnClear;
    filterBar->btnSearchIcon->setText(IconFont::Pictograms(QStringLiteral("u")));
    filterBar->btnSearchIcon->setFont(IconFont::Font(18));
    lblFileCount = filterBar->lblCount;
    lblFileCount->setObjectName(QStringLiteral("lblFileCount"));
    filterBar->lblAdditionalCount->hide();

    SearchInfoHeader1 = new TSearchInfoHeader(this);
    SetFill(SearchInfoHeader1, 0xFFFFFFFF);
    QFont italic = SearchInfoHeader1->lblText->font();
    italic.setItalic(true);
    SearchInfoHeader1->lblText->setFont(italic);
    // Stays hidden until ShowFileCount brings an info text.
    SearchInfoHeader1->hide();

    FOListView1 = new TFOListView(this);
    // A phone turned upright or back gets rows of the height their layout needs at that width.
    new TResizeWatch(FOListView1->viewport(), [this] { FitRowsToWidth(); });
    SideBarHome1 = new TSideBarHome(this);

    auto* content = new QVBoxLayout;
    content->setSpacing(0);
    content->addWidget(NavigationHeader1);
    content->addWidget(filterBar);
    content->addWidget(SearchInfoHeader1);
    content->addWidget(FOListView1, 1);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addLayout(content, 1);
    body->addWidget(SideBarHome1);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(ToolHeaderSimple1);
    frame->addLayout(body, 1);

    // The controller receives this frame by reference, so it is made only after all the widget
    // pointers are set.
    controller = std::make_unique<TControllerHome>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::Home, controller.get());

    // The callbacks below hold this plain pointer. The frame keeps ownership and does not replace
    // the controller, so the pointer lasts as long as the controller does.
    TControllerHome* home = controller.get();
    filterBar->OnChange = [this, home](QObject*) { home->FilterChanged(edtSearch->text()); };
    FOListView1->OnButtonClick = [home](TFOListView*, TFOListViewItem* item, TFOListItemActionButton* button) {
        RunGuarded([&] { home->DoOnButtonClick(item->Index(), button->Name()); });
    };
    const auto onClick = [this](QPushButton* button, void (TControllerHome::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] { RunGuarded([&] { (controller.get()->*handler)(); }); });
    };
    onClick(SideBarHome1->btnSync, &TControllerHome::SyncClicked);
    onClick(SideBarHome1->btnAccount, &TControllerHome::AccountClicked);
    onClick(SideBarHome1->btnNewFile, &TControllerHome::NewFileClicked);
}

// The controller is a member and is destroyed as soon as this body ends, whereas the list is a
// child widget that the QWidget destructor deletes after that.
THome::~THome()
{
    // The rows still to fill would ask the controller, which goes first.
    FOListView1->Items().Clear();
}

void THome::SetUpList()
{
    THomeListViewSetup setup(*FOListView1, 0xFFFFFFFF, 0xFFDCECFF);
    // A client name, address or tag too long for the row ends in an ellipsis instead of a cut letter.
    for (TFOItemAppearance* appearance : {FOListView1->ItemAppearance(), FOListView1->ItemEditAppearance()}) {
        // An unchecked cast: both appearances must be TFOPresetItemObjects, so choosing another
        // kind of item appearance for the list means changing this loop too.
        auto& rows = static_cast<TFOPresetItemObjects&>(*appearance);
        rows.BeginUpdate();
        for (TFOObjectAppearance* text : {rows.Text, rows.MultiDetail1, rows.MultiDetail2, rows.TextBottom})
            text->Trimming = TTextTrimming::Character;
        rows.Tag->AppearanceData.Trimming = TTextTrimming::Character;
        rows.EndUpdate();
    }
    FitRowsToWidth();
}

// Runs on each resize of the list's viewport and at the end of SetUpList. A width that needs the
// same height stops at the test, without another layout of the list. The test reads only the
// normal height, so the edit height must always be set together with it.
void THome::FitRowsToWidth()
{
    const int height = TFOHomeListItemAppearance::RowHeight(FOListView1->ContentWidth());
    if (FOListView1->ItemHeight() == height)
        return;
    FOListView1->BeginUpdate();
    FOListView1->SetItemHeight(height);
    FOListView1->SetItemEditHeight(height);
    FOListView1->EndUpdate();
}

// Rows are filled after this call returns, so the controller must be able to answer RowAt for
// `count` files until the next ShowFiles. When the set of files changes, the list has to be
// refilled.
void THome::ShowFiles(int count)
{
    FOListView1->BeginUpdate();
    // Only the rows seen are made: a long list costs what the screen shows.
    FOListView1->Items().Refill(count, [home = controller.get()](TFOListViewItem& item, int place) { FillRow(item, home->RowAt(place)); });
    FOListView1->EndUpdate();
}

// An empty info text hides the whole info header. The clear button follows what the filter box
// holds at this moment, so this must be called again after the filter text changes.
void THome::ShowFileCount(const THomeFileCount& count)
{
    lblFileCount->setText(count.label);
    SearchInfoHeader1->lblText->setText(count.info);
    SearchInfoHeader1->SetIsLargeHeight(false);
    SearchInfoHeader1->setVisible(!count.info.isEmpty());
    btnClear->setVisible(!edtSearch->text().isEmpty());
}
