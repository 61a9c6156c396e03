// Where the one popover panel goes: its size, the side of its arrow and its position, so that the
// arrow points at the target while the panel stays inside the main window; and the panel itself.
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QWidget>

enum class TCalloutPosition { Top, Left, Bottom, Right };

// What a popover view asks for.
struct TPopOverInfo {
    QSize size;  // the panel without its arrow
    TCalloutPosition calloutPosition = TCalloutPosition::Top;
    bool hideCallout = false;
    QPointF specificCalloutTargetPosition;
    bool findBestPosition = false;
    bool findBestPositionDirectionLeftRight = false;
};

// The arrow of a callout panel. A positive offset counts from the start of the panel's side, a
// negative one from its end.
struct TCallout {
    TCalloutPosition position = TCalloutPosition::Top;
    double length = 11;
    double width = 23;
    double offset = 0;
};

struct TPopoverPlacement {
    QRectF panel;  // in the window's coordinates, the arrow included
    TCallout callout;
};

// The placement for a window of the given size, starting from the panel's present arrow.
TPopoverPlacement ComputePopoverPlacement(const TPopOverInfo& info, QPointF target, QSizeF window,
                                          const TCallout& current);

// A white panel with an arrow on one side; its content fills the rest.
class TCalloutPanel : public QWidget {
    Q_OBJECT
public:
    explicit TCalloutPanel(QWidget* parent = nullptr);

    const TCallout& Callout() const { return callout; }
    void SetCallout(const TCallout& value);
    // The widget that fills the panel beside the arrow (owned through the widget tree).
    void SetContent(QWidget* content);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF BodyRect() const;
    void PlaceContent();

    TCallout callout;
    QWidget* content = nullptr;
};

// Sizes and places the panel for the view's request so that it points at `target`.
void PlacePopover(TCalloutPanel& panel, const TPopOverInfo& info, QPointF target);
