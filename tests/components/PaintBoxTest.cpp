/*
 * Drives the two drawing controls by calling their mouse handlers directly, then checks what they
 * recorded and painted. The vector pad keeps each drawing gesture as an entry, next to a list of
 * area links, and turns both into a drawing record and back. The image canvas paints into the
 * loaded page itself, and TPageFit maps between canvas and page coordinates, which the canvas
 * tests use to find the pixel under a touch. Both fixtures size their control before its bitmap is
 * set up, as the scale follows from that size.
 */
#include "components/ImagePaintBox.h"
#include "components/VectorPaintBox.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

// Keeps the coordinates and drops each point's kind, so a test that cares about MoveTo has to look
// at the entry itself.
std::vector<TPointF> PathPoints(const TPathDataEntry& entry)
{
    std::vector<TPointF> points;
    for (const auto& p : entry.pathData().Points())
        points.push_back(p.point);
    return points;
}

// Presses at the first point, moves through the others and releases at the last, which therefore
// gets both a move and the release. The list needs at least one point, since the first is read
// unconditionally.
void Stroke(TVectorPaintBox& pad, std::initializer_list<TPointF> points)
{
    auto it = points.begin();
    pad.MouseDown(*it);
    for (++it; it != points.end(); ++it)
        pad.MouseMove(*it);
    pad.MouseUp(*(points.end() - 1));
}

struct PadFixture : ::testing::Test {
    // Declared before the pad so that it is destroyed after it: the pad then leaves its parent
    // first, and the parent does not try to delete a member.
    QWidget owner;
    TVectorPaintBox pad{&owner};
    int changes = 0;
    PadFixture()
    {
        pad.resize(200, 100);
        pad.ResizeBitmap();
        // Hooked up after the bitmap is set up, so the counter starts at 0 for the test's own
        // gestures.
        pad.OnChanged = [this](TVectorPaintBox&) { ++changes; };
    }
};

TEST(VectorPaintSimplification, KeepsCornersAndDropsPointsWithinTolerance)
{
    using vectorpaint::SimplifiedPointIndices;
    std::vector<TPointF> straight;
    // All 51 points lie on y = x / 2, so nothing between the two ends is off the line.
    for (int i = 0; i <= 50; ++i)
        straight.push_back({float(i), float(i) * 0.5f});
    EXPECT_EQ(SimplifiedPointIndices(straight, 1), (std::vector<size_t>{0, 50}));
    // The middle point is about 7.07 away from the line between the ends, far over the tolerance
    // of 1.
    EXPECT_EQ(SimplifiedPointIndices({{0, 0}, {10, 0}, {10, 10}}, 1), (std::vector<size_t>{0, 1, 2}));
    // Squared distance exactly t^2 is dropped; just above it stays.
    EXPECT_EQ(SimplifiedPointIndices({{0, 0}, {5, 1}, {10, 0}}, 1), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(SimplifiedPointIndices({{0, 0}, {5, 1.01f}, {10, 0}}, 1), (std::vector<size_t>{0, 1, 2}));
    // A tap: repeated points reduce to the two ends.
    EXPECT_EQ(SimplifiedPointIndices({{4, 4}, {4, 4}, {4, 4}}, 1), (std::vector<size_t>{0, 2}));
}

TEST_F(PadFixture, PenStrokeIsRecordedSimplifiedAndReported)
{
    pad.SetForegroundColor(0xFF112233);
    pad.SetThickness(2.5f);
    // The points at x = 20 and 30 lie on the straight run from 10 to 40 and are dropped; (40, 10)
    // is the corner and stays.
    Stroke(pad, {{10, 10}, {20, 10}, {30, 10}, {40, 10}, {40, 30}});
    ASSERT_EQ(pad.FPathDataEntries.size(), 1u);
    const TPathDataEntry& entry = *pad.FPathDataEntries[0];
    EXPECT_EQ(entry.pathType(), TPathDataEntryType::path);
    EXPECT_EQ(PathPoints(entry), (std::vector<TPointF>{{10, 10}, {40, 10}, {40, 30}}));
    EXPECT_EQ(entry.pathData().Points()[0].kind, TPathData::Kind::MoveTo);
    EXPECT_EQ(entry.ForeGroundColor, 0xFF112233u);
    EXPECT_EQ(entry.LineThickness, 2.5f);
    EXPECT_EQ(changes, 1);
    // The stroke is in the backing bitmap at four times the control's coordinates.
    EXPECT_EQ(pad.GetWidth(), 800);
    // Samples the stroke at (25, 10), which is pixel (100, 40), between two of the points passed
    // in.
    EXPECT_EQ(QColor(pad.SaveToBitmap().pixel(25 * 4, 10 * 4)).red(), 0x11);
}

TEST_F(PadFixture, ShapesTapsAndStamps)
{
    pad.SetFuncDraw(TFunctionDraw::fdRectangle);
    // A press and release without a move still records a rectangle, with no width or height.
    pad.MouseDown({50, 40});
    pad.MouseUp({50, 40});
    ASSERT_EQ(pad.FPathDataEntries.size(), 1u);
    EXPECT_EQ(pad.FPathDataEntries[0]->pathType(), TPathDataEntryType::rect);
    EXPECT_EQ(pad.FPathDataEntries[0]->BoundingRectangle, (TRectF{50, 40, 50, 40}));
    EXPECT_EQ(changes, 1);

    pad.SetFuncDraw(TFunctionDraw::fdEllipse);
    Stroke(pad, {{60, 50}, {30, 20}});  // dragged up-left: not normalised
    // Left is greater than right here, so code reading the rectangle cannot count on ordered
    // edges.
    EXPECT_EQ(pad.FPathDataEntries[1]->BoundingRectangle, (TRectF{60, 50, 30, 20}));

    pad.SetFuncDraw(TFunctionDraw::fdPen);
    pad.MouseDown({5, 5});
    pad.MouseUp({5, 5});
    // A pen tap keeps its point twice, as start and end, so the path still has a segment.
    EXPECT_EQ(PathPoints(*pad.FPathDataEntries[2]), (std::vector<TPointF>{{5, 5}, {5, 5}}));

    pad.SetFuncDraw(TFunctionDraw::fdBitmapStamp);
    pad.MouseDown({7, 7});
    pad.MouseUp({7, 7});
    // A stamp adds an entry and reports a change although its path is empty, which makes four
    // changes for four gestures.
    EXPECT_TRUE(pad.FPathDataEntries[3]->pathData().IsEmpty());
    EXPECT_EQ(changes, 4);
}

TEST_F(PadFixture, AreaLinksAreAddedDraggedAndTapped)
{
    std::vector<TPointF> addRequests;
    pad.OnAddAreaLinkClick = [&](TVectorPaintBox&, Qt::MouseButton, Qt::KeyboardModifiers, float x, float y) {
        addRequests.push_back({x, y});
    };
    pad.SetFuncDraw(TFunctionDraw::fdLinkArea);
    // In this mode a tap only asks the handler for a link at that point; the pad adds neither an
    // entry nor a link by itself.
    pad.MouseDown({100, 50});
    pad.MouseUp({100, 50});
    EXPECT_EQ(addRequests, (std::vector<TPointF>{{100, 50}}));
    EXPECT_TRUE(pad.FPathDataEntries.empty());

    pad.AddAreaLink(QStringLiteral("{A}"), QStringLiteral("Hall"), {100, 50}, {1, 1});
    pad.AddAreaLink(QStringLiteral("{B}"), QStringLiteral("Office"), {110, 50}, {1, 1});
    EXPECT_EQ(changes, 1);  // adding a link is no gesture

    // Overlapping links: the one added last is dragged, keeping the press offset.
    pad.SetFuncDraw(TFunctionDraw::fdMoveArea);
    // The press is 5 left of and 5 below the second link's position (110, 50). Keeping that
    // offset, the release at (135, 85) puts the link at (140, 80).
    Stroke(pad, {{105, 55}, {125, 75}, {135, 85}});
    EXPECT_EQ(pad.FLinkAreaEntries[1]->position, (TPointF{140, 80}));
    EXPECT_EQ(pad.FLinkAreaEntries[0]->position, (TPointF{100, 50}));

    // A press outside every box drags nothing; the right and bottom edges are outside a box.
    Stroke(pad, {{170, 80}, {10, 10}});
    EXPECT_EQ(pad.FLinkAreaEntries[1]->position, (TPointF{140, 80}));

    std::vector<QString> tapped;
    pad.OnAreaLinkClick = [&](TVectorPaintBox&, TAreaLinkEntry& link) { tapped.push_back(link.name); };
    pad.SetFuncDraw(TFunctionDraw::fdNone);
    // This point is 25 left of and above Hall's position and still hits it, so a position is not
    // the top left corner of its box.
    pad.MouseDown({75, 25});
    pad.MouseUp({75, 25});
    pad.MouseDown({130, 70});
    pad.MouseUp({130, 70});
    EXPECT_EQ(tapped, (std::vector<QString>{QStringLiteral("Hall"), QStringLiteral("Office")}));

    // Names are compared without regard to case, but a trailing space makes a different name.
    EXPECT_FALSE(pad.IsAreaNameUnique(QStringLiteral("hALL")));
    EXPECT_TRUE(pad.IsAreaNameUnique(QStringLiteral("Hall ")));
}

TEST_F(PadFixture, DrawingRecordRoundTripAndReset)
{
    Stroke(pad, {{10, 10}, {40, 10}, {40, 30}});
    pad.SetFuncDraw(TFunctionDraw::fdRectangle);
    Stroke(pad, {{1, 2}, {3, 4}});
    pad.AddAreaLink(QStringLiteral("{A}"), QStringLiteral("Hall"), {100, 50}, {1, 1});
    const TDrawingDTO dto = pad.ToDTO();
    // The record holds the control's own size, not that of the four times larger bitmap.
    EXPECT_EQ(dto.targetSize, (TSizeF{200, 100}));
    EXPECT_EQ(dto.data[0].pathData, QStringLiteral("M10,10 L40,10 L40,30 "));

    QWidget owner2;
    TVectorPaintBox other(&owner2);
    other.resize(300, 150);
    other.FromDTO(&dto);
    TDrawingDTO again = other.ToDTO();
    EXPECT_EQ(again.targetSize, (TSizeF{300, 150}));
    // The size is the one field expected to differ. With it evened out, equality shows that
    // loading into a larger control does not rescale the coordinates.
    again.targetSize = dto.targetSize;
    EXPECT_EQ(again, dto);

    // A null record empties the pad, links included.
    other.FromDTO(nullptr);
    EXPECT_TRUE(other.FPathDataEntries.empty());
    EXPECT_TRUE(other.FLinkAreaEntries.empty());

    pad.SetForegroundColor(0xFF00FF00);
    pad.SetBackgroundColor(0xFF0000FF);
    // Setting up the bitmap also puts the colours back to black on white, so colours have to be
    // chosen after it.
    pad.ResizeBitmap();
    EXPECT_EQ(pad.ForegroundColor(), 0xFF000000u);
    EXPECT_EQ(pad.BackgroundColor(), 0xFFFFFFFFu);
}

TEST_F(PadFixture, BackingBitmapStaysBoundedOnAbsurdSizes)
{
    pad.resize(20000, 20000);
    pad.ResizeBitmap();
    // At four times the size this would be 80000 x 80000, or 6.4 billion pixels, more than a
    // 32-bit int holds; hence the wider type before multiplying.
    EXPECT_LE(qint64(pad.GetWidth()) * pad.GetHeight(), TVectorPaintBox::kMaxBitmapPixels + 100000);
    EXPECT_LT(pad.BitmapScale(), 4);
    Stroke(pad, {{10, 10}, {19000, 19000}});
    EXPECT_EQ(pad.FPathDataEntries.size(), 1u);
}

TEST(PageFit, KeepsTheAspectCentresAndMapsBackOntoThePage)
{
    // A margin of 8 is kept on each side. In the first case 400 x 200 remains, the scale is the
    // smaller of 400 / 800 and 200 / 600, and the 266.67 wide page is centred at (416 - 266.67) /
    // 2 = 74.67.
    const struct {
        QSize page, canvas;
        QRectF shown;
    } cases[] = {{{800, 600}, {416, 216}, {74.67, 8, 266.67, 200}},     // height bound: bands left and right
                 {{800, 600}, {216, 516}, {8, 183, 200, 150}},         // width bound: bands above and below
                 {{2480, 3508}, {516, 716}, {10.56, 8, 494.87, 700}}};  // a tall page
    for (const auto& c : cases) {
        const TPageFit fit = TPageFit::Of(c.page, c.canvas);
        EXPECT_NEAR(fit.shown.x(), c.shown.x(), 0.5) << c.page.width();
        EXPECT_NEAR(fit.shown.y(), c.shown.y(), 0.5) << c.page.width();
        EXPECT_NEAR(fit.shown.width(), c.shown.width(), 0.5) << c.page.width();
        EXPECT_NEAR(fit.shown.height(), c.shown.height(), 0.5) << c.page.width();
        // For a QRectF this is the true corner, not one less as with QRect, so it maps to the full
        // page size.
        const QPointF corner = fit.ToPage(fit.shown.bottomRight());
        EXPECT_NEAR(corner.x(), c.page.width(), 0.5);
        EXPECT_NEAR(corner.y(), c.page.height(), 0.5);
        EXPECT_EQ(fit.ToPage(fit.shown.topLeft()), QPointF(0, 0));
    }
}

TEST(PageFit, ASegmentTouchesThePageWhenAnEndOrItsPathIsOnIt)
{
    const TPageFit fit = TPageFit::Of({100, 100}, {116, 116});  // the page shows at 8..108
    EXPECT_TRUE(fit.Touches({50, 50}, {50, 50}));
    EXPECT_TRUE(fit.Touches({2, 50}, {50, 50}));
    EXPECT_TRUE(fit.Touches({2, 50}, {114, 50}));  // across it, both ends beside it
    // Runs down x = 2, beside the page's left edge at 8, and so never meets it.
    EXPECT_FALSE(fit.Touches({2, 2}, {2, 114}));
    EXPECT_FALSE(fit.Touches({4, 4}, {4, 4}));
}

TEST(PageFit, ATinyPageIsSignedAtAWholeMultipleOfItsSize)
{
    // The factor is the smallest whole number that brings the longer side to at least 800: 25
    // here, 7 for 120 x 80 as 6 gives only 720, and 1 for a page already that long.
    EXPECT_EQ(SignedPageSize({32, 24}), QSize(800, 600));
    EXPECT_EQ(SignedPageSize({120, 80}), QSize(840, 560));
    EXPECT_EQ(SignedPageSize({60, 300}), QSize(180, 900));
    EXPECT_EQ(SignedPageSize({800, 10}), QSize(800, 10));
    EXPECT_EQ(SignedPageSize({2480, 3508}), QSize(2480, 3508));
}

struct CanvasFixture : ::testing::Test {
    QWidget owner;
    TImagePaintBox canvas{&owner};
    QImage page{800, 600, QImage::Format_ARGB32};
    CanvasFixture()
    {
        canvas.resize(416, 316);  // the page shows at 8..408 x 8..308, half size
        page.fill(Qt::white);
        canvas.LoadFromBitmap(page);
    }
    // Looks up the page pixel under a canvas point: (20, 20) is 12 past the margin, so at half
    // size it is page pixel (24, 24). White paper reads 255 and ink is low.
    int Lightness(QPointF canvasPoint) { return QColor(canvas.SaveToBitmap().pixel(canvas.Fit().ToPage(canvasPoint).toPoint())).lightness(); }
};

TEST_F(CanvasFixture, TapLeavesADotAndLoadingClearsTheModifiedFlag)
{
    canvas.SetThickness(6);
    EXPECT_FALSE(canvas.IsModified());
    canvas.MouseDown({20, 20});
    canvas.MouseUp({20, 20});
    EXPECT_TRUE(canvas.IsModified());
    EXPECT_LT(Lightness({20, 20}), 100);
    canvas.LoadFromBitmap(page);
    EXPECT_FALSE(canvas.IsModified());
}

// Leaving the control ends the touch like a release: the unmoved pen leaves its dot, and moving
// afterwards draws nothing.
TEST_F(CanvasFixture, LeavingAfterATapLeavesADotAndEndsTheStroke)
{
    canvas.SetThickness(6);
    canvas.MouseDown({20, 20});
    canvas.MouseLeave();
    canvas.MouseMove({60, 60});
    EXPECT_LT(Lightness({20, 20}), 100);
    // Lies on the way from the tap to the later move, so a stroke still open would have darkened
    // it.
    EXPECT_EQ(Lightness({40, 40}), 255);
    EXPECT_EQ(Lightness({60, 60}), 255);
}

// A stroke shown 2 px wide is drawn into the page at the page's scale, and a resize keeps it.
TEST_F(CanvasFixture, StrokeIsDrawnAtThePagesScaleAndSurvivesAResize)
{
    canvas.SetThickness(2);
    // On the page the stroke runs from (100, 200) to (300, 200) and is 4 pixels wide, so row 201
    // is inked and row 206 stays white.
    canvas.MouseDown({58, 108});
    canvas.MouseMove({158, 108});
    canvas.MouseUp({158, 108});
    const QImage drawn = canvas.SaveToBitmap();
    EXPECT_LT(QColor(drawn.pixel(200, 200)).lightness(), 100);  // (108, 108) on the canvas
    EXPECT_LT(QColor(drawn.pixel(200, 201)).lightness(), 160);
    EXPECT_EQ(QColor(drawn.pixel(200, 206)).lightness(), 255);
    canvas.resize(216, 166);
    canvas.ResizeBitmap();
    // The canvas now leaves 200 x 150 for the page, a quarter of its size.
    EXPECT_NEAR(canvas.Fit().pagePerCanvas, 4, 0.01);
    // The saved picture has the page's size whatever the canvas shows; JPEG alters pixels
    // slightly, so darkness is checked against a limit.
    const QImage saved = QImage::fromData(canvas.SaveToJPEG(), "JPG");
    ASSERT_EQ(saved.size(), QSize(800, 600));
    EXPECT_LT(QColor(saved.pixel(200, 200)).lightness(), 100);
}

}
