#include "components/ImagePaintBox.h"
#include "components/VectorPaintBox.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

std::vector<TPointF> PathPoints(const TPathDataEntry& entry)
{
    std::vector<TPointF> points;
    for (const auto& p : entry.pathData().Points())
        points.push_back(p.point);
    return points;
}

void Stroke(TVectorPaintBox& pad, std::initializer_list<TPointF> points)
{
    auto it = points.begin();
    pad.MouseDown(*it);
    for (++it; it != points.end(); ++it)
        pad.MouseMove(*it);
    pad.MouseUp(*(points.end() - 1));
}

struct PadFixture : ::testing::Test {
    QWidget owner;
    TVectorPaintBox pad{&owner};
    int changes = 0;
    PadFixture()
    {
        pad.resize(200, 100);
        pad.ResizeBitmap();
        pad.OnChanged = [this](TVectorPaintBox&) { ++changes; };
    }
};

TEST(VectorPaintSimplification, KeepsCornersAndDropsPointsWithinTolerance)
{
    using vectorpaint::SimplifiedPointIndices;
    std::vector<TPointF> straight;
    for (int i = 0; i <= 50; ++i)
        straight.push_back({float(i), float(i) * 0.5f});
    EXPECT_EQ(SimplifiedPointIndices(straight, 1), (std::vector<size_t>{0, 50}));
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
    EXPECT_EQ(QColor(pad.SaveToBitmap().pixel(25 * 4, 10 * 4)).red(), 0x11);
}

TEST_F(PadFixture, ShapesTapsAndStamps)
{
    pad.SetFuncDraw(TFunctionDraw::fdRectangle);
    pad.MouseDown({50, 40});
    pad.MouseUp({50, 40});
    ASSERT_EQ(pad.FPathDataEntries.size(), 1u);
    EXPECT_EQ(pad.FPathDataEntries[0]->pathType(), TPathDataEntryType::rect);
    EXPECT_EQ(pad.FPathDataEntries[0]->BoundingRectangle, (TRectF{50, 40, 50, 40}));
    EXPECT_EQ(changes, 1);

    pad.SetFuncDraw(TFunctionDraw::fdEllipse);
    Stroke(pad, {{60, 50}, {30, 20}});  // dragged up-left: not normalised
    EXPECT_EQ(pad.FPathDataEntries[1]->BoundingRectangle, (TRectF{60, 50, 30, 20}));

    pad.SetFuncDraw(TFunctionDraw::fdPen);
    pad.MouseDown({5, 5});
    pad.MouseUp({5, 5});
    EXPECT_EQ(PathPoints(*pad.FPathDataEntries[2]), (std::vector<TPointF>{{5, 5}, {5, 5}}));

    pad.SetFuncDraw(TFunctionDraw::fdBitmapStamp);
    pad.MouseDown({7, 7});
    pad.MouseUp({7, 7});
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
    pad.MouseDown({100, 50});
    pad.MouseUp({100, 50});
    EXPECT_EQ(addRequests, (std::vector<TPointF>{{100, 50}}));
    EXPECT_TRUE(pad.FPathDataEntries.empty());

    pad.AddAreaLink(QStringLiteral("{A}"), QStringLiteral("Hall"), {100, 50}, {1, 1});
    pad.AddAreaLink(QStringLiteral("{B}"), QStringLiteral("Office"), {110, 50}, {1, 1});
    EXPECT_EQ(changes, 1);  // adding a link is no gesture

    // Overlapping links: the one added last is dragged, keeping the press offset.
    pad.SetFuncDraw(TFunctionDraw::fdMoveArea);
    Stroke(pad, {{105, 55}, {125, 75}, {135, 85}});
    EXPECT_EQ(pad.FLinkAreaEntries[1]->position, (TPointF{140, 80}));
    EXPECT_EQ(pad.FLinkAreaEntries[0]->position, (TPointF{100, 50}));

    // A press outside every box drags nothing; the right and bottom edges are outside a box.
    Stroke(pad, {{170, 80}, {10, 10}});
    EXPECT_EQ(pad.FLinkAreaEntries[1]->position, (TPointF{140, 80}));

    std::vector<QString> tapped;
    pad.OnAreaLinkClick = [&](TVectorPaintBox&, TAreaLinkEntry& link) { tapped.push_back(link.name); };
    pad.SetFuncDraw(TFunctionDraw::fdNone);
    pad.MouseDown({75, 25});
    pad.MouseUp({75, 25});
    pad.MouseDown({130, 70});
    pad.MouseUp({130, 70});
    EXPECT_EQ(tapped, (std::vector<QString>{QStringLiteral("Hall"), QStringLiteral("Office")}));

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
    EXPECT_EQ(dto.targetSize, (TSizeF{200, 100}));
    EXPECT_EQ(dto.data[0].pathData, QStringLiteral("M10,10 L40,10 L40,30 "));

    QWidget owner2;
    TVectorPaintBox other(&owner2);
    other.resize(300, 150);
    other.FromDTO(&dto);
    TDrawingDTO again = other.ToDTO();
    EXPECT_EQ(again.targetSize, (TSizeF{300, 150}));
    again.targetSize = dto.targetSize;
    EXPECT_EQ(again, dto);

    other.FromDTO(nullptr);
    EXPECT_TRUE(other.FPathDataEntries.empty());
    EXPECT_TRUE(other.FLinkAreaEntries.empty());

    pad.SetForegroundColor(0xFF00FF00);
    pad.SetBackgroundColor(0xFF0000FF);
    pad.ResizeBitmap();
    EXPECT_EQ(pad.ForegroundColor(), 0xFF000000u);
    EXPECT_EQ(pad.BackgroundColor(), 0xFFFFFFFFu);
}

TEST_F(PadFixture, BackingBitmapStaysBoundedOnAbsurdSizes)
{
    pad.resize(20000, 20000);
    pad.ResizeBitmap();
    EXPECT_LE(qint64(pad.GetWidth()) * pad.GetHeight(), TVectorPaintBox::kMaxBitmapPixels + 100000);
    EXPECT_LT(pad.BitmapScale(), 4);
    Stroke(pad, {{10, 10}, {19000, 19000}});
    EXPECT_EQ(pad.FPathDataEntries.size(), 1u);
}

struct CanvasFixture : ::testing::Test {
    QWidget owner;
    TImagePaintBox canvas{&owner};
    QImage page{400, 300, QImage::Format_ARGB32};
    CanvasFixture()
    {
        canvas.resize(100, 80);
        canvas.ResizeBitmap();
        page.fill(Qt::white);
        canvas.LoadFromBitmap(page);
    }
};

TEST_F(CanvasFixture, TapLeavesADotAndLoadingClearsTheModifiedFlag)
{
    canvas.SetThickness(6);
    EXPECT_FALSE(canvas.IsModified());
    canvas.MouseDown({20, 20});
    canvas.MouseUp({20, 20});
    EXPECT_TRUE(canvas.IsModified());
    EXPECT_LT(QColor(canvas.SaveToBitmap().pixel(20, 20)).lightness(), 100);
    canvas.ResizeBitmap();
    EXPECT_TRUE(canvas.IsModified());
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
    const QImage drawn = canvas.SaveToBitmap();
    EXPECT_LT(QColor(drawn.pixel(20, 20)).lightness(), 100);
    EXPECT_EQ(QColor(drawn.pixel(40, 40)).lightness(), 255);
    EXPECT_EQ(QColor(drawn.pixel(60, 60)).lightness(), 255);
}

TEST_F(CanvasFixture, PanningStopsAtThePageEdges)
{
    canvas.SetFuncDraw(ImagePaintBox::TFunctionDraw::fdMove);
    canvas.MouseDown({50, 40});
    canvas.MouseMove({90, 70});  // dragging right and down past the top-left
    canvas.MouseUp({90, 70});
    EXPECT_EQ(canvas.PanPosition(), QPoint(0, 0));
    canvas.MouseDown({90, 70});
    canvas.MouseMove({-900, -900});
    canvas.MouseUp({-900, -900});
    EXPECT_EQ(canvas.PanPosition(), QPoint(300, 220));

    // A page smaller than the control shows at its own size and cannot be panned.
    QImage small(40, 30, QImage::Format_ARGB32);
    small.fill(Qt::white);
    canvas.LoadFromBitmap(small);
    EXPECT_EQ(canvas.GetWidth(), 40);
    canvas.MouseDown({10, 10});
    canvas.MouseMove({0, 0});
    canvas.MouseUp({0, 0});
    EXPECT_EQ(canvas.PanPosition(), QPoint(0, 0));
}

TEST_F(CanvasFixture, StrokeDrawnBeforePanningIsSavedAtItsPagePosition)
{
    canvas.SetThickness(4);
    canvas.SetFuncDraw(ImagePaintBox::TFunctionDraw::fdMove);
    canvas.MouseDown({80, 60});
    canvas.MouseMove({30, 20});
    canvas.MouseUp({30, 20});
    ASSERT_EQ(canvas.PanPosition(), QPoint(50, 40));
    canvas.SetFuncDraw(ImagePaintBox::TFunctionDraw::fdPen);
    canvas.MouseDown({10, 30});
    canvas.MouseMove({60, 30});
    canvas.MouseUp({60, 30});
    // Pan away and back, then save the whole page.
    canvas.SetFuncDraw(ImagePaintBox::TFunctionDraw::fdMove);
    canvas.MouseDown({50, 40});
    canvas.MouseMove({0, 0});
    canvas.MouseUp({0, 0});
    canvas.MouseDown({0, 0});
    canvas.MouseMove({100, 80});
    canvas.MouseUp({100, 80});
    EXPECT_EQ(canvas.PanPosition(), QPoint(0, 0));
    const QImage saved = QImage::fromData(canvas.SaveToJPEG(), "JPG");
    ASSERT_EQ(saved.size(), QSize(400, 300));
    EXPECT_LT(QColor(saved.pixel(50 + 35, 40 + 30)).lightness(), 100);  // on the stroke
    EXPECT_GT(QColor(saved.pixel(50 + 35, 40 + 45)).lightness(), 200);  // beside it
    EXPECT_GT(QColor(saved.pixel(35, 30)).lightness(), 200);            // where the view once was
}

}
