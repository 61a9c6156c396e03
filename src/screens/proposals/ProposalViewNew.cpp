/*
 * Builds the proposals screen, a bar for stepping through proposals above three tabs, and leaves
 * the decisions to its TControllerProposalNew. The constructor makes the controller, then the tabs
 * whose grid models read from it, and only then connects the signals, so no handler runs on a
 * half-built screen. User actions go through Connect to the controller; RefreshItemGrid and
 * RefreshExtraLineGrids bring changed rows back into the grids. The rest is geometry: the item
 * grid's columns are measured here, and the Price and Cost labels above it are moved by hand to
 * stay over their columns.
 */
#include "screens/proposals/ProposalViewNew.h"

#include "app/FOApplication.h"
#include "app/WaitMessage.h"
#include "components/CorvaneButton.h"
#include "components/PartNavigationHeader.h"
#include "screens/common/GridMarks.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/ResizeWatch.h"
#include "screens/proposals/ProposalDialogRows.h"
#include "screens/proposals/ProposalGridModels.h"
#include "screens/proposals/ReportPage.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// A strip's layout keeps 4 pixels free above and below, so a control of height 40 needs 48 and
// fits into the 50.
constexpr int kStripHeight = 50;
constexpr int kViewControlHeight = 40;
constexpr int kGridRowHeight = 50;

// Returns the strip and points row at its new layout. The tab builders reuse one row variable, so
// a strip's widgets must be added before the next call moves row on.
QWidget* NewStrip(const QString& name, QWidget* parent, QHBoxLayout*& row)
{
    auto* strip = new QWidget(parent);
    strip->setObjectName(name);
    // A minimum and not a fixed height, so a strip can grow when its caption wraps onto more
    // lines.
    strip->setMinimumHeight(kStripHeight);
    row = new QHBoxLayout(strip);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(6);
    return strip;
}

QLabel* NewCaption(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QPushButton* NewProposalButton(const QString& name, const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumSize(64, kViewControlHeight);
    return button;
}

// Cells can be neither edited nor selected; the grid answers taps through its clicked signal,
// which Connect passes to the controller. Column widths are left to the caller, since the item
// grid and the extra line grids size them differently.
QTableView* NewGrid(const QString& name, QWidget* parent)
{
    auto* grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(kGridRowHeight);
    grid->horizontalHeader()->setMinimumHeight(kViewControlHeight);
    grid->setAlternatingRowColors(false);
    return grid;
}

// A round button of the proposal bar: a coloured disc with a white picture.
TCorvaneImageButton* NewBarButton(const QString& name, const QString& glyph, TAlphaColor discColor, QWidget* parent)
{
    auto* button = new TCorvaneImageButton(parent);
    button->setObjectName(name);
    button->setText(QString());
    // Fully transparent, so that only the disc shows and not the square button behind it.
    button->SetBackgroundColor(0x00000000);
    button->SetBackGroundGlyph(QStringLiteral("p"));
    button->SetBackgroundGlyphColor(discColor);
    button->SetBackgroundGlyphSize(40);
    button->SetForegoundGlyph(glyph);
    button->SetForegroundColor(0xFFFFFFFF);
    button->SetForegroundGlyphSize(20);
    button->setFixedSize(48, 48);
    // A tap leaves no focus, so a step button that turns disabled under the finger hands no focus
    // ring on to its neighbour, the red Delete; the keyboard still reaches the bar with Tab.
    button->setFocusPolicy(Qt::TabFocus);
    return button;
}

}

TProposalViewNew::TProposalViewNew(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ProposalViewNew"));
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->setFixedHeight(64);
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(0xFF287D25);

    // Must exist before the tabs are built, because their models take a reference to it. It
    // receives the view while nearly all widget members are still unset, so its constructor must
    // not reach for them.
    controller = std::make_unique<TControllerProposalNew>(*this);

    Layout6 = new QWidget(this);
    Layout6->setObjectName(QStringLiteral("Layout6"));
    Layout6->setFixedHeight(60);
    auto* bar = new QHBoxLayout(Layout6);
    bar->setContentsMargins(8, 4, 8, 4);
    btnPreviousProposal = NewBarButton(QStringLiteral("btnPreviousProposal"), QStringLiteral("T"), 0xFF287D25, Layout6);
    btnNextProposal = NewBarButton(QStringLiteral("btnNextProposal"), QStringLiteral(">"), 0xFF287D25, Layout6);
    btnDeleteProposal = NewBarButton(QStringLiteral("btnDeleteProposal"), QStringLiteral("t"), 0xFFBF4343, Layout6);
    btnAddProposal = NewBarButton(QStringLiteral("btnAddProposal"), QStringLiteral("c"), 0xFF287D25, Layout6);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(0);
    lblProposalTitle = new QLabel(Layout6);
    lblProposalTitle->setObjectName(QStringLiteral("lblProposalTitle"));
    QFont titleFont = lblProposalTitle->font();
    titleFont.setPointSize(16);
    lblProposalTitle->setFont(titleFont);
    lblProposalTitle->setMinimumWidth(40);
    // With its size hint ignored, a long title is cut off at the space left over instead of
    // pushing the buttons out of the bar. The minimum width of 40 is then the only lower limit.
    lblProposalTitle->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblProposalSubTitle = new QLabel(Layout6);
    lblProposalSubTitle->setObjectName(QStringLiteral("lblProposalSubTitle"));
    lblProposalSubTitle->setStyleSheet(QStringLiteral("color: #808080;"));
    titles->addWidget(lblProposalTitle);
    titles->addWidget(lblProposalSubTitle);
    bar->addWidget(btnPreviousProposal);
    bar->addWidget(btnNextProposal);
    bar->addLayout(titles, 1);
    bar->addWidget(btnDeleteProposal);
    bar->addWidget(btnAddProposal);

    tcProposalView = new QTabWidget(this);
    tcProposalView->setObjectName(QStringLiteral("tcProposalView"));
    // The tab widget takes ownership of the parentless pages. Their order matters, since
    // IsReportTabShown and ShowMode address the report page by the index kReportTab. The first
    // addTab already changes the current tab, which goes unnoticed because Connect has not run
    // yet.
    tcProposalView->addTab(BuildItemsTab(), QStringLiteral("Proposed Item Cost"));
    tcProposalView->addTab(BuildExtraLinesTab(), QStringLiteral("Other Cost / Savings"));
    tcProposalView->addTab(BuildReportTab(), QStringLiteral("Cost Saving Analysis"));
    tcProposalView->tabBar()->setExpanding(true);

    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(NavigationHeader1);
    frame->addWidget(Layout6);
    frame->addWidget(tcProposalView, 1);

    FOApplication().presentationController.RegisterViewController(TViewEnum::EditProposalNew, controller.get());
    // Comes last because it dereferences the widgets made above, including those from the three
    // tab builders.
    Connect();
}

TProposalViewNew::~TProposalViewNew()
{
    // The grids stop reading the controller's rows, then the dialogs and the service go before the
    // widgets they refer to.
    for (QTableView* grid : {sgProposedItems, sgAdditionalCosts, sgAdditionalSavings})
        grid->setModel(nullptr);
    // Reset by hand while the child widgets still exist; they are deleted later, in the base class
    // destructor. The grid models are children of this view too and outlive the controller they
    // refer to, which is why the grids were detached from them first.
    controller.reset();
}

// Stacks the input strips from top to bottom, then the label band and the item grid, which takes
// the remaining height. The page has no parent here; the caller hands it to the tab widget.
QWidget* TProposalViewNew::BuildItemsTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabProposedItemCost"));
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QHBoxLayout* row = nullptr;

    QWidget* strip = NewStrip(QStringLiteral("Layout14"), tab, row);
    cbFundingSource = new QComboBox(strip);
    cbFundingSource->setObjectName(QStringLiteral("cbFundingSource"));
    cbFundingSource->setMinimumHeight(kViewControlHeight);
    cbFundingSource->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    lblFundingSourcePrompt = new QLabel(QStringLiteral("Allocation"), cbFundingSource);
    lblFundingSourcePrompt->setObjectName(QStringLiteral("lblFundingSourcePrompt"));
    lblFundingSourcePrompt->setStyleSheet(QStringLiteral("color: #A0A0A0; font-size: 16px;"));
    // The prompt lies on top of the combo box as its child, outside any layout. Letting the mouse
    // through means a tap on the words still opens the list.
    lblFundingSourcePrompt->setAttribute(Qt::WA_TransparentForMouseEvents);
    lblFundingSourcePrompt->move(10, 10);
    row->addWidget(cbFundingSource, 1);
    column->addWidget(strip);

    strip = NewStrip(QStringLiteral("LayoutMargin"), tab, row);
    edtMargin = proposaldialogs::NewNumberBox(QStringLiteral("edtMargin"), strip);
    cbMarginSelector = proposaldialogs::NewApplySelector(QStringLiteral("cbMarginSelector"), strip);
    btnApplyMargin = NewProposalButton(QStringLiteral("btnApplyMargin"), QStringLiteral("Apply"), strip);
    row->addWidget(NewCaption(QStringLiteral("Margin [%]"), strip));
    row->addWidget(edtMargin, 1);
    row->addWidget(cbMarginSelector);
    row->addWidget(btnApplyMargin);
    column->addWidget(strip);

    strip = NewStrip(QStringLiteral("Layout19"), tab, row);
    edtTax = proposaldialogs::NewNumberBox(QStringLiteral("edtTax"), strip);
    cbTaxSelector = proposaldialogs::NewApplySelector(QStringLiteral("cbTaxSelector"), strip);
    btnApplyTax = NewProposalButton(QStringLiteral("btnApplyTax"), QStringLiteral("Apply"), strip);
    row->addWidget(NewCaption(QStringLiteral("Tax [%]"), strip));
    row->addWidget(edtTax, 1);
    row->addWidget(cbTaxSelector);
    row->addWidget(btnApplyTax);
    column->addWidget(strip);

    strip = NewStrip(QStringLiteral("layClassFilter"), tab, row);
    edtFilterClassType = new QLineEdit(strip);
    edtFilterClassType->setObjectName(QStringLiteral("edtFilterClassType"));
    // The text cannot be typed; the filter is changed through the Edit button, which calls
    // OpenClassTypeFilter.
    edtFilterClassType->setReadOnly(true);
    btnChangeClassTypeFilter = NewProposalButton(QStringLiteral("btnChangeClassTypeFilter"), QStringLiteral("Edit..."), strip);
    row->addWidget(NewCaption(QStringLiteral("Filter by Type"), strip));
    row->addWidget(edtFilterClassType, 1);
    row->addWidget(btnChangeClassTypeFilter);
    column->addWidget(strip);

    strip = NewStrip(QStringLiteral("Layout16"), tab, row);
    edtFundingSourceIncentivePercentage = proposaldialogs::NewNumberBox(QStringLiteral("edtFundingSourceIncentivePercentage"), strip);
    btnApplyFundingSourceIncentivePercentage =
        NewProposalButton(QStringLiteral("btnApplyFundingSourceIncentivePercentage"), QStringLiteral("Apply"), strip);
    lblFundingSourceIncentiveAmount = new QLabel(strip);
    lblFundingSourceIncentiveAmount->setObjectName(QStringLiteral("lblFundingSourceIncentiveAmount"));
    row->addWidget(NewCaption(QStringLiteral("Allocation Incentive [%]"), strip), 2);
    row->addWidget(edtFundingSourceIncentivePercentage, 1);
    row->addWidget(btnApplyFundingSourceIncentivePercentage);
    row->addWidget(NewCaption(QStringLiteral("-> Incentive amount"), strip), 2);
    row->addWidget(lblFundingSourceIncentiveAmount, 1);
    column->addWidget(strip);

    // Runs after the strips are complete, because it touches fields from four of them. The fields
    // then match the height of the Apply buttons.
    for (QWidget* edit : std::initializer_list<QWidget*>{edtMargin, edtTax, edtFilterClassType, edtFundingSourceIncentivePercentage,
                                                         cbMarginSelector, cbTaxSelector})
        edit->setMinimumHeight(kViewControlHeight);

    // This band has no layout, so it needs a fixed height and its two labels stay wherever
    // PlaceGroupLabels moves them.
    auto* groups = new QWidget(tab);
    groups->setObjectName(QStringLiteral("Layout12"));
    groups->setFixedHeight(24);
    lblPrice = new QLabel(QStringLiteral("Price"), groups);
    lblPrice->setObjectName(QStringLiteral("lblPrice"));
    lblCost = new QLabel(QStringLiteral("Cost"), groups);
    lblCost->setObjectName(QStringLiteral("lblCost"));
    column->addWidget(groups);

    sgProposedItems = NewGrid(QStringLiteral("sgProposedItems"), tab);
    // A view does not take ownership of its model or delegate, so both get this screen as their
    // parent.
    itemsModel = new TProposedItemsModel(*controller, this);
    sgProposedItems->setModel(itemsModel);
    itemsDelegate = new TProposedItemsDelegate(this);
    sgProposedItems->setItemDelegate(itemsDelegate);
    // Every column as wide as its texts and the item column wider when there is room: on a narrow
    // screen the grid scrolls sideways instead of squeezing the item names. The widths are set by
    // FitColumns, not by the header, which would measure every cell again after each width it sets.
    sgProposedItems->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sgProposedItems->horizontalHeader()->setMinimumSectionSize(44);
    // Font and style changes arrive in eventFilter, which calls FitColumns. The model and the
    // delegate are set above because the fitting uses both.
    sgProposedItems->installEventFilter(this);
    // Watches the viewport and not the grid, because FitItemColumn works with the viewport's
    // width, which also shrinks when a vertical scroll bar takes up room.
    new TResizeWatch(sgProposedItems->viewport(), [this] { FitItemColumn(); });
    column->addWidget(sgProposedItems, 1);
    return tab;
}

// Builds the cost and the saving grid with one shared lambda, so both behave alike; only the
// savings flag given to the model tells them apart.
QWidget* TProposalViewNew::BuildExtraLinesTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabOtherCostSavings"));
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(8, 8, 8, 8);
    auto heading = [tab](const QString& text) {
        auto* label = new QLabel(text, tab);
        QFont font = label->font();
        font.setPointSize(22);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: #808080;"));
        return label;
    };
    // Hands the model back through the reference as well, since RefreshExtraLineGrids needs it
    // later.
    auto grid = [&](const QString& name, bool savings, TExtraLinesModel*& model) {
        QTableView* view = NewGrid(name, tab);
        model = new TExtraLinesModel(*controller, savings, this);
        view->setModel(model);
        // The order counts here: the model is set first so that section 1 exists, and the mode for
        // all sections comes before the one for section 1, which it would otherwise overwrite.
        view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
        view->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
        view->horizontalHeader()->setMinimumSectionSize(60);
        view->setItemDelegateForColumn(0, new TGridMarkDelegate(view));
        return view;
    };
    column->addWidget(heading(QStringLiteral("Costs")));
    sgAdditionalCosts = grid(QStringLiteral("sgAdditionalCosts"), false, costsModel);
    column->addWidget(sgAdditionalCosts, 1);
    column->addWidget(heading(QStringLiteral("Savings")));
    sgAdditionalSavings = grid(QStringLiteral("sgAdditionalSavings"), true, savingsModel);
    column->addWidget(sgAdditionalSavings, 1);
    return tab;
}

// Prepares the report page without any report: the list is left empty, the utilities warning is
// hidden and layBrowser is an empty frame. Browser adds the page to that frame when it is first
// asked to make one.
QWidget* TProposalViewNew::BuildReportTab()
{
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabCostSavingAnalysis"));
    auto* column = new QVBoxLayout(tab);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    QHBoxLayout* row = nullptr;
    QWidget* strip = NewStrip(QStringLiteral("Layout13"), tab, row);
    cbReports = new QComboBox(strip);
    cbReports->setObjectName(QStringLiteral("cbReports"));
    cbReports->setMinimumHeight(kViewControlHeight);
    row->addWidget(NewCaption(QStringLiteral("Select a Report from the list"), strip));
    row->addWidget(cbReports, 1);
    column->addWidget(strip);

    layUtilityMissing = new QWidget(tab);
    layUtilityMissing->setObjectName(QStringLiteral("layUtilityMissing"));
    layUtilityMissing->setFixedHeight(70);
    auto* missing = new QHBoxLayout(layUtilityMissing);
    btnEditUtilities = new TCorvaneButton(layUtilityMissing);
    btnEditUtilities->setObjectName(QStringLiteral("btnEditUtilities"));
    btnEditUtilities->setText(QStringLiteral("Edit Utilities"));
    btnEditUtilities->setFixedSize(170, 40);
    btnEditUtilities->SetBackgroundColor(0xFFBF4343);
    btnEditUtilities->setStyleSheet(QStringLiteral("color: white; font-size: 16px;"));
    missing->addWidget(btnEditUtilities, 0, Qt::AlignCenter);
    layUtilityMissing->hide();
    column->addWidget(layUtilityMissing);

    layBrowser = new QWidget(tab);
    layBrowser->setObjectName(QStringLiteral("layBrowser"));
    auto* browserLayout = new QVBoxLayout(layBrowser);
    browserLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(layBrowser, 1);
    return tab;
}

void TProposalViewNew::Connect()
{
    // The lambdas below keep this plain pointer, so the controller must not be replaced while the
    // view lives.
    TControllerProposalNew* c = controller.get();
    connectGuarded(NavigationHeader1->btnLeft, &QPushButton::clicked, this,
                   [] { FOApplication().presentationController.BackWithWaitMessage(ApplicationWaitMessage()); });
    connectGuarded(btnEditUtilities, &QPushButton::clicked, this,
                   [] { FOApplication().presentationController.PresentView(TViewEnum::BuildingInfo); });
    connectGuarded(btnAddProposal, &QPushButton::clicked, this, [c] { c->AddProposal(); });
    connectGuarded(btnDeleteProposal, &QPushButton::clicked, this, [c] { c->DoDeleteProposal(); });
    connectGuarded(btnNextProposal, &QPushButton::clicked, this, [c] { c->ShowNextProposal(); });
    connectGuarded(btnPreviousProposal, &QPushButton::clicked, this, [c] { c->ShowPreviousProposal(); });
    // Qt also emits this signal when code switches the tab, so ShowMode can set it off as well.
    // The new index is dropped here; the controller can learn the tab from IsReportTabShown.
    connectGuarded(tcProposalView, &QTabWidget::currentChanged, this, [c] { c->StoreAndRefreshOnTabChange(); });
    connectGuarded(btnApplyMargin, &QPushButton::clicked, this, [c] { c->DoApplyMargin(); });
    connectGuarded(cbMarginSelector, &QComboBox::currentIndexChanged, this, [c] { c->MarginMethodChosen(); });
    connectGuarded(btnApplyTax, &QPushButton::clicked, this, [c] { c->DoApplyTax(); });
    connectGuarded(btnApplyFundingSourceIncentivePercentage, &QPushButton::clicked, this, [c] { c->ApplyAllocationIncentive(); });
    connectGuarded(btnChangeClassTypeFilter, &QPushButton::clicked, this, [c] { c->OpenClassTypeFilter(); });
    // Filling or clearing the list from code can change the current index too, so this signal does
    // not prove that the user chose something.
    connectGuarded(cbFundingSource, &QComboBox::currentIndexChanged, this, [c] { c->FundingSourceChanged(); });
    connectGuarded(cbReports, &QComboBox::currentIndexChanged, this, [c] { c->LoadSelectedReport(); });
    // The cell handlers take the column first and the row second, the reverse of the usual Qt
    // order. Both are integers, so a swap would compile unnoticed.
    connectGuarded(sgProposedItems, &QTableView::clicked, this,
                   [c](const QModelIndex& index) { c->ProposedItemCellClick(index.column(), index.row()); });
    connectGuarded(sgAdditionalCosts, &QTableView::clicked, this,
                   [c](const QModelIndex& index) { c->AdditionalCostCellClick(index.column(), index.row()); });
    // The group labels follow their columns when the grid scrolls sideways or its columns resize.
    connect(sgProposedItems->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { PlaceGroupLabels(); });
    // One run of FitColumns can land here once for each column it resizes. PlaceGroupLabels only
    // moves, shows and hides labels, so it cannot start another resize.
    connect(sgProposedItems->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { PlaceGroupLabels(); });
    connectGuarded(sgAdditionalSavings, &QTableView::clicked, this,
                   [c](const QModelIndex& index) { c->AdditionalSavingCellClick(index.column(), index.row()); });
}

// The model is refreshed first so that FitColumns measures the new texts. The labels are placed
// explicitly at the end, because a fit that changes no width sends no sectionResized signal.
void TProposalViewNew::RefreshItemGrid()
{
    itemsModel->Refresh();
    FitColumns();
    PlaceGroupLabels();
}

// No fitting is needed here: these headers size themselves through their ResizeToContents and
// Stretch modes.
void TProposalViewNew::RefreshExtraLineGrids()
{
    costsModel->Refresh();
    savingsModel->Refresh();
}

// Creates the report page on the first call with make set and returns the same page from then on.
// With make false it returns nullptr while there is no page, so such callers must check the
// result.
TReportPage* TProposalViewNew::Browser(bool make)
{
    if (!browser && make) {
        browser = NewReportPage(layBrowser);
        layBrowser->layout()->addWidget(&browser->Widget());
    }
    return browser;
}

// Deletes the page and clears the pointer, so the next Browser(true) builds a new one. Pointers
// obtained from Browser earlier are invalid afterwards. Without a page this does nothing.
void TProposalViewNew::DropBrowser()
{
    delete browser;
    browser = nullptr;
}

bool TProposalViewNew::IsReportTabShown() const
{
    return tcProposalView->currentIndex() == kReportTab;
}

// With reportOnly set, the proposal bar and the tab headings disappear and the report tab comes to
// the front. Leaving that mode only shows them again; the report tab stays current, since the
// earlier tab is not remembered.
void TProposalViewNew::ShowMode(bool reportOnly)
{
    Layout6->setVisible(!reportOnly);
    tcProposalView->tabBar()->setVisible(!reportOnly);
    if (reportOnly)
        tcProposalView->setCurrentIndex(kReportTab);
}

void TProposalViewNew::PlaceGroupLabels()
{
    QHeaderView* header = sgProposedItems->horizontalHeader();
    // The label band and the grid share the tab's left edge, as the column layout has no margins,
    // so a position in the grid can be used in the band. The frame width is added because the
    // viewport starts inside the frame.
    const int gridLeft = sgProposedItems->geometry().left() + sgProposedItems->frameWidth();
    auto place = [&](QLabel* label, int column) {
        // The viewport position includes the scrolling. With gridLeft 1, a column at 300 puts its
        // label at 301; scrolled by 320 it stands at -20, which gives -19 and hides the label.
        const int x = gridLeft + header->sectionViewportPosition(column);
        label->move(x, 2);
        // A column scrolled out of sight takes its label along.
        label->setVisible(x >= gridLeft && x < gridLeft + sgProposedItems->viewport()->width());
    };
    // These are column numbers of the items model: if its columns are reordered, 4 and 8 have to
    // follow.
    place(lblPrice, 4);
    place(lblCost, 8);
}

void TProposalViewNew::FitColumns()
{
    // Lives until the method returns, so the measuring done by FitItemColumn at the end falls
    // under it too. Calls of FitItemColumn from the resize watch run without it.
    const TProposedItemsDelegate::Measuring measuring(*itemsDelegate);
    QHeaderView* header = sgProposedItems->horizontalHeader();
    const QAbstractItemView& cells = *sgProposedItems;
    // The header's own measure of a column sized to its contents: its widest cell or its heading.
    for (int column = 0; column < header->count(); ++column)
        if (column != kProposedItemColumn && !header->isSectionHidden(column)) {
            // Cells of 72 and a heading of 90 give 90. Cells of 20 and a heading of 30 give 30,
            // which the next line raises to the minimum section size of 44.
            const int contents = std::max(cells.sizeHintForColumn(column), header->sectionSizeHint(column));
            header->resizeSection(column, qBound(header->minimumSectionSize(), contents, header->maximumSectionSize()));
        }
    // Must follow the loop, because the item column gets what the other columns leave over.
    FitItemColumn();
}

// Sets only the item column and takes the other widths as they are, so a changed viewport width
// does not cause every column to be measured again.
void TProposalViewNew::FitItemColumn()
{
    QHeaderView* header = sgProposedItems->horizontalHeader();
    int others = 0;
    for (int column = 0; column < header->count(); ++column)
        if (column != kProposedItemColumn && !header->isSectionHidden(column))
            others += header->sectionSize(column);
    const QAbstractItemView& cells = *sgProposedItems;
    const int needed = std::max(cells.sizeHintForColumn(kProposedItemColumn), header->sectionSizeHint(kProposedItemColumn));
    // With the others at 500 and 220 needed, a viewport of 800 gives the column 300. A viewport of
    // 600 would leave only 100, so the column keeps its 220 and the grid scrolls sideways by 120.
    header->resizeSection(kProposedItemColumn, std::max(needed, sgProposedItems->viewport()->width() - others));
}

bool TProposalViewNew::eventFilter(QObject* watched, QEvent* event)
{
    // Texts in another font or style take another width.
    if (watched == sgProposedItems && (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange))
        FitColumns();
    // The event is not swallowed: the grid still has to handle its own font or style change.
    return QWidget::eventFilter(watched, event);
}

// A new window width can bring a column into sight or push it out without resizing any section or
// moving the scroll bar, so the labels are checked here as well. Refitting the item column is left
// to the watch on the viewport.
void TProposalViewNew::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceGroupLabels();
}
