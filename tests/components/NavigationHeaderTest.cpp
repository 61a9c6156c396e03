// The navigation header as every screen starts from it.
#include "components/PartNavigationHeader.h"

#include <QAccessible>
#include <gtest/gtest.h>

namespace {
// No caption, glyph or colour is set here, so the values checked are the ones the header gives
// itself when built; only its size and visibility come from the test.
TEST(NavigationHeader, StartsAsAGreenBarWithABackButtonAndTitles)
{
    TNavigationHeader header;
    header.resize(768, 64);
    header.show();
    EXPECT_EQ(header.height(), 64);
    EXPECT_EQ(header.BarColor(), 0xFF4FA64Cu);
    EXPECT_EQ(header.Rectangle1->geometry(), header.rect());

    EXPECT_EQ(header.btnLeft->geometry(), QRect(0, 0, 54, 64));
    EXPECT_EQ(header.btnLeft->BackGroundGlyph(), QStringLiteral("p"));
    EXPECT_EQ(header.btnLeft->BackgroundGlyphColor(), 0xFF287D25u);
    // The top byte of a colour is its alpha, so this one is fully transparent while those starting
    // with FF are opaque.
    EXPECT_EQ(header.btnLeft->MiddleGlyphColor(), 0x00000000u);
    EXPECT_EQ(header.btnLeft->ForegoundGlyph(), QStringLiteral("T"));
    EXPECT_EQ(header.btnLeft->ForegroundColor(), 0xFFFFFFFFu);
    // Stops the test on null, because the next line reads through the pointer.
    ASSERT_NE(header.btnLeft->ForegroundText(), nullptr);
    EXPECT_EQ(header.btnLeft->ForegroundText()->Color, 0xFFFFFFFFu);

    EXPECT_EQ(header.lblTitle->palette().color(QPalette::WindowText), QColor(0xFFFFFFFF));
    EXPECT_EQ(header.lblSubTitle->palette().color(QPalette::WindowText), QColor(0xFFC5DFC4));
    // A child counts as visible only once its window is shown, so header.show() has to come before
    // these checks.
    EXPECT_TRUE(header.lblTitle->isVisible());
    EXPECT_FALSE(header.lblSubSubTitle->isVisible());
    EXPECT_FALSE(header.btnRight->isVisible());
    EXPECT_FALSE(header.btnRight->isEnabled());
    EXPECT_EQ(header.btnRight->text(), QStringLiteral("Why is this locked?"));
    EXPECT_EQ(header.btnRight->GlyphMargins().bottom(), 20);

    // The back button, which has no caption, still tells a screen reader what it does.
    QAccessibleInterface* back = QAccessible::queryAccessibleInterface(header.btnLeft);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(QAccessible::Name), QStringLiteral("Back"));
}

TEST(NavigationHeader, TheRightButtonStaysAtTheRightEdge)
{
    TNavigationHeader header;
    header.resize(500, 64);
    header.show();
    header.btnRight->show();
    // Resized after the button is shown, so the button has to follow the new width: 900 - 72 puts
    // it at 828..900.
    header.resize(900, 64);
    EXPECT_EQ(header.btnRight->geometry(), QRect(900 - 72, 0, 72, 64));
}
}
