/*
 * Builds the drawings screen from Qt widgets: a strip of tiles, the editor with title, tool row
 * and scrolling pad, and two overlays, the tool callout and the area chooser. It decides little
 * itself: clicks and typing go to the controller, which answers through methods such as ShowTiles,
 * MarkChoices and ShowAreaChooser. The overlays are children of the editor but stand in no layout,
 * so PlaceOverlays sets their geometry whenever the view is resized or an overlay is about to
 * show. The pad is likewise sized by hand, in FitPadToDrawing. The widgets must exist before the
 * controller, which is handed the finished view.
 */
#include "screens/drawings/Drawings.h"

#include "app/FOApplication.h"
#include "components/CorvaneButton.h"
#include "components/IconFont.h"
#include "components/PartNavigationHeader.h"
#include "components/VectorPaintBox.h"
#include "screens/common/FieldCompletion.h"
#include "screens/common/GuardedConnect.h"
#include "screens/common/ResizeWatch.h"
#include "screens/common/ToolTile.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

namespace {

using Tool = TFunctionDraw;

// Upper limits of the chooser's margins. PlaceOverlays uses less on a small editor: the full 50 is
// reached from a width of 600 (600 / 12), the full 250 from a height of 1000 (1000 / 4).
constexpr int kChooserMargin = 50;
constexpr int kChooserBottomMargin = 250;

// Lays the values out in rows of three and appends the buttons to choices without clearing it, so
// that successive calls gather the buttons of several grids in one list. The buttons belong to the
// grid and the grid to the parent; choices only refers to them.
QWidget* ChoiceGrid(const char* name, TChoiceButton::Kind kind, const std::vector<double>& values, QWidget* parent,
                    std::vector<TChoiceButton*>& choices)
{
    auto* grid = new QWidget(parent);
    grid->setObjectName(QLatin1String(name));
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    for (size_t n = 0; n < values.size(); ++n) {
        auto* choice = new TChoiceButton(kind, values[n], grid);
        // Row by row: the sixth value (n = 5) goes to row 1, column 2.
        layout->addWidget(choice, int(n / 3), int(n % 3));
        choices.push_back(choice);
    }
    return grid;
}

}

// The title is kept as the button's own text, which paintEvent reads back through text(). The tag
// identifies the tile in clicks and in Tile(), and also forms the object name.
TDrawingTile::TDrawingTile(const QString& tag, const QString& glyph, const QString& title, QWidget* parent)
    : QPushButton(title, parent), tag(tag), glyph(glyph)
{
    setObjectName(tag == kNewDrawingTag ? QStringLiteral("tileNewDrawing") : QStringLiteral("tile") + tag);
    setFixedSize(kSize, kSize);
    // Without focus, a click on a tile leaves the keyboard focus where it was, for example in the
    // title box.
    setFocusPolicy(Qt::NoFocus);
}

void TDrawingTile::SetShown(bool value)
{
    shown = value;
    update();
}

// Paints the whole tile without calling the base class, so the usual button look, pressed state
// included, does not appear.
void TDrawingTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(QColor::fromRgba(shown ? 0xFF6495ED : 0xFFC0C0C0));
    painter.setBrush(QColor::fromRgba(shown ? 0xFFFFA500 : 0xFFC0C0C0));
    // A one pixel outline is drawn on the right and bottom edge of the rectangle given, so without
    // the -1 those two sides would fall outside the widget and be cut off.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    IconFont::Draw(painter, QRectF(0, 0, width(), 40), glyph, 32, Qt::black);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    painter.setPen(Qt::black);
    // The title starts below the 40 pixels of the glyph and keeps 3 pixels free at each side and 2
    // at the bottom. A long title wraps at words; what exceeds the height is clipped.
    painter.drawText(QRectF(3, 40, width() - 6, height() - 42), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text());
}

// One number serves all four kinds: kind decides whether value is a line width, a colour or a
// smoothing amount, both in painting and when a click is passed on.
TChoiceButton::TChoiceButton(Kind kind, double value, QWidget* parent) : QPushButton(parent), kind(kind), value(value)
{
    setFixedSize(kSize, kSize);
    setFocusPolicy(Qt::NoFocus);
}

void TChoiceButton::SetMarked(bool value)
{
    marked = value;
    update();
}

// Draws the white disc first, edged in blue when marked, and then the sample for the kind on top
// of it; in the other order the disc would cover the sample.
void TChoiceButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(5, 5, -5, -5);
    painter.setPen(marked ? QPen(QColor::fromRgba(0xFF0000FF), 2) : Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawEllipse(circle);
    const QPointF centre = circle.center();
    switch (kind) {
    case Kind::Thickness:
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        // The thickness is shown as the diameter of a dot at its true size: 18 gives a radius of
        // 9.
        painter.drawEllipse(centre, value / 2, value / 2);
        break;
    case Kind::Stroke:
        // A double holds any 32-bit colour exactly, so the cast gives back the palette's number
        // unchanged. The pen of 5 runs along radius 12.5 and covers 10 to 15, which is where the
        // two thin circles below are drawn.
        painter.setPen(QPen(QColor::fromRgba(TAlphaColor(value)), 5));
        painter.setBrush(Qt::white);
        painter.drawEllipse(centre, 12.5, 12.5);
        // Edged in grey on both sides, so that a white ring shows on the white circle.
        painter.setPen(QPen(QColor(Qt::lightGray), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 15, 15);
        painter.drawEllipse(centre, 10, 10);
        break;
    case Kind::Fill:
        painter.setPen(QPen(QColor(Qt::lightGray), 2));
        painter.setBrush(QColor::fromRgba(TAlphaColor(value)));
        painter.drawEllipse(centre, 14, 14);
        break;
    case Kind::Smoothing: {
        painter.setPen(Qt::black);
        // The button shows a step number in place of the amount: 0.8 gives 1, 4.0 gives 2 and 16.0
        // gives 3. An amount added to kDrawingSmoothness needs these limits adapted, or two
        // buttons may show the same number.
        const int index = value < 1 ? 1 : value < 10 ? 2 : 3;
        painter.drawText(circle, Qt::AlignCenter, QString::number(index));
        break;
    }
    }
}

TDrawings::TDrawings(QWidget* parent) : QWidget(parent)
{
    NavigationHeader1 = new TNavigationHeader(this);
    NavigationHeader1->btnRight->hide();
    NavigationHeader1->btnLeft->SetBackgroundGlyphColor(0xFF287D25);

    tileStrip = new QScrollArea(this);
    tileStrip->setObjectName(QStringLiteral("tileStrip"));
    tileStrip->setFixedHeight(113);
    // The strip's content fills the viewport and grows beyond it once the tiles need more width;
    // the stretch at the row's end then keeps a few tiles together at the left.
    tileStrip->setWidgetResizable(true);
    tileStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fldrawings = new QWidget(tileStrip);
    fldrawings->setObjectName(QStringLiteral("fldrawings"));
    tileRow = new QHBoxLayout(fldrawings);
    tileRow->setContentsMargins(10, 5, 10, 5);
    tileRow->setSpacing(10);
    tileRow->addStretch();
    tileStrip->setWidget(fldrawings);

    editor = new QWidget(this);
    editor->setObjectName(QStringLiteral("editor"));
    editor->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the background to this widget; a bare rule would pass to
    // its children as well.
    editor->setStyleSheet(QStringLiteral("#editor { background-color: #FFFABD; }"));
    lblTitle = new QLabel(QStringLiteral("Drawing"), editor);
    QFont titleFont = lblTitle->font();
    titleFont.setPixelSize(18);
    lblTitle->setFont(titleFont);
    edtTitle = new QLineEdit(editor);
    edtTitle->setObjectName(QStringLiteral("edtTitle"));
    edtTitle->setMinimumHeight(40);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(lblTitle);
    titleRow->addWidget(edtTitle, 1);

    using S = TToolTile::Shape;
    imgSelect = new TToolTile(QStringLiteral("imgSelect"), QStringLiteral("["), QStringLiteral("View"), editor);
    pLinkArea = new TToolTile(QStringLiteral("pLinkArea"), QStringLiteral("e"), QStringLiteral("Area"), editor);
    pPen = new TToolTile(QStringLiteral("pPen"), TToolTile::PenGlyph(), QStringLiteral("Pen"), editor);
    pCircle = new TToolTile(QStringLiteral("pCircle"), QString(), QStringLiteral("Circle"), editor, S::Circle);
    pRect = new TToolTile(QStringLiteral("pRect"), QString(), QStringLiteral("Rect"), editor, S::Rect);
    pDeleteDrawing = new TToolTile(QStringLiteral("pDeleteDrawing"), QStringLiteral("t"), QStringLiteral("Delete"), editor);
    pDeleteDrawing->Reset();
    pDeleteDrawing->SetGlyphColor(0xFFFF0000);
    pUndo = new TToolTile(QStringLiteral("pUndo"), QStringLiteral("Q"), QStringLiteral("Undo"), editor);
    pMove = new TToolTile(QStringLiteral("pMove"), QStringLiteral("X"), QStringLiteral("Move Area"), editor);
    auto* toolRow = new QHBoxLayout;
    toolRow->setSpacing(2);
    for (TToolTile* tool : {imgSelect, pLinkArea, pPen, pCircle, pRect})
        toolRow->addWidget(tool);
    toolRow->addStretch();
    for (TToolTile* tool : {pMove, pUndo, pDeleteDrawing})
        toolRow->addWidget(tool);

    padView = new QScrollArea(editor);
    padView->setObjectName(QStringLiteral("padView"));
    padView->setFrameShape(QFrame::NoFrame);
    padView->setMinimumSize(100, 100);
    fDrawBox = new TVectorPaintBox(padView);
    fDrawBox->setObjectName(QStringLiteral("fDrawBox"));
    // The scroll area is not set to resize its widget, so the pad keeps the size that
    // FitPadToDrawing gives it and may be larger than the view.
    padView->setWidget(fDrawBox);
    // The view turned or gained or lost a scroll bar: the pad fills it again.
    new TResizeWatch(padView->viewport(), [this] { FitPadToDrawing(); });
    // The bars move against the pan, so that the drawing follows it: a move of 12.4 to the right
    // lowers the horizontal bar by 12. The bars themselves stop at the ends of their range.
    fDrawBox->OnPan = [this](TVectorPaintBox&, QPointF moved) {
        for (const auto& [bar, by] : {std::pair{padView->horizontalScrollBar(), moved.x()}, std::pair{padView->verticalScrollBar(), moved.y()}})
            bar->setValue(bar->value() - int(std::lround(by)));
    };
    auto* editorLayout = new QVBoxLayout(editor);
    editorLayout->setContentsMargins(6, 6, 6, 6);
    editorLayout->setSpacing(4);
    editorLayout->addLayout(titleRow);
    editorLayout->addLayout(toolRow);
    editorLayout->addWidget(padView, 1);

    // Made as a child of the editor but left out of editorLayout, so that it can lie over the pad
    // without pushing it aside.
    cpPen = new QFrame(editor);
    cpPen->setObjectName(QStringLiteral("cpPen"));
    cpPen->setAttribute(Qt::WA_StyledBackground);
    cpPen->setStyleSheet(QStringLiteral("#cpPen { background-color: white; border: 1px solid #808080; border-radius: 6px; }"));
    // All four grids add to the same choices list, which MarkChoices and the click connections
    // then go through, telling the buttons apart by kind.
    laySmoothing = ChoiceGrid("laySmoothing", TChoiceButton::Kind::Smoothing,
                              std::vector<double>(kDrawingSmoothness.begin(), kDrawingSmoothness.end()), cpPen, choices);
    layThickness = ChoiceGrid("layThickness", TChoiceButton::Kind::Thickness,
                              std::vector<double>(kDrawingThicknesses.begin(), kDrawingThicknesses.end()), cpPen, choices);
    std::vector<double> colours(kDrawingColors.begin(), kDrawingColors.end());
    layColor = ChoiceGrid("layColor", TChoiceButton::Kind::Stroke, colours, cpPen, choices);
    LayFill = ChoiceGrid("LayFill", TChoiceButton::Kind::Fill, colours, cpPen, choices);
    auto* calloutLayout = new QHBoxLayout(cpPen);
    calloutLayout->setContentsMargins(5, 5, 5, 5);
    for (QWidget* grid : {laySmoothing, layThickness, layColor, LayFill})
        calloutLayout->addWidget(grid, 0, Qt::AlignTop);
    cpPen->hide();

    // As a child of the editor it can dim only the editor; the navigation header and the tile
    // strip stay uncovered and usable while the chooser is open.
    rectDialogBackground = new QWidget(editor);
    rectDialogBackground->setObjectName(QStringLiteral("rectDialogBackground"));
    rectDialogBackground->setAttribute(Qt::WA_StyledBackground);
    rectDialogBackground->setStyleSheet(QStringLiteral("#rectDialogBackground { background-color: rgba(0, 0, 0, 204); }"));
    rectItemSelection = new QFrame(editor);
    rectItemSelection->setObjectName(QStringLiteral("rectItemSelection"));
    rectItemSelection->setAttribute(Qt::WA_StyledBackground);
    rectItemSelection->setStyleSheet(QStringLiteral("#rectItemSelection { background-color: #FFFABD; }"));
    auto* prompt = new QLabel(QStringLiteral("Enter new Area or select an existing Area"), rectItemSelection);
    prompt->setWordWrap(true);
    QFont promptFont = prompt->font();
    promptFont.setPixelSize(16);
    prompt->setFont(promptFont);
    btnCancelArea = new TCorvaneButton(rectItemSelection);
    btnCancelArea->setObjectName(QStringLiteral("btnCancelArea"));
    btnCancelArea->setText(QStringLiteral("Cancel"));
    btnOkArea = new TCorvaneButton(rectItemSelection);
    btnOkArea->setObjectName(QStringLiteral("btnOkArea"));
    btnOkArea->setText(QStringLiteral("Done"));
    for (TCorvaneButton* button : {btnCancelArea, btnOkArea}) {
        button->setFixedSize(64, 40);
        button->SetBackgroundColor(0xFFD3D3D3);
        button->SetShowFill(true);
    }
    btnCancelArea->setStyleSheet(QStringLiteral("color: red;"));
    edtFilter = new QLineEdit(rectItemSelection);
    edtFilter->setObjectName(QStringLiteral("edtFilter"));
    edtFilter->setPlaceholderText(QStringLiteral("Area"));
    edtFilter->setMinimumHeight(40);
    lbItems = new QListWidget(rectItemSelection);
    lbItems->setObjectName(QStringLiteral("lbItems"));
    lbItems->setSortingEnabled(true);
    lbItems->setAlternatingRowColors(true);
    lbItems->setStyleSheet(QStringLiteral("QListWidget::item { min-height: 40px; }"));
    // Done and Cancel sit under the list: at the top they lay over the tool row's Undo, so a tap
    // meant for Done after a row had already placed the link took that link back.
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnCancelArea);
    buttons->addWidget(btnOkArea);
    auto* chooser = new QVBoxLayout(rectItemSelection);
    chooser->addWidget(prompt);
    chooser->addWidget(edtFilter);
    chooser->addWidget(lbItems, 1);
    chooser->addLayout(buttons);
    // Has to come after the callout, the pad and both chooser widgets are made, because it calls
    // PlaceOverlays, which reads them all.
    ShowAreaChooser(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(NavigationHeader1);
    layout->addWidget(tileStrip);
    layout->addWidget(editor, 1);

    // Made last, since the controller gets a reference to this view and needs its widgets in
    // place. The view owns it; the registration and the connections below use the bare pointer.
    controller = std::make_unique<TControllerDrawings>(*this);
    FOApplication().presentationController.RegisterViewController(TViewEnum::Drawings, controller.get());

    TControllerDrawings* drawings = controller.get();
    connectGuarded(NavigationHeader1->btnLeft, &QPushButton::clicked, this, [drawings] { drawings->BackClicked(); });
    const std::pair<TToolTile*, Tool> tools[] = {{imgSelect, Tool::fdNone}, {pLinkArea, Tool::fdLinkArea},
                                                 {pPen, Tool::fdPen},       {pCircle, Tool::fdEllipse},
                                                 {pRect, Tool::fdRectangle}, {pMove, Tool::fdMoveArea}};
    // The capture tool = tool makes a copy: a structured binding cannot be captured by its plain
    // name in C++17, and a reference would outlive the loop's variable.
    for (const auto& [tile, tool] : tools)
        connectGuarded(tile, &QPushButton::clicked, this, [drawings, tool = tool] { drawings->ToolClicked(tool); });
    connectGuarded(pUndo, &QPushButton::clicked, this, [drawings] { drawings->Undo(); });
    connectGuarded(pDeleteDrawing, &QPushButton::clicked, this, [drawings] { drawings->DeleteClicked(); });
    // Return and the loss of focus both end here. The title is stored first, and only then is the
    // tile told to show the name.
    connectGuarded(edtTitle, &QLineEdit::editingFinished, this, [drawings] {
        drawings->TitleCompleted();
        drawings->TitleFinished();
    });
    // A pause in typing stores the title but does not call TitleFinished, as the name is not
    // finished yet.
    OnTypingPause({edtTitle}, this, [drawings] { drawings->TitleCompleted(); });
    // The kind is looked at when the button is clicked, and the value is cast back to the type it
    // had in its palette.
    for (TChoiceButton* choice : choices)
        connectGuarded(choice, &QPushButton::clicked, this, [drawings, choice] {
            switch (choice->kind) {
            case TChoiceButton::Kind::Thickness: drawings->ThicknessChosen(float(choice->value)); break;
            case TChoiceButton::Kind::Stroke: drawings->StrokeColorChosen(TAlphaColor(choice->value)); break;
            case TChoiceButton::Kind::Fill: drawings->FillColorChosen(TAlphaColor(choice->value)); break;
            case TChoiceButton::Kind::Smoothing: drawings->SmoothingChosen(choice->value); break;
            }
        });
    // textChanged also fires when code sets the text, unlike textEdited, so clearing the box from
    // the controller filters the list again.
    connectGuarded(edtFilter, &QLineEdit::textChanged, this, [drawings](const QString& text) { drawings->FilterAreas(text); });
    connectGuarded(edtFilter, &QLineEdit::returnPressed, this, [drawings] { drawings->DoOnOkArea(); });
    connectGuarded(lbItems, &QListWidget::itemClicked, this,
                   [drawings](QListWidgetItem* item) { drawings->AreaItemClicked(item ? item->text() : QString()); });
    connectGuarded(btnOkArea, &QPushButton::clicked, this, [drawings] { drawings->DoOnOkArea(); });
    connectGuarded(btnCancelArea, &QPushButton::clicked, this, [drawings] { drawings->HideAreaChooser(); });
}

// The destructor's body runs before the members and the child widgets are destroyed, so the
// controller and the title box still exist during this call.
TDrawings::~TDrawings()
{
    ForgetFieldCompletions(this, this);
}

// Replaces the whole strip and does not compare old tiles with new ones. The order of the entries
// is the order on screen, and the tile whose tag equals shownTag is highlighted; if none does, no
// tile is.
void TDrawings::ShowTiles(const std::vector<TTileEntry>& entries, const QString& shownTag)
{
    for (TDrawingTile* tile : tiles)
        delete tile;
    tiles.clear();
    for (const TTileEntry& entry : entries) {
        const bool add = entry.tag == kNewDrawingTag;
        auto* tile = new TDrawingTile(entry.tag, add ? QStringLiteral("c") : QStringLiteral("e"), entry.title, fldrawings);
        tile->SetShown(entry.tag == shownTag);
        // The count of tiles so far is the index just before the stretch: the third tile goes in
        // at 2 and pushes the stretch to 3. This holds only because the old tiles were deleted,
        // which takes them out of the layout, and the list was cleared.
        tileRow->insertWidget(int(tiles.size()), tile);
        // The tag is copied into the handler, because entry belongs to the caller's list and may
        // be gone by the time of the click.
        connectGuarded(tile, &QPushButton::clicked, this, [this, tag = entry.tag] { controller->TileClicked(tag); });
        tiles.push_back(tile);
    }
}

// Gives null when no tile has the tag. The tile returned lives only until the next ShowTiles, so
// don't keep the pointer.
TDrawingTile* TDrawings::Tile(const QString& tag) const
{
    for (TDrawingTile* tile : tiles)
        if (tile->tag == tag)
            return tile;
    return nullptr;
}

void TDrawings::ScrollTilesToEnd()
{
    // Tiles just added are otherwise laid out later, from the event loop. Resizing the content now
    // brings the bar's maximum up to date before it is read below.
    fldrawings->adjustSize();
    tileStrip->horizontalScrollBar()->setValue(tileStrip->horizontalScrollBar()->maximum());
}

// The pen gets the smoothing grid and the other tools the fill grid; thickness and colour show for
// both. The grids are switched first, because the callout's size hint leaves out hidden ones and
// PlaceOverlays uses that hint for width and position.
void TDrawings::ShowCallout(bool pen, int arrowX)
{
    laySmoothing->setVisible(pen);
    LayFill->setVisible(!pen);
    calloutArrowX = arrowX;
    cpPen->adjustSize();
    PlaceOverlays();
    cpPen->show();
    cpPen->raise();
}

// Marks at most one button of each kind and unmarks the rest. A setting that is not in the
// palette, such as a thickness of 3, leaves its grid without a mark. The flags let the first match
// win; they matter only if a palette comes to hold a value twice.
void TDrawings::MarkChoices(float thickness, TAlphaColor stroke, TAlphaColor fill, double smoothing)
{
    bool thicknessMarked = false, strokeMarked = false, fillMarked = false, smoothingMarked = false;
    for (TChoiceButton* choice : choices) {
        bool mark = false;
        switch (choice->kind) {
        case TChoiceButton::Kind::Thickness:
            mark = !thicknessMarked && float(choice->value) == thickness;
            thicknessMarked |= mark;
            break;
        case TChoiceButton::Kind::Stroke:
            mark = !strokeMarked && TAlphaColor(choice->value) == stroke;
            strokeMarked |= mark;
            break;
        case TChoiceButton::Kind::Fill:
            mark = !fillMarked && TAlphaColor(choice->value) == fill;
            fillMarked |= mark;
            break;
        case TChoiceButton::Kind::Smoothing:
            // Compared with a tolerance because 0.8 has no exact binary form, so a value that was
            // rounded on the way would fail an exact test. The steps lie far enough apart that
            // 0.01 cannot match two of them.
            mark = !smoothingMarked && std::abs(choice->value - smoothing) < 0.01;
            smoothingMarked |= mark;
            break;
        }
        choice->SetMarked(mark);
    }
}

void TDrawings::ShowAreaChooser(bool shown)
{
    PlaceOverlays();
    rectDialogBackground->setVisible(shown);
    rectItemSelection->setVisible(shown);
    if (shown) {
        // The order matters: the dimming layer goes above the editor's content, then the chooser
        // above the dimming layer. The other way round the chooser would be covered.
        rectDialogBackground->raise();
        rectItemSelection->raise();
        edtFilter->setFocus();
    }
}

// Gives the pad the larger of view and drawing, for each direction on its own: a view of 800 x 600
// and an extent of 950.2 x 300 give 951 x 600. Rounding up keeps the last part of a pixel
// reachable.
void TDrawings::FitPadToDrawing()
{
    const QSizeF extent = fDrawBox->Extent();
    const QSize reach(int(std::ceil(extent.width())), int(std::ceil(extent.height())));
    const QSize size = padView->viewport()->size().expandedTo(reach);
    // Resizing the pad can add or remove a scroll bar, which resizes the viewport and leads back
    // here through the resize watch. Once the size fits, the call ends without touching the pad.
    if (fDrawBox->size() != size)
        fDrawBox->resize(size);
}

void TDrawings::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    PlaceOverlays();
}

// Works in the editor's coordinates, which the callout, both chooser widgets and the pad's scroll
// area share as its children. It changes geometry only, never visibility, so it may be called
// while the overlays are hidden.
void TDrawings::PlaceOverlays()
{
    const QRect area = editor->rect();
    rectDialogBackground->setGeometry(area);
    // The margins shrink with the screen, so that a narrow screen still leaves the list a finger's room.
    const int side = std::min(kChooserMargin, area.width() / 12);
    const int bottom = std::min(kChooserBottomMargin, area.height() / 4);
    // The side margin also serves as the top one. An editor of 480 x 800 gives side 40 and bottom
    // 200, so the chooser becomes 400 x 560.
    rectItemSelection->setGeometry(area.adjusted(side, side, -side, -bottom));
    const QSize size = cpPen->sizeHint();
    // Starts the callout 20 pixels left of the arrow position but keeps it inside the editor: with
    // a width of 400 and a callout of 300, an arrow at 250 gives 230, held back to 100. The inner
    // max keeps the upper limit from dropping below 0 when the callout is wider than the editor,
    // as std::clamp requires ordered limits.
    const int x = std::clamp(calloutArrowX - 20, 0, std::max(0, area.width() - size.width()));
    cpPen->setGeometry(QRect(QPoint(x, padView->geometry().top()), size));
}
