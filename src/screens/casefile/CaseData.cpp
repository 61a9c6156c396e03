/*
 * Builds the widgets of the file overview and wires them to the controller, which decides what
 * they show. The constructor makes the controller first, then the widgets and connections, and
 * registers the controller last. After that, state flows one way: Show copies a prepared
 * TCaseDataShown into the widgets, and ShowToDoList and ShowToDoEditor switch between the two
 * to-do pages. The to-do table is the exception, as it reads the controller's model directly and
 * follows that model's signals. Touches go back the other way, as calls on the controller.
 */
#include "screens/casefile/CaseData.h"

#include "components/FingerTickDelegate.h"

#include "app/FOApplication.h"
#include "components/CaseHelpersLooks.h"
#include "components/CorvaneButton.h"
#include "components/PartNavigationHeader.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/NarrowRow.h"
#include "shell/PartColors.h"
#include "shell/ToolHeaders.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
// Also sets the indent of the default schedule's line, which has to clear the button above it.
constexpr int kTileButtonSize = 56;
// On a screen narrower than this the client's buttons go under the client's text, which keeps room
// to read beside the side bar.
constexpr int kClientSideBySideWidth = 670;
// Leaves room for two to-do rows at their minimum height of 44 pixels, 88 in all.
constexpr int kToDoMinimumHeight = 100;
// Colours are written alpha first: 0xFF is opaque, then red 0x28, green 0x7D and blue 0x25.
constexpr TAlphaColor kGreen = 0xFF287D25;

// The parent owns the label. The size is in pixels, so it does not follow the system's point size.
QLabel* NewLabel(const QString& name, int pixelSize, TAlphaColor color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    label->setFont(font);
    SetTextColor(label, color);
    return label;
}

// Gives the button the side bar's look; a caller that wants another background, as the tiles do,
// sets it after this returns.
TCorvaneImageButton* NewImageButton(const QString& name, const QString& caption, const QString& glyph, QWidget* parent)
{
    auto* button = new TCorvaneImageButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    StyleSidebarImageButtonBlackText(*button);
    button->SetForegoundGlyph(glyph);
    return button;
}

// One colour serves both styles: a filled button gets white text on it, an unfilled one uses the
// colour for its text. Save and Cancel in the to-do editor show the two side by side.
TCorvaneButton* NewTextButton(const QString& name, const QString& caption, TAlphaColor color, bool filled, QWidget* parent)
{
    auto* button = new TCorvaneButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->SetBackgroundColor(color);
    button->SetShowFill(filled);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor::fromRgba(filled ? 0xFFFFFFFF : color));
    button->setPalette(palette);
    button->setMinimumHeight(40);
    // The caption plus 40 pixels, but at least 100: a caption of 50 pixels gives 100, one of 90
    // gives 130. The caption is measured only here, so a longer text set later does not raise the
    // minimum.
    button->setMinimumWidth(std::max(100, button->fontMetrics().horizontalAdvance(caption) + 40));
    return button;
}

// Leaves the caption alone, because a plain QWidget has none; the overload for image buttons adds
// it.
void Apply(QWidget* control, const TCaseDataButton& state)
{
    control->setVisible(state.visible);
    control->setEnabled(state.enabled);
}

void Apply(TCorvaneImageButton* button, const TCaseDataButton& state)
{
    button->setText(state.caption);
    // The cast picks the QWidget overload; without it this function would call itself without end.
    Apply(static_cast<QWidget*>(button), state);
}

constexpr TAlphaColor kTileText = 0xFF000000;
constexpr TAlphaColor kQuietText = 0xFF808080;

// A tile's button and label act alike and show alike; a tile that leads nowhere yet reads grey.
void ApplyTile(TCorvaneImageButton* button, TTileLabel* label, const TCaseDataButton& state)
{
    // The text goes to the label because the tile's button has no caption. The state's visible
    // flag is not applied here: a tile is hidden through its frame, as Show does for the operating
    // schedules.
    label->setText(state.caption);
    button->setEnabled(state.enabled);
    label->setEnabled(state.enabled);
    SetTextColor(label, state.enabled ? kTileText : kQuietText);
}
}

TTileLabel::TTileLabel(QWidget* parent) : QLabel(parent)
{
    setCursor(Qt::PointingHandCursor);
}

void TTileLabel::mouseReleaseEvent(QMouseEvent* event)
{
    // A release outside the label does nothing, so a user can cancel by dragging away, as with a
    // button. The test of onClick matters because calling an empty std::function throws. The label
    // has no clicked signal to connect, so the handler goes through RunGuarded directly.
    QLabel::mouseReleaseEvent(event);
    if (isEnabled() && rect().contains(event->position().toPoint()) && onClick)
        RunGuarded(onClick);
}

// The controller receives this frame before a single widget exists, so its constructor must not
// touch the widget pointers. It has to come first all the same, since the to-do table below takes
// its model from it.
TCaseData::TCaseData(QWidget* parent) : QWidget(parent), controller(std::make_unique<TControllerCaseData>(*this))
{
    ToolHeader1 = new TToolHeader(this);
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->lblTitle->setText(QStringLiteral("File Overview"));
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(kGreen);
    NavigationHeader1->btnRight->hide();
    // This line carries the file's stage and state, which Show fills in.
    NavigationHeader1->lblSubSubTitle->show();

    // The client block.
    clientBlock = new QFrame(this);
    clientBlock->setObjectName(QStringLiteral("clientBlock"));
    SetFill(clientBlock, 0xFFEEEEEE);
    lblTitle = NewLabel(QStringLiteral("lblTitle"), 18, 0xFF4A4A4A, clientBlock);
    lblDetails = NewLabel(QStringLiteral("lblDetails"), 14, 0xFF4A4A4A, clientBlock);
    // The two captions stay local because their text is fixed; the labels that Show refills are
    // members.
    auto* programCaption = NewLabel(QStringLiteral("lblProgramCaption"), 14, 0xFF4A4A4A, clientBlock);
    programCaption->setText(QStringLiteral("Program:"));
    lblProgram = NewLabel(QStringLiteral("lblProgram"), 14, 0xFF808080, clientBlock);
    auto* allocationsCaption = NewLabel(QStringLiteral("lblAllocationsCaption"), 14, 0xFF4A4A4A, clientBlock);
    allocationsCaption->setText(QStringLiteral("Allocations:"));
    lblFundingSources = NewLabel(QStringLiteral("lblFundingSources"), 14, 0xFF808080, clientBlock);
    // A long name, street or program takes more lines on a narrow window instead of widening it.
    for (QLabel* label : {lblTitle, lblDetails, lblProgram, lblFundingSources})
        label->setWordWrap(true);
    btnDirections = NewImageButton(QStringLiteral("btnDirections"), QStringLiteral("Directions"), QStringLiteral("I"), clientBlock);
    btnCallClient = NewImageButton(QStringLiteral("btnCallClient"), QStringLiteral("Assessment Date"), QStringLiteral("D"), clientBlock);
    btnClientInfo = NewImageButton(QStringLiteral("btnClientInfo"), QStringLiteral("Client Info"), QStringLiteral("k"), clientBlock);
    auto* facts = new QGridLayout;
    facts->addWidget(programCaption, 0, 0);
    facts->addWidget(lblProgram, 0, 1);
    // The allocations may wrap over several lines; aligned to the top, the caption stays beside
    // the first of them.
    facts->addWidget(allocationsCaption, 1, 0, Qt::AlignTop);
    facts->addWidget(lblFundingSources, 1, 1);
    facts->setColumnStretch(1, 1);
    auto* clientText = new QVBoxLayout;
    clientText->addWidget(lblTitle);
    clientText->addWidget(lblDetails);
    clientText->addLayout(facts);
    clientText->addStretch();
    auto* clientButtons = new QHBoxLayout;
    for (TCorvaneImageButton* button : {btnDirections, btnCallClient, btnClientInfo}) {
        // The three buttons take 300 pixels of the row and never shrink, so the text beside them
        // bears the loss of width.
        button->setFixedSize(100, 90);
        button->SetGlyphMargins(TBounds(0, 0, 0, 24));  // room for a caption of two lines
        clientButtons->addWidget(button, 0, Qt::AlignTop);
    }
    auto* clientRow = new QHBoxLayout(clientBlock);
    clientRow->setContentsMargins(15, 10, 10, 10);
    clientRow->addLayout(clientText, 1);
    clientRow->addLayout(clientButtons);
    StackWhenNarrow(this, clientRow, kClientSideBySideWidth);

    // The tiles: the inventory, building and schedules on the left; proposals, notes and documents
    // on the right.
    auto* tiles = new QGridLayout;
    tiles->setContentsMargins(15, 10, 15, 10);
    tiles->setHorizontalSpacing(15);
    tiles->setVerticalSpacing(8);
    // Builds one tile, puts it into the grid and returns its frame. The button and label come back
    // through the reference parameters, which are bound to the frame's members, so each call fills
    // two of them.
    const auto tile = [&](int row, int column, const QString& buttonName, const QString& glyph, const QString& labelName,
                          TCorvaneImageButton*& button, TTileLabel*& label, bool yellow) {
        auto* frame = new QFrame(this);
        frame->setObjectName(labelName + QStringLiteral("Tile"));
        if (yellow) {
            // The selector names this frame only, so the colour and border do not spread to the
            // button and label inside it. It relies on the object name set just before.
            frame->setStyleSheet(QStringLiteral("#%1 { background-color: %2; border: 1px solid %3; }")
                                     .arg(frame->objectName(), CssColor(0xFFFFFABD), CssColor(0xFFEDE8A1)));
        }
        // No caption here: the tile's text stands in the label, where it can wrap.
        button = NewImageButton(buttonName, QString(), glyph, frame);
        button->SetBackgroundColor(0x00000000);  // the glyph alone on the tile
        button->setFixedSize(kTileButtonSize, kTileButtonSize);
        label = new TTileLabel(frame);
        label->setObjectName(labelName);
        label->setWordWrap(true);  // a caption longer than a narrow tile takes a second line
        QFont font = label->font();
        font.setPixelSize(15);
        label->setFont(font);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(4, 2, 4, 2);
        line->addWidget(button);
        line->addWidget(label, 1);
        // The line sits in a column so that a tile can take further rows below it, as the
        // operating schedules tile does.
        auto* tileColumn = new QVBoxLayout(frame);
        tileColumn->setContentsMargins(0, 0, 0, 0);
        tileColumn->setSpacing(0);
        tileColumn->addLayout(line);
        // Aligned to the top, a tile keeps its own height when its neighbour in the row is taller.
        tiles->addWidget(frame, row, column, Qt::AlignTop);
        return frame;
    };
    tile(0, 0, QStringLiteral("btnInventory"), QStringLiteral("r"), QStringLiteral("lblItems"), btnInventory, lblItems, true);
    tile(1, 0, QStringLiteral("btnBuildingInfo"), QStringLiteral("q"), QStringLiteral("lblBuildingInfo"), btnBuildingInfo,
         lblBuildingInfo, false);
    layOperatingSchedules = tile(2, 0, QStringLiteral("btnOperatingSchedules"), QStringLiteral("D"),
                                 QStringLiteral("lblOperatingSchedules"), btnOperatingSchedules, lblOperatingSchedules, false);
    lblOperatingScheduleDefault = NewLabel(QStringLiteral("lblOperatingScheduleDefault"), 13, 0xFF808080, layOperatingSchedules);
    // The left indent is 56 + 10 = 66 pixels, which puts the text to the right of the button
    // above.
    lblOperatingScheduleDefault->setContentsMargins(kTileButtonSize + 10, 0, 0, 2);
    lblOperatingScheduleDefault->setWordWrap(true);  // a long schedule name takes a second line
    // The cast holds only because the tile helper installs a QVBoxLayout on the frame; another
    // layout there would break it without a compile error.
    static_cast<QVBoxLayout*>(layOperatingSchedules->layout())->addWidget(lblOperatingScheduleDefault);
    Rectangle5 = tile(0, 1, QStringLiteral("btnProposals"), QStringLiteral("W"), QStringLiteral("lblProposals"), btnProposals,
                      lblProposals, true);
    tile(1, 1, QStringLiteral("btnReadNotes"), QStringLiteral("L"), QStringLiteral("lblNotes"), btnReadNotes, lblNotes, false);
    tile(2, 1, QStringLiteral("btnDocuments"), QStringLiteral("="), QStringLiteral("lblDocuments"), btnDocuments, lblDocuments, false);
    // Equal stretch shares the spare width evenly between the two columns.
    tiles->setColumnStretch(0, 1);
    tiles->setColumnStretch(1, 1);

    // The to-do panel.
    auto* toDoHeading = NewLabel(QStringLiteral("lblToDoHeading"), 15, 0xFF4A4A4A, this);
    toDoHeading->setText(QStringLiteral("To Do List"));
    btnAddToDoItem = NewTextButton(QStringLiteral("btnAddToDoItem"), QStringLiteral("New To Do Item"), kGreen, false, this);
    tcToDo = new QStackedWidget(this);
    tcToDo->setObjectName(QStringLiteral("tcToDo"));
    // Made without a parent; the stacked widget takes ownership when the page is added.
    auto* taList = new QWidget;
    taList->setObjectName(QStringLiteral("taList"));
    sbToDoItems = new QTableView(taList);
    sbToDoItems->setObjectName(QStringLiteral("sbToDoItems"));
    // The view does not own the model: it belongs to the controller.
    sbToDoItems->setModel(&controller->ToDoList());
    // A view does not take ownership of its delegates, so the table is also given as the parent,
    // which frees it.
    sbToDoItems->setItemDelegateForColumn(TToDoListModel::TaskColumn, new TFingerTickDelegate(sbToDoItems));
    sbToDoItems->setSelectionMode(QAbstractItemView::NoSelection);
    sbToDoItems->setFocusPolicy(Qt::NoFocus);
    sbToDoItems->setShowGrid(false);
    sbToDoItems->setWordWrap(true);
    sbToDoItems->setFrameShape(QFrame::NoFrame);
    // Hidden headers still govern the sizes: the column widths and the minimum row height below
    // are set through them.
    sbToDoItems->horizontalHeader()->hide();
    sbToDoItems->verticalHeader()->hide();
    // The task takes the width that the fixed 60 pixels of the edit column leave, so its text
    // wraps anew when the window changes.
    sbToDoItems->horizontalHeader()->setSectionResizeMode(TToDoListModel::TaskColumn, QHeaderView::Stretch);
    sbToDoItems->horizontalHeader()->setSectionResizeMode(TToDoListModel::EditColumn, QHeaderView::Fixed);
    sbToDoItems->horizontalHeader()->resizeSection(TToDoListModel::EditColumn, 60);
    // Keeps a task of one line tall enough to touch; resizing rows to their contents respects this
    // minimum.
    sbToDoItems->verticalHeader()->setMinimumSectionSize(44);
    auto* lblNoToDo = NewLabel(QStringLiteral("lblNoToDo"), 15, 0xFF808080, taList);
    QFont italic = lblNoToDo->font();
    italic.setItalic(true);
    lblNoToDo->setFont(italic);
    lblNoToDo->setText(QStringLiteral("There are no to do items."));
    auto* listColumn = new QVBoxLayout(taList);
    listColumn->setContentsMargins(15, 0, 20, 0);
    listColumn->addWidget(lblNoToDo, 0, Qt::AlignTop);
    listColumn->addWidget(sbToDoItems, 1);
    // Takes up the height when the table is hidden, so the empty text stays at the top. While the
    // table shows, its stretch of 1 wins over this spacer.
    listColumn->addStretch();
    auto* taEditor = new QWidget;
    taEditor->setObjectName(QStringLiteral("taEditor"));
    memToDo = new QPlainTextEdit(taEditor);
    memToDo->setObjectName(QStringLiteral("memToDo"));
    btnAddToDo = NewTextButton(QStringLiteral("btnAddToDo"), QStringLiteral("Save"), kGreen, true, taEditor);
    btnCancelToDo = NewTextButton(QStringLiteral("btnCancelToDo"), QStringLiteral("Cancel"), 0xFFBF4343, false, taEditor);
    auto* editorButtons = new QHBoxLayout;
    editorButtons->addStretch();
    editorButtons->addWidget(btnCancelToDo);
    editorButtons->addWidget(btnAddToDo);
    auto* editorColumn = new QVBoxLayout(taEditor);
    editorColumn->setContentsMargins(15, 0, 20, 10);
    editorColumn->addWidget(memToDo, 1);
    editorColumn->addLayout(editorButtons);
    // The order sets the page numbers that ShowToDoList and ShowToDoEditor use: 0 is the list, 1
    // the editor.
    tcToDo->addWidget(taList);
    tcToDo->addWidget(taEditor);
    // The to-dos scroll: on a short screen they give up height before the file's facts do.
    tcToDo->setMinimumHeight(kToDoMinimumHeight);
    auto* toDoTop = new QHBoxLayout;
    toDoTop->setContentsMargins(15, 6, 20, 6);
    toDoTop->addWidget(toDoHeading, 1);
    toDoTop->addWidget(btnAddToDoItem);

    SideBarCaseData1 = new TSideBarCaseData(this);

    // The navigation header belongs to this column, so the side bar reaches up beside it; only the
    // tool header spans the full width.
    auto* content = new QVBoxLayout;
    content->setSpacing(0);
    content->addWidget(NavigationHeader1);
    content->addWidget(clientBlock);
    content->addLayout(tiles);
    content->addLayout(toDoTop);
    // The sole stretch in the column: spare height goes to the to-dos.
    content->addWidget(tcToDo, 1);
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addLayout(content, 1);
    body->addWidget(SideBarCaseData1);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->setSpacing(0);
    frame->addWidget(ToolHeader1);
    frame->addLayout(body, 1);

    // Rows grow with their wrapped text whenever the tasks or the width change.
    const auto fitRows = [this, lblNoToDo] {
        // The list and the empty text take turns, depending on whether the model has rows.
        sbToDoItems->resizeRowsToContents();
        const bool empty = controller->ToDoList().rowCount() == 0;
        lblNoToDo->setVisible(empty);
        sbToDoItems->setVisible(!empty);
    };
    // Only a reset or changed data refits the rows. A model that announced single insertions or
    // removals would need its signals connected here too.
    connect(&controller->ToDoList(), &QAbstractItemModel::modelReset, this, fitRows);
    connect(&controller->ToDoList(), &QAbstractItemModel::dataChanged, this, fitRows);
    // The task column stretches, so a new window width arrives here as a resized section.
    connect(sbToDoItems->horizontalHeader(), &QHeaderView::sectionResized, this, fitRows);

    // The handlers keep this plain pointer. The frame owns the controller and is also the context
    // of the connections, so they end with the frame.
    TControllerCaseData* overview = controller.get();
    const auto onClick = [this](QAbstractButton* button, std::function<void()> handler) {
        connectGuarded(button, &QAbstractButton::clicked, this, std::move(handler));
    };
    const auto onTile = [&](TCorvaneImageButton* button, TTileLabel* label, std::function<void()> handler) {
        // Copied here before the next line moves it away; in the other order the label would be
        // left with an empty handler.
        label->onClick = handler;
        onClick(button, std::move(handler));
    };
    // Returns a handler with the target stored by value, so it stays valid after the constructor
    // ends.
    const auto presents = [overview](TViewEnum target) { return [overview, target] { overview->PresentTarget(target); }; };
    onClick(NavigationHeader1->btnLeft, [overview] { overview->BackClicked(); });
    onTile(btnInventory, lblItems, presents(TViewEnum::ListViewDisplay));
    onTile(btnOperatingSchedules, lblOperatingSchedules, presents(TViewEnum::OperatingSchedules));
    onTile(btnBuildingInfo, lblBuildingInfo, presents(TViewEnum::BuildingInfo));
    onTile(btnProposals, lblProposals, presents(TViewEnum::EditProposalNew));
    // Notes have a controller method of their own; the other tiles just name the view to present.
    onTile(btnReadNotes, lblNotes, [overview] { overview->NotesClicked(); });
    onTile(btnDocuments, lblDocuments, presents(TViewEnum::Attachments));
    onClick(btnClientInfo, presents(TViewEnum::ClientInfo));
    onClick(btnDirections, [overview] { overview->DirectionsClicked(); });
    onClick(btnCallClient, [overview] { overview->AssessmentDateClicked(); });
    onClick(SideBarCaseData1->btnCaseComplete, [overview] { overview->ToggleFileDone(); });
    onClick(SideBarCaseData1->btnOrphanChecklist, presents(TViewEnum::Drawings));
    // Like presents, but for the side bar's actions that open a dialog instead of a view.
    const auto opens = [overview](TCaseDataDialog dialog) { return [overview, dialog] { overview->DialogClicked(dialog); }; };
    onClick(SideBarCaseData1->btnNotesAndMeasures, opens(TCaseDataDialog::FileNotes));
    onClick(SideBarCaseData1->btnPhotoNotes, opens(TCaseDataDialog::FilePhotos));
    onClick(SideBarCaseData1->btnMaterialList, opens(TCaseDataDialog::MaterialList));
    onClick(SideBarCaseData1->btnCreateMeasure, opens(TCaseDataDialog::ExitCheckList));
    onClick(btnAddToDoItem, [overview] { overview->NewToDoClicked(); });
    // The memo is read at the moment of the click, so the controller gets the text as the user
    // left it.
    onClick(btnAddToDo, [this, overview] { overview->SaveToDoClicked(memToDo->toPlainText()); });
    onClick(btnCancelToDo, [overview] { overview->CancelToDoClicked(); });
    // Only the edit column acts here; a click on the task itself passes without effect in this
    // handler.
    connectGuarded(sbToDoItems, &QAbstractItemView::clicked, this, [overview](const QModelIndex& index) {
        if (index.column() == TToDoListModel::EditColumn)
            overview->EditToDoClicked(index.row());
    });

    // Comes last, so that the widgets exist by the time the application can present this view.
    // Only a plain pointer is handed over; ownership stays with the frame.
    FOApplication().presentationController.RegisterViewController(TViewEnum::CaseData, controller.get());
}

// The controller, being a member, is freed before the QWidget base deletes the child widgets, so
// nothing in their teardown may call it.
TCaseData::~TCaseData() = default;

void TCaseData::Show(const TCaseDataShown& shown)
{
    NavigationHeader1->lblSubTitle->setText(shown.company);
    NavigationHeader1->lblSubSubTitle->setText(shown.stageAndState);
    lblTitle->setText(shown.company);
    // chopped needs at least one character, so the details must not be empty. A text from
    // AddressBlock meets this even without a client, since it always ends in a line break.
    lblDetails->setText(shown.details.chopped(1));  // the block's last line break adds no line here
    lblProgram->setText(shown.program);
    lblFundingSources->setText(shown.fundingSources);
    Apply(btnDirections, shown.directions);
    Apply(btnCallClient, shown.assessmentDate);
    Apply(btnClientInfo, shown.clientInfo);

    ApplyTile(btnInventory, lblItems, shown.items);
    ApplyTile(btnBuildingInfo, lblBuildingInfo, shown.buildingInfo);
    ApplyTile(btnOperatingSchedules, lblOperatingSchedules, shown.operatingSchedules);
    // Hides the whole tile, with the line for the default schedule inside it.
    layOperatingSchedules->setVisible(shown.operatingSchedules.visible);
    lblOperatingScheduleDefault->setText(shown.operatingScheduleDefault);
    ApplyTile(btnReadNotes, lblNotes, shown.notes);
    ApplyTile(btnDocuments, lblDocuments, shown.documents);
    ApplyTile(btnProposals, lblProposals, shown.proposals);
    QFont proposalsFont = lblProposals->font();
    const bool none = shown.proposalsLook == TProposalsLook::NoProposals;
    // Size, italic and bold are set for every look, because the label is reused and would
    // otherwise keep the last file's style. No proposals gives 14 pixels in italics, a count 15 in
    // bold, any other look 15 plain.
    proposalsFont.setPixelSize(none ? 14 : 15);
    proposalsFont.setItalic(none);
    proposalsFont.setBold(shown.proposalsLook == TProposalsLook::Count);
    lblProposals->setFont(proposalsFont);
    // Has to follow ApplyTile, which colours by the enabled flag alone. An enabled tile without
    // proposals is therefore grey but still answers a click.
    SetTextColor(lblProposals, none || !shown.proposals.enabled ? kQuietText : kTileText);

    TCorvaneImageButton* complete = SideBarCaseData1->btnCaseComplete;
    complete->SetBackgroundGlyphColor(0xFFFFFFFF);
    complete->SetForegroundColor(0xFF000000);
    Apply(complete, shown.caseComplete);
    Apply(SideBarCaseData1->btnCreateMeasure, shown.checklist);
    Apply(SideBarCaseData1->btnMaterialList, shown.materialList);
    Apply(SideBarCaseData1->btnOrphanChecklist, shown.drawings);
    Apply(SideBarCaseData1->btnPhotoNotes, shown.photoNotes);
    Apply(SideBarCaseData1->btnNotesAndMeasures, shown.textNotes);
}

void TCaseData::ShowToDoList(bool canAdd)
{
    tcToDo->setCurrentIndex(0);
    btnAddToDoItem->setEnabled(canAdd);
}

void TCaseData::ShowToDoEditor(const QString& text)
{
    memToDo->setPlainText(text);
    tcToDo->setCurrentIndex(1);
    // Stops a second item from being started over the text being edited; ShowToDoList sets the
    // button again.
    btnAddToDoItem->setEnabled(false);
    // Last, when the editor page is already showing, so typing goes straight into the memo.
    memToDo->setFocus();
}
