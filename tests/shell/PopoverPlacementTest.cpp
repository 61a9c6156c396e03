// Popover placement: above or below, left or right, and fixed placement, with the panel widget.
#include "shell/PopoverPlacement.h"

#include <gtest/gtest.h>

namespace {

const QSizeF kWindow(1280, 800);

// Asks for the side with more room: above or below the target, or left or right of it when
// leftRight is set. The size is that of the content, without the arrow.
TPopOverInfo BestPosition(QSize size, bool leftRight = false)
{
    TPopOverInfo info;
    info.size = size;
    info.findBestPosition = true;
    info.findBestPositionDirectionLeftRight = leftRight;
    return info;
}

TEST(PopoverPlacement, MoreRoomAboveGoesAboveAndFollowsATargetOnTheLeft)
{
    const auto placed = ComputePopoverPlacement(BestPosition({600, 680}), {100, 700}, kWindow, TCallout{});
    // There is 700 above the target and 100 below. The height is 680 + 11 for the arrow, so the
    // top is 700 - 691 = 9. Centring would put the left edge at 100 - 300 = -200; instead the
    // panel starts 20 left of the target, at 80.
    EXPECT_EQ(placed.panel, QRectF(80, 9, 600, 691));
    EXPECT_EQ(placed.callout.position, TCalloutPosition::Bottom);
    EXPECT_EQ(placed.callout.length, 11);
    // The offset leads to the arrow's near edge: half its width of 23 is taken off the target's
    // distance from the panel's edge, giving 8.5.
    EXPECT_EQ(placed.callout.offset, 100 - 80 - 23 / 2.0);
}

TEST(PopoverPlacement, MoreRoomBelowGoesBelowTheTarget)
{
    const auto placed = ComputePopoverPlacement(BestPosition({600, 680}), {100, 50}, kWindow, TCallout{});
    // With 750 below the target, the panel starts at the target itself and ends at 741, inside the
    // window.
    EXPECT_EQ(placed.panel.top(), 50);
    EXPECT_EQ(placed.panel.height(), 691);
    EXPECT_EQ(placed.callout.position, TCalloutPosition::Top);
}

TEST(PopoverPlacement, EdgesOfTheWindowKeepThePanelInside)
{
    struct Case {
        const char* name;
        QSize size;
        QPointF target;
        QRectF panel;
        double offset;
    };
    // The first panel would start at 510 - 511 = -1. The second has 410 below against 390 above,
    // but would end at 901; its top of 280 is 800 - 20 - 500, the height before the arrow is
    // added. In the third, centring would reach 1350, so the right edge is set to 1200 + 20 =
    // 1220.
    const Case cases[] = {
        // Above would start below 0, so the panel keeps 20 from the top.
        {"too high to fit above", {300, 500}, {640, 510}, QRectF(490, 20, 300, 511), 640 - 490 - 11.5},
        // Below would run past the bottom, so it ends 20 above it.
        {"too low to fit below", {300, 500}, {640, 390}, QRectF(490, 280, 300, 511), 640 - 490 - 11.5},
        // A target right of the centred panel drags it right; the arrow counts from the end.
        {"target right of centre", {300, 200}, {1200, 100}, QRectF(920, 100, 300, 211), 1200 - 1220 + 11.5},
        // A target left of the window margin puts the panel at 0.
        {"target at the left edge", {300, 200}, {10, 100}, QRectF(0, 100, 300, 211), 10 - 0 - 11.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto placed = ComputePopoverPlacement(BestPosition(c.size), c.target, kWindow, TCallout{});
        EXPECT_EQ(placed.panel, c.panel);
        EXPECT_EQ(placed.callout.offset, c.offset);
    }
}

TEST(PopoverPlacement, LeftOrRightKeepsTheArrowLength)
{
    TCallout current;
    current.length = 15;
    auto placed = ComputePopoverPlacement(BestPosition({300, 200}, true), {900, 400}, kWindow, current);
    // On this side the arrow adds to the width instead of the height: 300 + 15 = 315, ending at
    // the target's 900. Vertically the panel is centred, 400 - 100 = 300.
    EXPECT_EQ(placed.panel, QRectF(900 - 300 - 15, 300, 315, 200));
    EXPECT_EQ(placed.callout.position, TCalloutPosition::Right);
    EXPECT_EQ(placed.callout.length, 15);
    EXPECT_EQ(placed.callout.offset, 400 - 300 - 11.5);

    placed = ComputePopoverPlacement(BestPosition({300, 200}, true), {200, 100}, kWindow, current);
    // There is more room on the right, so the panel starts at the target's 200. Centring would put
    // the top at 0; it is 20 above the target instead, at 80.
    EXPECT_EQ(placed.panel, QRectF(200, 80, 315, 200));
    EXPECT_EQ(placed.callout.position, TCalloutPosition::Left);
    EXPECT_EQ(placed.callout.offset, 100 - (80 + 200) - 11.5);
}

TEST(PopoverPlacement, FixedPlacementSitsAtTheTarget)
{
    TPopOverInfo info;
    info.size = {400, 300};
    info.calloutPosition = TCalloutPosition::Left;
    info.hideCallout = true;
    TCallout current;
    current.offset = 7;
    auto placed = ComputePopoverPlacement(info, {50, 60}, kWindow, current);
    // Without a search for the best position the target is the panel's top left corner, and the
    // size is taken as given.
    EXPECT_EQ(placed.panel, QRectF(50, 60, 400, 300));
    EXPECT_EQ(placed.callout.length, 0);
    EXPECT_EQ(placed.callout.position, TCalloutPosition::Left);
    // The offset is carried over from the current callout, while the side comes from the request.
    EXPECT_EQ(placed.callout.offset, 7);

    info.hideCallout = false;
    EXPECT_EQ(ComputePopoverPlacement(info, {50, 60}, kWindow, current).callout.length, 11);
}

TEST(PopoverPlacement, PanelTakesThePlacementAndItsContentFillsBesideTheArrow)
{
    QWidget window;
    // The same size as kWindow, so the numbers worked out for the first two tests hold here too.
    window.resize(1280, 800);
    auto* panel = new TCalloutPanel(&window);
    auto* content = new QWidget;
    panel->SetContent(content);

    PlacePopover(*panel, BestPosition({600, 680}), {100, 700});
    EXPECT_EQ(panel->geometry(), QRect(80, 9, 600, 691));
    EXPECT_EQ(panel->Callout().position, TCalloutPosition::Bottom);
    EXPECT_EQ(content->geometry(), QRect(0, 0, 600, 680));

    PlacePopover(*panel, BestPosition({600, 680}), {100, 50});
    // With the arrow on top the content moves down by its length of 11; with the arrow at the
    // bottom it starts at 0 and leaves the 11 free below. Its own size is 600 x 680 both times.
    EXPECT_EQ(content->geometry(), QRect(0, 11, 600, 680));
}

}
