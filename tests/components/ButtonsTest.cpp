// The custom buttons: property values kept in the control and pushed into their style objects.
#include "components/CorvaneButton.h"
#include "components/StyleBook.h"

#include <QAccessible>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// The values are set while Background() is still null, so the control itself has to hold them
// until there is a style object to take them.
TEST(CorvaneButton, ValuesSetBeforeTheStyleReachItsBackgroundWhenApplied)
{
    TCorvaneButton button;
    button.SetBackgroundColor(0xFF112233);
    button.SetShowFill(true);
    EXPECT_EQ(button.Background(), nullptr);
    // The button is never shown, so the polishing that a first show would bring is asked for here.
    // The background rectangle exists only from this point on.
    button.ensurePolished();
    TStyleRectangle* background = button.Background();
    ASSERT_NE(background, nullptr);
    // One colour property feeds both brushes, so outline and fill are checked against the same
    // number.
    EXPECT_EQ(background->FillColor, 0xFF112233u);
    EXPECT_EQ(background->StrokeColor, 0xFF112233u);
    EXPECT_EQ(background->FillKind, TBrushKind::Solid);
    EXPECT_EQ(background->StrokeKind, TBrushKind::Solid);
}

TEST(CorvaneButton, SettersUpdateTheHeldRectangleAndIgnoreUnchangedValues)
{
    TCorvaneButton button;
    // Styled before any setter runs, so the changes below have to go straight to the rectangle
    // already held. The test reads them through this one pointer.
    button.ensurePolished();
    TStyleRectangle* background = button.Background();
    ASSERT_NE(background, nullptr);
    // The default: a green outline with a transparent inside.
    EXPECT_EQ(background->FillColor, 0xFF287D25u);
    EXPECT_EQ(background->StrokeKind, TBrushKind::Solid);
    EXPECT_EQ(background->FillKind, TBrushKind::None);

    // Read after polishing, so repaints caused by the styling itself are not counted.
    int repaints = button.RepaintRequests();
    // These three calls repeat the values in force: the default green, a visible border and a
    // hidden fill. A setter that skipped the comparison with the old value would raise the
    // counter.
    button.SetBackgroundColor(0xFF287D25);
    button.SetShowBorder(true);
    button.SetShowFill(false);
    EXPECT_EQ(button.RepaintRequests(), repaints);

    // The colour changes outline and fill, also while the fill is hidden.
    button.SetBackgroundColor(0xFFAA0000);
    EXPECT_EQ(background->FillColor, 0xFFAA0000u);
    EXPECT_EQ(background->StrokeColor, 0xFFAA0000u);
    button.SetShowBorder(false);
    // Hiding the border changes the kind of the stroke brush.
    EXPECT_EQ(background->StrokeKind, TBrushKind::None);
    EXPECT_EQ(background->FillKind, TBrushKind::None);
    // The colour change counts as one repaint although it writes two colours, and hiding the
    // border as the other.
    EXPECT_EQ(button.RepaintRequests(), repaints + 2);

    // A new styling keeps the values.
    button.ApplyStyleLookup();
    // Background() is asked again instead of using the old pointer, so the check holds whether or
    // not the styling made a new rectangle.
    ASSERT_NE(button.Background(), nullptr);
    EXPECT_EQ(button.Background()->FillColor, 0xFFAA0000u);
    EXPECT_EQ(button.Background()->StrokeKind, TBrushKind::None);
}

TEST(CorvaneButton, AMissingOrWrongClassStyleObjectIsNotUsed)
{
    // The style does contain an object called "normalbackground", but as a text instead of a
    // rectangle. A lookup that went by the name alone would treat it as the wrong class.
    StyleBook::Register(QStringLiteral("test-wrongclass"), [] {
        auto root = std::make_unique<TStyleLayout>(QStringLiteral("root"));
        new TStyleText(QStringLiteral("normalbackground"), root.get());
        return root;
    });
    // The name of the standard style is read from a temporary button, so the test does not depend
    // on how it is spelled.
    const QString standard = TCorvaneButton().StyleLookup();
    // The first style has an object of the wrong class, the second name is not registered by this
    // test. Both have to end in a null background.
    for (const QString& style : {QStringLiteral("test-wrongclass"), QStringLiteral("test-nosuchstyle")}) {
        SCOPED_TRACE(style.toStdString());
        TCorvaneButton button;
        // Chosen before polishing, so the button does not pick up the standard background first.
        button.SetStyleLookup(style);
        button.setText(QStringLiteral("Save"));
        button.ensurePolished();
        EXPECT_EQ(button.Background(), nullptr);
        button.SetBackgroundColor(0xFF000001);
        // Grabbing renders the widget, which takes the paint code through the case without a
        // background rectangle.
        EXPECT_FALSE(button.grab().isNull());
        // The colour set meanwhile is kept for the style that has the object.
        button.SetStyleLookup(standard);
        // There is no second ensurePolished() here: once the button is polished, a change of the
        // lookup has to apply the new style by itself.
        ASSERT_NE(button.Background(), nullptr);
        EXPECT_EQ(button.Background()->FillColor, 0xFF000001u);
    }
    // The registration is made through a static call and would outlast this test, so the builder
    // is replaced by null at the end.
    StyleBook::Register(QStringLiteral("test-wrongclass"), nullptr);
}

TEST(CorvaneButton, WorksWithTheKeyboardAndNamesItselfByItsText)
{
    TCorvaneButton button;
    button.setText(QStringLiteral("Save"));
    QSignalSpy clicked(&button, &QAbstractButton::clicked);
    // A key click is a press and a release, and a Qt button emits clicked on the release of the
    // space key. The event goes directly to the widget, so no window has to be shown.
    QTest::keyClick(&button, Qt::Key_Space);
    EXPECT_EQ(clicked.count(), 1);
    // StrongFocus accepts focus by Tab as well as by mouse click.
    EXPECT_EQ(button.focusPolicy(), Qt::StrongFocus);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&button);
    ASSERT_NE(accessible, nullptr);
    // No accessible name is set above, so this one has to come from the button's text.
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Save"));
}

// One row per glyph property: its setter, and where the applied style shows it.
struct GlyphProperty {
    // Goes into the trace of the loop, so a failure tells which row it belongs to.
    const char* name;
    std::function<void(TCorvaneImageButton&, int)> set;  // the int makes each value distinct
    // Gives a string for colours, texts and sizes alike, so one test body can compare them all. It
    // reads through the style object and therefore needs a button that is already polished.
    std::function<QString(const TCorvaneImageButton&)> shown;
};

std::vector<GlyphProperty> GlyphProperties()
{
    // Adds the number to opaque black, so 7 becomes 0xFF000007 and two different small numbers
    // give different colours. The rows capture this helper and hex by value because their
    // functions outlive this call.
    auto color = [](int v) { return TAlphaColor(0xFF000000u + TAlphaColor(v)); };
    auto hex = [](TAlphaColor c) { return QString::number(c, 16); };
    return {
        {"BackgroundColor", [=](auto& b, int v) { b.SetBackgroundColor(color(v)); }, [=](auto& b) { return hex(b.Background()->FillColor); }},
        {"BackGroundGlyph", [](auto& b, int v) { b.SetBackGroundGlyph(QString::number(v)); }, [](auto& b) { return b.BackgroundText()->Text; }},
        {"BackgroundGlyphColor", [=](auto& b, int v) { b.SetBackgroundGlyphColor(color(v)); }, [=](auto& b) { return hex(b.BackgroundText()->Color); }},
        {"BackgroundGlyphSize", [](auto& b, int v) { b.SetBackgroundGlyphSize(v); }, [](auto& b) { return QString::number(b.BackgroundText()->FontSize); }},
        {"MiddleGlyph", [](auto& b, int v) { b.SetMiddleGlyph(QString::number(v)); }, [](auto& b) { return b.MiddleText()->Text; }},
        {"MiddleGlyphColor", [=](auto& b, int v) { b.SetMiddleGlyphColor(color(v)); }, [=](auto& b) { return hex(b.MiddleText()->Color); }},
        {"MiddleGlyphSize", [](auto& b, int v) { b.SetMiddleGlyphSize(v); }, [](auto& b) { return QString::number(b.MiddleText()->FontSize); }},
        {"ForegoundGlyph", [](auto& b, int v) { b.SetForegoundGlyph(QString::number(v)); }, [](auto& b) { return b.ForegroundText()->Text; }},
        {"ForegroundColor", [=](auto& b, int v) { b.SetForegroundColor(color(v)); }, [=](auto& b) { return hex(b.ForegroundText()->Color); }},
        {"ForegroundGlyphSize", [](auto& b, int v) { b.SetForegroundGlyphSize(v); }, [](auto& b) { return QString::number(b.ForegroundText()->FontSize); }},
        {"TextColor", [=](auto& b, int v) { b.SetTextColor(color(v)); }, [=](auto& b) { return hex(b.Caption()->Color); }},
    };
}

TEST(CorvaneImageButton, EachSetterUpdatesItsStyleObjectOnceAndOnlyOnChange)
{
    for (const GlyphProperty& property : GlyphProperties()) {
        SCOPED_TRACE(property.name);
        // Set before the style exists: shown once it is applied.
        TCorvaneImageButton early;
        // 7 is the number for the early and the reference button, 9 for the one below, so their
        // shown values can be told apart.
        property.set(early, 7);
        early.ensurePolished();
        TCorvaneImageButton reference;
        property.set(reference, 7);
        reference.ensurePolished();
        EXPECT_EQ(property.shown(early), property.shown(reference));

        TCorvaneImageButton button;
        button.ensurePolished();
        // The counter is read after polishing, so that the next setter call alone accounts for the
        // difference.
        const int before = button.RepaintRequests();
        property.set(button, 9);
        EXPECT_EQ(button.RepaintRequests(), before + 1);
        const QString shown = property.shown(button);
        // Proves that the setter reached its own object: for a colour this compares "ff000009"
        // with "ff000007", for a glyph "9" with "7".
        EXPECT_NE(shown, property.shown(reference));
        // The same value again must neither repaint nor alter what is shown.
        property.set(button, 9);
        EXPECT_EQ(button.RepaintRequests(), before + 1);
        EXPECT_EQ(property.shown(button), shown);
    }
}

TEST(CorvaneImageButton, StyleObjectsGetTheDefaultsAndTheIconFont)
{
    TCorvaneImageButton button;
    // Sized before the style is applied, because the caption's width is checked against these 105
    // pixels below.
    button.resize(105, 65);
    button.ensurePolished();
    ASSERT_NE(button.BackgroundText(), nullptr);
    EXPECT_EQ(button.BackgroundText()->Text, QStringLiteral("p"));
    EXPECT_EQ(button.MiddleText()->Text, QStringLiteral("h"));
    EXPECT_EQ(button.ForegroundText()->Text, QStringLiteral("q"));
    EXPECT_EQ(button.BackgroundText()->FontFamily, QStringLiteral("QIRA"));
    EXPECT_EQ(button.ForegroundText()->FontSize, 36);
    EXPECT_EQ(button.Background()->FillColor, 0xFFD3D3D3u);
    // The caption: full width, three lines of its font high, at the bottom, centred.
    TStyleText* caption = button.Caption();
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->Size.width(), 105);
    // Computed from the caption's own font size, so the rule is tested and not a fixed height: a
    // FontSize of 12 would ask for 36.
    EXPECT_EQ(caption->Size.height(), 3 * caption->FontSize);
    EXPECT_TRUE(caption->WordWrap);
    EXPECT_EQ(caption->HorzTextAlign, TTextAlign::Center);
    // Trailing in the vertical direction is the bottom, so a caption of one line sits in the
    // lowest of the three.
    EXPECT_EQ(caption->VertTextAlign, TTextAlign::Trailing);
}

TEST(CorvaneImageButton, TextAlignLeavesTheCaptionCentredAtTheBottom)
{
    TCorvaneImageButton button;
    button.ensurePolished();
    const int before = button.RepaintRequests();
    // A real change of the property, which costs one repaint, yet the caption checked below does
    // not follow it.
    button.SetTextAlign(TTextAlign::Leading);
    EXPECT_EQ(button.RepaintRequests(), before + 1) << "laid out anew";
    button.SetTextAlign(TTextAlign::Leading);
    EXPECT_EQ(button.RepaintRequests(), before + 1) << "an unchanged value changes nothing";
    ASSERT_NE(button.Caption(), nullptr);
    EXPECT_EQ(button.Caption()->HorzTextAlign, TTextAlign::Center);
    EXPECT_TRUE(button.Caption()->AnchorBottom);
}

TEST(CorvaneImageButton, GlyphMarginsReachTheGlyphLayout)
{
    TCorvaneImageButton button;
    // Set before there is a glyph layout, so the margins have to wait in the control. The second
    // call below takes the other path, with the style already applied.
    button.SetGlyphMargins(TBounds(1, 2, 3, 20));
    button.ensurePolished();
    ASSERT_NE(button.GlyphLayout(), nullptr);
    EXPECT_EQ(button.GlyphLayout()->Margins, TBounds(1, 2, 3, 20));
    button.SetGlyphMargins(TBounds(0, 0, 0, 5));
    ASSERT_NE(button.GlyphLayout(), nullptr);
    EXPECT_EQ(button.GlyphLayout()->Margins, TBounds(0, 0, 0, 5));
    // Giving the button its own margins back changes nothing.
    const int before = button.RepaintRequests();
    // The value makes the round trip through the getter and must compare equal to the stored one,
    // or each such assignment would cause a needless repaint.
    button.SetGlyphMargins(button.GlyphMargins());
    EXPECT_EQ(button.RepaintRequests(), before);
}
}
