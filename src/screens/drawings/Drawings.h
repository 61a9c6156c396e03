// The site drawings screen: a strip of drawing tiles above the drawing editor (title, tool row and
// sketch pad), the callout with the tool choices, and the area chooser of area links. The frame
// shows what its controller decides and hands it the user's touches. A drawing larger than the
// view (made on a device held the other way) is scrolled, or panned with the View tool.
#pragma once

#include "components/DrawingJson.h"
#include "screens/drawings/ControllerDrawings.h"

#include <QPushButton>
#include <QWidget>
#include <memory>
#include <vector>

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QScrollArea;
class TCorvaneButton;
class TNavigationHeader;
class TToolTile;
class TVectorPaintBox;

// A drawing's tile (or the tile for a new drawing): glyph above the title, coloured when shown.
class TDrawingTile final : public QPushButton {
    Q_OBJECT
public:
    TDrawingTile(const QString& tag, const QString& glyph, const QString& title, QWidget* parent);
    static constexpr int kSize = 90;
    const QString tag;
    void SetShown(bool shown);
    bool IsShown() const { return shown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString glyph;
    bool shown = false;
};

// A choice of the callout: a circle, outlined in blue while it is the current one.
class TChoiceButton final : public QPushButton {
    Q_OBJECT
public:
    enum class Kind { Thickness, Stroke, Fill, Smoothing };
    TChoiceButton(Kind kind, double value, QWidget* parent);
    static constexpr int kSize = 48;
    const Kind kind;
    const double value;
    void SetMarked(bool marked);
    bool IsMarked() const { return marked; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool marked = false;
};

class TDrawings : public QWidget {
    Q_OBJECT
public:
    // Registers the controller under Drawings.
    explicit TDrawings(QWidget* parent = nullptr);
    ~TDrawings() override;

    TControllerDrawings& Controller() { return *controller; }

    struct TTileEntry {
        QString tag;
        QString title;
    };
    void ShowTiles(const std::vector<TTileEntry>& tiles, const QString& shownTag);
    TDrawingTile* Tile(const QString& tag) const;
    void ScrollTilesToEnd();
    // Shows the callout over the tool row with the grids of the tool (the pen: smoothing,
    // thickness, stroke; the shapes: thickness, stroke, fill), its arrow at `arrowX`.
    void ShowCallout(bool pen, int arrowX);
    void MarkChoices(float thickness, TAlphaColor stroke, TAlphaColor fill, double smoothing);
    void ShowAreaChooser(bool shown);
    // Makes the pad as large as its view, or larger where the drawing reaches further, so that
    // every part of it can be scrolled to; its coordinates stay as they are.
    void FitPadToDrawing();

    TNavigationHeader* NavigationHeader1;
    QScrollArea* tileStrip;
    QWidget* fldrawings;
    QLabel* lblTitle;
    QLineEdit* edtTitle;
    TToolTile* imgSelect;
    TToolTile* pLinkArea;
    TToolTile* pPen;
    TToolTile* pCircle;
    TToolTile* pRect;
    TToolTile* pDeleteDrawing;
    TToolTile* pUndo;
    TToolTile* pMove;
    QScrollArea* padView;
    TVectorPaintBox* fDrawBox;
    QWidget* cpPen;
    QWidget* laySmoothing;
    QWidget* layThickness;
    QWidget* layColor;
    QWidget* LayFill;
    std::vector<TChoiceButton*> choices;
    QWidget* rectDialogBackground;
    QWidget* rectItemSelection;
    QLineEdit* edtFilter;
    QListWidget* lbItems;
    TCorvaneButton* btnOkArea;
    TCorvaneButton* btnCancelArea;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceOverlays();

    QWidget* editor;
    QHBoxLayout* tileRow;
    std::vector<TDrawingTile*> tiles;
    int calloutArrowX = 0;
    std::unique_ptr<TControllerDrawings> controller;
};
