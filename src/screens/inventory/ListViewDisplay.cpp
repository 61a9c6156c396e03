/*
 * Builds the widget tree of a screen with two stacked pages, one listing items and one adding
 * them, and hands it to a controller. The constructor creates the controls, lays them out and
 * connects the controller last, once the members it works on exist. Most parts are placed by
 * layouts; the round buttons, the empty-list text, the area list and the More menu float above
 * them and get their positions by hand. Resize handlers on the floating pages and on the screen
 * itself keep most of these floating parts in place.
 */
#include "screens/inventory/ListViewDisplay.h"

#include "app/FOApplication.h"
#include "components/CaseHelpersLooks.h"
#include "components/CorvaneButton.h"
#include "components/FOListView.h"
#include "components/IconFont.h"
#include "components/PartNavigationHeader.h"
#include "components/StyleBook.h"
#include "components/Switch.h"
#include "screens/common/GuardedConnect.h"
#include "shell/PartColors.h"
#include "shell/SearchHeaders.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kFinger = StyleBook::kFingerSide;

// Returns the control in its own type, so that creating, naming and storing it fit in one
// expression. The names matter beyond lookup: the style sheets below select #rectMoreMenu,
// #rectDialog and #rectAddItemSearchCatalogHeader by them, and renaming one of these controls
// alone would lose its style.
template <class Control>
Control* Named(Control* control, const char* name)
{
    control->setObjectName(QLatin1String(name));
    return control;
}

QLabel* Caption(const QString& text, QWidget* parent, const char* name, int pixelSize = 14)
{
    auto* label = Named(new QLabel(text, parent), name);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    return label;
}

TCorvaneButton* TextButton(const QString& caption, int width, QWidget* parent, const char* name)
{
    auto* button = Named(new TCorvaneButton(parent), name);
    button->setText(caption);
    // The width does not follow the caption, so a longer caption needs a larger width from the
    // caller.
    button->setFixedSize(width, kFinger);
    return button;
}

// A tab page whose round button floats over its bottom right corner and whose empty-list text
// covers its list. Under the list, while the button shows, lies a band as high as the button with its
// margin, so that the button covers no row of the list, at any size and scroll position.
class TFloatingPage final : public QWidget {
public:
    using QWidget::QWidget;
    // Both pointers are set together or left null; a page without an empty-list text, such as the
    // Add-Items page, skips that part of the resize.
    QWidget* cover = nullptr;
    QWidget* covered = nullptr;

    // The button, and the layout of the page whose end takes the band.
    void SetCorner(QWidget* button, QBoxLayout& layout)
    {
        // Call this after the button has its fixed size and after the other widgets are in the
        // layout. The band copies the button's height once and is appended last: a button 84 high
        // gives a band of 84 + 20 = 104 at the bottom of the page.
        corner = button;
        band = new QWidget(this);
        band->setFixedHeight(corner->height() + kCornerMargin);
        layout.addWidget(band);
        corner->installEventFilter(this);
    }

protected:
    // Places the button by its distance from the bottom right corner: on a page of 1000 by 600 an
    // 84 by 84 button goes to (896, 496), exactly where the band of 104 begins. Qt has run the
    // page's layout before this handler, so the geometry read from the covered list is already the
    // new one.
    void resizeEvent(QResizeEvent*) override
    {
        if (corner) {
            corner->move(width() - corner->width() - kCornerMargin, height() - corner->height() - kCornerMargin);
            corner->raise();
        }
        if (cover && covered) {
            cover->setGeometry(covered->geometry());
            cover->raise();
            // Raising the cover put it above the button, so the button is raised once more to stay
            // visible and clickable.
            if (corner)
                corner->raise();
        }
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // These two events report the button's own show and hide calls, not the page being
        // switched away. isHidden() likewise reads the button's own state, so the band stays right
        // while the other tab is in front.
        if (watched == corner && (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
            band->setVisible(!corner->isHidden());
        // The event is only observed; returning true would keep it from the button.
        return false;
    }

private:
    static constexpr int kCornerMargin = 20;
    QWidget* corner = nullptr;
    QWidget* band = nullptr;
};

// The grey cover of the More menu: a click beside its rows (and beside the confirmation box)
// reports itself.
class TMoreMenuCover final : public QWidget {
public:
    using QWidget::QWidget;
    std::function<void()> onClick;

protected:
    // Accepting the press makes this widget receive the matching release, and keeps the click from
    // reaching the widgets behind the cover.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        event->accept();
        // A release outside the cover does not count, so a press can be cancelled by dragging
        // away. The callback may still be empty, as it is set at the end of the screen's
        // constructor.
        if (onClick && rect().contains(event->position().toPoint()))
            RunGuarded(onClick);
    }
};

}

TListViewDisplay::TListViewDisplay(QWidget* parent) : QWidget(parent)
{
    NavigationHeader1 = Named(new TNavigationHeader(this), "NavigationHeader1");
    NavigationHeader1->btnRight->hide();
    tcMode = Named(new QStackedWidget(this), "tcMode");

    // ---- All-Items tab
    auto* allPage = new TFloatingPage(tcMode);
    taAllItems = Named(static_cast<QWidget*>(allPage), "taAllItems");
    SearchHeader1 = Named(new TSearchHeader(taAllItems), "SearchHeader1");
    SearchHeader1->edtSearch->setObjectName(QStringLiteral("edtSearch"));
    SearchHeader1->chbAdditional->setObjectName(QStringLiteral("chbAdditional"));
    SearchHeader1->lblCount->hide();
    SearchHeader1->lblAdditionalCount->hide();
    SearchHeader1->btnSearchIcon->setText(IconFont::Pictograms(QStringLiteral("u")));
    SearchHeader1->btnSearchIcon->setFont(IconFont::Font(18));
    btnAllItemsChecklist = TextButton(QStringLiteral("Checklist"), 73, SearchHeader1->Rectangle1, "btnAllItemsChecklist");
    // The item counter sits at the end of the filter row, where it has room at every width.
    lblAllItemCount = Caption(QString(), SearchHeader1->Rectangle1, "lblAllItemCount", 15);
    lblAllItemCount->setMinimumWidth(95);
    lblAllItemCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The checklist button goes in front of the header's own controls and the counter behind them.
    // If the header's layout were not a horizontal one, the cast would give null and both would
    // stay children without a place in it.
    if (auto* row = qobject_cast<QHBoxLayout*>(SearchHeader1->Rectangle1->layout())) {
        row->insertWidget(0, btnAllItemsChecklist);
        row->addWidget(lblAllItemCount);
    }

    auto* switchRow = new QWidget(taAllItems);
    Text3 = Caption(QStringLiteral("Area"), switchRow, "Text3");
    swAllShowArea = Named(new TSwitch(switchRow), "swAllShowArea");
    lblExistingItems = Caption(QStringLiteral("Existing Item"), switchRow, "lblExistingItems");
    swAllShowExisting = Named(new TSwitch(switchRow), "swAllShowExisting");
    lblRecommendedItems = Caption(QStringLiteral("Recommended Item"), switchRow, "lblRecommendedItems");
    swAllShowRecommended = Named(new TSwitch(switchRow), "swAllShowRecommended");
    lblItemSwitchesHint = Caption(QStringLiteral("Turn Area off to choose the item kinds"), switchRow, "lblItemSwitchesHint", 12);
    lblItemSwitchesHint->setStyleSheet(QStringLiteral("color: #808080;"));
    lblItemSwitchesHint->setWordWrap(true);
    lblItemSwitchesHint->hide();
    lblInstallationProgress = Caption(QString(), taAllItems, "lblInstallationProgress", 12);
    lblInstallationProgress->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblInstallationProgress->setContentsMargins(9, 0, 9, 4);
    // The hint has a line of its own under the switches: beside them on a phone it left neither
    // the captions nor itself room to be read.
    auto* switchLines = new QVBoxLayout(switchRow);
    switchLines->setContentsMargins(9, 4, 9, 4);
    switchLines->setSpacing(2);
    auto* switches = new QHBoxLayout;
    for (QWidget* control : std::initializer_list<QWidget*>{Text3, swAllShowArea, lblExistingItems, swAllShowExisting,
                                                            lblRecommendedItems, swAllShowRecommended})
        switches->addWidget(control);
    // The stretch takes up spare width, which keeps the captions and switches together on the
    // left.
    switches->addStretch(1);
    switchLines->addLayout(switches);
    switchLines->addWidget(lblItemSwitchesHint);

    SearchInfoHeader1 = Named(new TSearchInfoHeader(taAllItems), "SearchInfoHeader1");
    lvAllItems = Named(new TFOListView(taAllItems), "lvAllItems");
    lblAllItemsNoItems = Caption(QString(), taAllItems, "lblAllItemsNoItems", 16);
    lblAllItemsNoItems->setAlignment(Qt::AlignCenter);
    lblAllItemsNoItems->setWordWrap(true);
    // The text lies over the list while it is shown; letting the mouse through leaves the list
    // beneath reachable.
    lblAllItemsNoItems->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblAllItemsNoItems->hide();
    btnAllItemsAdd = Named(new TCorvaneImageButton(taAllItems), "btnAllItemsAdd");
    btnAllItemsAdd->setFixedSize(84, 84);
    auto* allLayout = new QVBoxLayout(taAllItems);
    allLayout->setContentsMargins(0, 0, 0, 0);
    allLayout->setSpacing(0);
    allLayout->addWidget(SearchHeader1);
    allLayout->addWidget(switchRow);
    // An installation file's check box stands on the line of its progress, under the filter: in
    // the filter's row it left the filter box too narrow for its prompt on a phone.
    auto* progressRow = new QWidget(taAllItems);
    auto* progressLine = new QHBoxLayout(progressRow);
    progressLine->setContentsMargins(9, 0, 0, 0);
    // Adding the check box to the new line also makes progressRow its parent, so it hides with
    // that row. SearchHeader1->chbAdditional still points to it, and code may go on using it
    // through the header.
    SearchHeader1->Rectangle1->layout()->removeWidget(SearchHeader1->chbAdditional);
    progressLine->addWidget(SearchHeader1->chbAdditional);
    progressLine->addWidget(lblInstallationProgress, 1);
    allLayout->addWidget(progressRow);
    allLayout->addWidget(SearchInfoHeader1);
    allLayout->addWidget(lvAllItems, 1);
    // Comes after the list has been added, so that the band ends up beneath it.
    allPage->SetCorner(btnAllItemsAdd, *allLayout);
    // The label is in no layout; the page gives it the list's rectangle on each resize.
    allPage->cover = lblAllItemsNoItems;
    allPage->covered = lvAllItems;

    // ---- Add-Items tab
    auto* addPage = new TFloatingPage(tcMode);
    taAddItems = Named(static_cast<QWidget*>(addPage), "taAddItems");
    auto* areaRow = new QWidget(taAddItems);
    edtAddAdrea = Named(new QLineEdit(areaRow), "edtAddAdrea");
    edtAddAdrea->setPlaceholderText(QStringLiteral("Area"));
    edtAddAdrea->setClearButtonEnabled(true);
    // The box takes the free width of the row but stops at 367 pixels, so the buttons are not
    // pushed to the far end by an overlong field.
    edtAddAdrea->setMaximumWidth(367);
    edtAddAdrea->setMinimumHeight(kFinger);
    btnAddAreaMore = Named(new TCorvaneImageButton(areaRow), "btnAddAreaMore");
    btnAddAreaMore->setFixedSize(kFinger, kFinger);
    btnAddAdditionalItem = TextButton(QStringLiteral("Add Measure"), 118, areaRow, "btnAddAdditionalItem");
    btnAddItemChecklist = TextButton(QStringLiteral("Checklist"), 73, areaRow, "btnAddItemChecklist");
    auto* areaLayout = new QHBoxLayout(areaRow);
    areaLayout->setContentsMargins(9, 6, 9, 6);
    areaLayout->addWidget(edtAddAdrea, 1);
    areaLayout->addWidget(btnAddAreaMore);
    areaLayout->addStretch(0);
    areaLayout->addWidget(btnAddAdditionalItem);
    areaLayout->addWidget(btnAddItemChecklist);
    layAddItemsAreaItems = Named(new QWidget(taAddItems), "layAddItemsAreaItems");
    // The items of the area get a fixed height, while the catalogue list further down has the
    // stretch and takes what is left of the page.
    layAddItemsAreaItems->setFixedHeight(kAreaListHeight);
    lvAddItemsInArea = Named(new TFOListView(layAddItemsAreaItems), "lvAddItemsInArea");
    lblNoArea = Caption(QString(), layAddItemsAreaItems, "lblNoArea");
    lblNoArea->hide();
    auto* areaItems = new QVBoxLayout(layAddItemsAreaItems);
    areaItems->setContentsMargins(0, 0, 0, 0);
    areaItems->addWidget(lvAddItemsInArea, 1);
    areaItems->addWidget(lblNoArea);
    rectAddItemSearchCatalogHeader = Named(new QFrame(taAddItems), "rectAddItemSearchCatalogHeader");
    rectAddItemSearchCatalogHeader->setFixedHeight(50);
    // The selector limits the border lines to the frame itself; a bare declaration would also
    // apply to the search box and button inside it.
    rectAddItemSearchCatalogHeader->setStyleSheet(
        QStringLiteral("#rectAddItemSearchCatalogHeader { border-top: 1px solid %1; border-bottom: 1px solid %1; }")
            .arg(CssColor(0xFFB3B3B3)));
    edtAddSearchCatalog = Named(new QLineEdit(rectAddItemSearchCatalogHeader), "edtAddSearchCatalog");
    edtAddSearchCatalog->setPlaceholderText(QStringLiteral("Search the Catalog"));
    QFont searchFont = edtAddSearchCatalog->font();
    searchFont.setPixelSize(14);
    edtAddSearchCatalog->setFont(searchFont);
    edtAddSearchCatalog->setMinimumHeight(kFinger);
    btnUpDown = TextButton(QStringLiteral("Down"), 60, rectAddItemSearchCatalogHeader, "btnUpDown");
    auto* searchRow = new QHBoxLayout(rectAddItemSearchCatalogHeader);
    searchRow->setContentsMargins(9, 4, 9, 4);
    searchRow->addWidget(edtAddSearchCatalog, 1);
    searchRow->addWidget(btnUpDown);
    lvAddItemsSearch = Named(new TFOListView(taAddItems), "lvAddItemsSearch");
    btnAddItemsBack = Named(new TCorvaneImageButton(taAddItems), "btnAddItemsBack");
    btnAddItemsBack->setFixedSize(84, 82);
    auto* addLayout = new QVBoxLayout(taAddItems);
    addLayout->setContentsMargins(0, 0, 0, 0);
    addLayout->setSpacing(0);
    addLayout->addWidget(areaRow);
    addLayout->addWidget(layAddItemsAreaItems);
    addLayout->addWidget(rectAddItemSearchCatalogHeader);
    addLayout->addWidget(lvAddItemsSearch, 1);
    addPage->SetCorner(btnAddItemsBack, *addLayout);
    lbAreas = Named(new QListWidget(taAddItems), "lbAreas");
    // This list is in no layout. It floats over the page in a fixed rectangle from (16, 40) down
    // to y = 433, does not follow a resize, and stays hidden until it is shown explicitly.
    lbAreas->setGeometry(16, 40, 361, 393);
    lbAreas->setAlternatingRowColors(true);
    lbAreas->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 40px; font-size: 16px; }"));
    lbAreas->hide();

    // The order gives the page indexes: All-Items is 0 and Add-Items is 1. A stacked widget shows
    // the first page added, so the screen opens on All-Items.
    tcMode->addWidget(taAllItems);
    tcMode->addWidget(taAddItems);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(NavigationHeader1);
    frame->addWidget(tcMode, 1);

    // ---- More menu cover with its rows and the in-frame confirmation box
    auto* cover = new TMoreMenuCover(this);
    rectMoreMenu = Named(static_cast<QWidget*>(cover), "rectMoreMenu");
    rectMoreMenu->setAttribute(Qt::WA_StyledBackground);
    rectMoreMenu->setStyleSheet(QStringLiteral("#rectMoreMenu { background-color: %1; }").arg(CssColor(0xA0E0E0E0)));
    layMoreMenuItems = Named(new QWidget(rectMoreMenu), "layMoreMenuItems");
    auto* rows = new QVBoxLayout(layMoreMenuItems);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rectDialog = Named(new QFrame(rectMoreMenu), "rectDialog");
    rectDialog->setFixedSize(401, 281);
    rectDialog->setStyleSheet(QStringLiteral("#rectDialog { background: white; border: 1px solid #b3b3b3; }"));
    lblDialogTitle = Caption(QString(), rectDialog, "lblDialogTitle", 24);
    lblDialogText = Caption(QString(), rectDialog, "lblDialogText", 16);
    lblDialogText->setWordWrap(true);
    btnDialogOk = Named(new TCorvaneButton(rectDialog), "btnDialogOk");
    btnDialogCancel = Named(new TCorvaneButton(rectDialog), "btnDialogCancel");
    btnDialogOk->setText(QStringLiteral("Ok"));
    btnDialogCancel->setText(QStringLiteral("Cancel"));
    for (TCorvaneButton* button : {btnDialogOk, btnDialogCancel}) {
        button->setFixedSize(80, 40);
        button->SetBackgroundColor(0xFF287D25);
        button->SetShowBorder(true);
        button->SetShowFill(false);
    }
    auto* box = new QVBoxLayout(rectDialog);
    box->setContentsMargins(20, 20, 20, 20);
    box->addWidget(lblDialogTitle);
    box->addWidget(lblDialogText, 1);
    auto* boxButtons = new QHBoxLayout;
    boxButtons->addStretch(1);
    boxButtons->addWidget(btnDialogCancel);
    boxButtons->addWidget(btnDialogOk);
    box->addLayout(boxButtons);
    // Without this, a click on an empty spot of the box or between the rows would travel up to the
    // cover and close the menu. Both containers therefore stop mouse events that their own
    // children leave unhandled.
    rectDialog->setAttribute(Qt::WA_NoMousePropagation);
    layMoreMenuItems->setAttribute(Qt::WA_NoMousePropagation);
    rectDialog->hide();
    rectMoreMenu->hide();

    // The controller receives this object, so it is created after the controls. The registration
    // gets a plain pointer while this object keeps the ownership, and the cover's callback is set
    // last because it calls the controller.
    controller = std::make_unique<TControllerListViewDisplay>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::ListViewDisplay, controller.get());
    cover->onClick = [this] { controller->HideMoreMenu(); };
}

TListViewDisplay::~TListViewDisplay() = default;

// Places what no layout handles. The menu rows sit at the bottom edge with their present height:
// on a screen 800 high, rows of 200 start at y = 600. The box is centred with whole-number
// division, so at a width of 1000 its left edge is (1000 - 401) / 2 = 299. Code that changes the
// height of the rows has to place them again itself, since this runs only on a resize of the
// screen.
void TListViewDisplay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rectMoreMenu->setGeometry(rect());
    layMoreMenuItems->setGeometry(0, height() - layMoreMenuItems->height(), width(), layMoreMenuItems->height());
    rectDialog->move((width() - rectDialog->width()) / 2, (height() - rectDialog->height()) / 2);
}
