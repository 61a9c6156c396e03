/*
 * Compares drawing documents with their JSON text in both directions, and paths with their
 * letter-and-number text. One sample document and one literal expected text serve the exact round
 * trip, so a change in key order, number format or escaping breaks it. The other tests pin down
 * how reading treats empty, odd and malformed input: some of it yields a null pointer or a zero
 * field, the rest throws DrawingJsonError.
 */
#include "components/DrawingJson.h"
#include "components/PathData.h"

#include <gtest/gtest.h>

namespace {

TDrawingDTOs SampleDocument()
{
    TDrawingDTO drawing;
    // The literal is split after \xBC because a hex escape takes in the hex digits that follow it,
    // so the "be" of "ber" would become part of the escape. The title mixes a non-ASCII letter, a
    // tab, a newline, quotes and a backslash to exercise the escaping.
    drawing.title = QString::fromUtf8("Keller \xC3\xBC" "ber\tB\xC3\xBC" "ro\n\"1\"\\");
    drawing.id = QStringLiteral("{0D1F8C2A-5B7E-4C3D-9A10-2E4F6B8C0D11}");
    TPathData stroke;
    stroke.MoveTo({10, 20});
    stroke.LineTo({15.5f, 20});
    stroke.LineTo({30, 40});
    // Colours are unsigned here but signed 32-bit in the text: 0xFF000000 is written as -16777216
    // and 0xFFFFFFFF as -1. The float 0.1f appears as 0.100000001490116, its nearest value to 15
    // significant digits.
    drawing.data.push_back({TPathDataEntryType::path, stroke.ToText(), 0xFF000000, 0xFFFFFFFF, 0.1f, false, {}});
    drawing.data.push_back({TPathDataEntryType::line, QString(), 0x8FFFA500, 0, 2, false, {1, 2, 3, 4}});
    // The second corner (20, 10) is smaller than the first (50, 60), and the expected text keeps
    // that order, so writing must not sort the edges.
    drawing.data.push_back({TPathDataEntryType::rect, QString(), 0xFF0000FF, 0xFFFF0000, 1, true, {50, 60, 20, 10}});
    drawing.data.push_back({TPathDataEntryType::ellipse, QString(), 0xFF00FF00, 0x00000000, 3.5f, false, {0, 0, 8, 9}});
    drawing.data.push_back({TPathDataEntryType::text, QString(), 0, 0, 0, false, {}});
    drawing.areaLinks.push_back({QStringLiteral("{11111111-2222-3333-4444-555555555555}"), QStringLiteral("Boiler room"),
                                 {3, 4}, {1, 1}});
    drawing.areaLinks.push_back({QString(), QString::fromUtf8("Caf\xC3\xA9"), {120.25f, 80}, {1, 1}});
    drawing.targetSize = {800, 600};
    TDrawingDTOs document;
    document.drawings.push_back(drawing);
    return document;
}

constexpr const char* kSampleText =
    R"({"drawings":[{"title":"Keller \u00fcber\u0009B\u00fcro\u000a\"1\"\\","id":"{0D1F8C2A-5B7E-4C3D-9A10-2E4F6B8C0D11}",)"
    R"("data":[)"
    R"({"pathType":"path","pathData":"M10,20 L15.5,20 L30,40 ","foreGroundColor":-16777216,"backGroundColor":-1,)"
    R"("lineThickness":0.100000001490116,"noFill":false,"boundingRectangle":[0,0,0,0,[[0,0],0,0],[[0,0],0,0]]},)"
    R"({"pathType":"line","pathData":"","foreGroundColor":-1879071488,"backGroundColor":0,"lineThickness":2,)"
    R"("noFill":false,"boundingRectangle":[1,2,3,4,[[1,2],1,2],[[3,4],3,4]]},)"
    R"({"pathType":"rect","pathData":"","foreGroundColor":-16776961,"backGroundColor":-65536,"lineThickness":1,)"
    R"("noFill":true,"boundingRectangle":[50,60,20,10,[[50,60],50,60],[[20,10],20,10]]},)"
    R"({"pathType":"ellipse","pathData":"","foreGroundColor":-16711936,"backGroundColor":0,"lineThickness":3.5,)"
    R"("noFill":false,"boundingRectangle":[0,0,8,9,[[0,0],0,0],[[8,9],8,9]]},)"
    R"({"pathType":"text","pathData":"","foreGroundColor":0,"backGroundColor":0,"lineThickness":0,)"
    R"("noFill":false,"boundingRectangle":[0,0,0,0,[[0,0],0,0],[[0,0],0,0]]}],)"
    R"("areaLinks":[{"areaCompareID":"{11111111-2222-3333-4444-555555555555}","name":"Boiler room",)"
    R"("position":[[3,4],3,4],"scale":[1,1]},{"areaCompareID":"","name":"Caf\u00e9","position":[[120.25,80],120.25,80],)"
    R"("scale":[1,1]}],"targetSize":[800,600]}]})";

TEST(DrawingJson, WritesTheExactTextAndReadsItBackByteForByte)
{
    const QString text = drawingjson::Write(SampleDocument());
    EXPECT_EQ(text.toStdString(), kSampleText);
    const auto read = drawingjson::Read(text);
    // Read returns a pointer that can be null, so the test has to stop here before dereferencing
    // it.
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, SampleDocument());
    EXPECT_EQ(drawingjson::Write(*read), text);
}

TEST(DrawingJson, EmptyDocumentsAndDrawings)
{
    EXPECT_EQ(drawingjson::Write({}), QStringLiteral(R"({"drawings":[]})"));
    TDrawingDTOs one;
    one.drawings.emplace_back();
    EXPECT_EQ(drawingjson::Write(one),
              QStringLiteral(R"({"drawings":[{"title":"","id":"","data":[],"areaLinks":[],"targetSize":[0,0]}]})"));
    // A JSON null and a blank text give a null pointer, not an exception, so a caller must handle
    // both outcomes.
    EXPECT_EQ(drawingjson::Read(QStringLiteral("null")), nullptr);
    EXPECT_EQ(drawingjson::Read(QStringLiteral("  ")), nullptr);
}

TEST(DrawingJson, ReadingRules)
{
    // Keys match exactly: a capital B is another member and is ignored.
    auto doc = drawingjson::Read(QStringLiteral(
        R"({"drawings":[{"data":[{"BackGroundColor":5,"backGroundColor":7,"unknown":1}]}]})"));
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->drawings[0].data[0].BackGroundColor, 7u);
    doc = drawingjson::Read(QStringLiteral(R"({"drawings":[{"data":[{"BackGroundColor":5}]}]})"));
    EXPECT_EQ(doc->drawings[0].data[0].BackGroundColor, 0u);
    // The corners of a rectangle overwrite its four edges.
    doc = drawingjson::Read(QStringLiteral(
        R"({"drawings":[{"data":[{"boundingRectangle":[1,2,3,4,[[9,9],9,9],[[9,9],9,9]]}]}]})"));
    EXPECT_EQ(doc->drawings[0].data[0].BoundingRectangle, (TRectF{9, 9, 9, 9}));
    // A colour out of the signed 32-bit range, or not an integer, is no colour.
    doc = drawingjson::Read(QStringLiteral(
        R"({"drawings":[{"data":[{"foreGroundColor":4294967295,"backGroundColor":1.5}]}]})"));
    // 4294967295 is 0xFFFFFFFF unsigned, but the text form of that colour is -1. Such colours read
    // as 0 without an error, unlike a wrong title or line thickness.
    EXPECT_EQ(doc->drawings[0].data[0].foreGroundColor, 0u);
    EXPECT_EQ(doc->drawings[0].data[0].BackGroundColor, 0u);
}

TEST(DrawingJson, TextsThatAreNoDrawingsDocumentFailWithAClearError)
{
    // Most of these are valid JSON of the wrong shape; the last two are not JSON at all. 1e300
    // parses as a number but exceeds the float range of about 3.4e38.
    const char* const cases[] = {
        R"({"drawings":[{"areaLinks":[{"position":[3,4]}]}]})",  // a point of two elements
        R"([1,2])",
        R"({"drawings":{}})",
        R"({"drawings":[{"title":5}]})",
        R"({"drawings":[{"data":[{"pathType":"spiral"}]}]})",
        R"({"drawings":[{"data":[{"lineThickness":1e300}]}]})",
        R"({"drawings":[{"targetSize":[1]}]})",
        R"({"drawings":[)",
        "not json",
    };
    for (const char* text : cases)
        EXPECT_THROW(drawingjson::Read(QString::fromUtf8(text)), DrawingJsonError) << text;
    // The brackets balance, so depth is what is tested: recursion without a limit could exhaust
    // the stack here instead of throwing.
    EXPECT_THROW(drawingjson::Read(QString(100000, QLatin1Char('[')) + QString(100000, QLatin1Char(']'))),
                 DrawingJsonError);
}

TEST(PathData, TextRoundTripAndErrors)
{
    const TPathData path = TPathData::FromText(QStringLiteral("M10,20 L15.5,20 C1,2 3,4 5,6 Z "));
    // A curve takes three entries, so M, L, C and Z make 1 + 1 + 3 + 1 = 6, and index 2 is the
    // first point of the curve.
    ASSERT_EQ(path.Count(), 6);
    EXPECT_EQ(path.Points()[2].kind, TPathData::Kind::CurveTo);
    EXPECT_EQ(path.ToText(), QStringLiteral("M10,20 L15.5,20 C1,2 3,4 5,6 Z "));
    EXPECT_EQ(TPathData::FromText(QStringLiteral("M1.5E-5,-2 ")).Points()[0].point, (TPointF{1.5e-5f, -2}));
    // In turn: an unknown command letter, a missing second coordinate, a coordinate that is no
    // number, a missing command, and a value too large for a float.
    for (const char* bad : {"X1,2 ", "M1 ", "M1,a ", "10,20 ", "M1e99,1 "})
        EXPECT_THROW(TPathData::FromText(QString::fromLatin1(bad)), DrawingJsonError) << bad;
}

}
