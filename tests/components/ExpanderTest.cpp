// The expander: folding with the remembered height, the badges and the header check box.
#include "components/UCorvaneExpander.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {
// Gives each test its own expander, 400 by 300, unfolded, shown and with its style applied.
// Googletest builds a new fixture object per test, so no fold state or remembered height carries
// over.
class Expander : public ::testing::Test {
protected:
    void SetUp() override
    {
        expander.resize(400, 300);
        expander.SetHeight(300);
        expander.SetText(QStringLiteral("Lighting"));
        // Showing the widget polishes it, which applies the style. It also matters for the
        // visibility checks: a child's isVisible() is false while its parent is hidden.
        expander.show();
        // A fatal failure in SetUp keeps the test body from running, so tests can rely on the
        // style objects being there.
        ASSERT_TRUE(expander.StyleApplied());
    }

    // Clicks the middle of a style object (after the expander laid it out by painting).
    void ClickOn(TStyleObject* object)
    {
        // This assertion leaves just the helper; the calling test carries on, with the failure
        // recorded.
        ASSERT_NE(object, nullptr);
        expander.grab();
        // Style objects are no widgets of their own, so the click goes to the expander at a point
        // in its own coordinates, and the expander has to find what was hit.
        QTest::mouseClick(&expander, Qt::LeftButton, Qt::NoModifier, object->Bounds().center().toPoint());
    }

    TCorvaneExpander expander;
};

TEST_F(Expander, FoldingRemembersTheHeightAndUnfoldingRestoresIt)
{
    TStyleText* badge = expander.ValidationText();
    expander.SetIsExpanded(false);
    EXPECT_EQ(expander.ValidationText(), badge);  // the applied style stays
    EXPECT_EQ(expander.Height(), 52);  // the header: the fold button's height and top margin
    EXPECT_FALSE(expander.Content()->isVisible());
    EXPECT_EQ(expander.OldHeight(), 300);
    expander.SetIsExpanded(true);
    EXPECT_EQ(expander.Height(), 300);
    EXPECT_TRUE(expander.Content()->isVisible());
    // The content starts at y = 60 and takes the rest of the restored height: 300 - 60 = 240.
    EXPECT_EQ(expander.Content()->geometry(), QRect(0, 60, 400, 240));
}

TEST_F(Expander, SettingTheCurrentStateChangesNothing)
{
    expander.SetIsExpanded(true);
    EXPECT_EQ(expander.Height(), 300);
    // The remembered height stays 0 because a call that changes no state must not record one.
    EXPECT_EQ(expander.OldHeight(), 0);
}

TEST_F(Expander, RestoreExpandedKeepsAHeightSetFromOutside)
{
    // Never folded: the height just set stays.
    expander.SetHeight(180);
    expander.RestoreExpanded();
    EXPECT_EQ(expander.Height(), 180);
    // Folded: the computed height becomes the remembered one and the group stays folded.
    expander.SetIsExpanded(false);
    // The group is now folded yet 220 high. RestoreExpanded settles this by taking 220 as the
    // remembered height, in place of 180, and shrinking back to the 52 of the header.
    expander.SetHeight(220);
    expander.RestoreExpanded();
    EXPECT_EQ(expander.Height(), 52);
    EXPECT_EQ(expander.OldHeight(), 220);
    expander.SetIsExpanded(true);
    EXPECT_EQ(expander.Height(), 220);
}

TEST_F(Expander, BadgesShowTheirValues)
{
    expander.SetValidationCount(12);
    expander.SetValidationColor(0xFFFF0000);
    expander.SetShowValidation(true);
    ASSERT_NE(expander.ValidationText(), nullptr);
    EXPECT_EQ(expander.ValidationText()->Text, QStringLiteral("12"));
    EXPECT_EQ(expander.ValidationRectangle()->FillColor, 0xFFFF0000u);
    EXPECT_TRUE(expander.ValidationRectangle()->Visible);
    EXPECT_TRUE(expander.ValidationIcon()->Visible);
    expander.SetShowValidation(false);
    EXPECT_FALSE(expander.ValidationRectangle()->Visible);
    EXPECT_FALSE(expander.ValidationIcon()->Visible);

    // The list badge takes ready text, whereas the validation badge takes a number and formats it
    // itself.
    expander.SetListBadgeText(QStringLiteral("3"));
    expander.SetListCountColor(0xFF0000FF);
    expander.SetShowListCount(true);
    EXPECT_EQ(expander.ListCountText()->Text, QStringLiteral("3"));
    EXPECT_EQ(expander.ListCountRectangle()->FillColor, 0xFF0000FFu);
    EXPECT_TRUE(expander.ListBadgeIcon()->Visible);
}

// Works without the fixture, since that would apply the style first. Until then the style objects
// are null, so the values must be kept in the expander and passed on later.
TEST(ExpanderStyle, ValuesSetBeforeTheStyleAreShownWhenItIsApplied)
{
    TCorvaneExpander expander;
    expander.SetValidationCount(5);
    expander.SetShowValidation(true);
    expander.SetShowCheck(true);
    expander.SetIsChecked(false);
    EXPECT_EQ(expander.ValidationText(), nullptr);
    // Disabling the content does not wait for the style.
    EXPECT_FALSE(expander.Content()->isEnabled());
    // Applies the style without showing the window.
    expander.ensurePolished();
    ASSERT_NE(expander.ValidationText(), nullptr);
    EXPECT_EQ(expander.ValidationText()->Text, QStringLiteral("5"));
    EXPECT_TRUE(expander.ValidationRectangle()->Visible);
    EXPECT_TRUE(expander.CheckBox()->Visible);
    EXPECT_FALSE(expander.CheckBox()->IsChecked);
}

TEST_F(Expander, UntickingTheHeaderBoxDisablesTheContentAndTellsOnce)
{
    int changes = 0;
    expander.OnCheckChange = [&](QObject* sender) {
        EXPECT_EQ(sender, &expander);
        ++changes;
    };
    // The box has to be shown before it can be clicked. It starts ticked, so a single click
    // unticks it.
    expander.SetShowCheck(true);
    ClickOn(expander.CheckBox());
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(expander.IsChecked());
    EXPECT_FALSE(expander.Content()->isEnabled());
    EXPECT_TRUE(expander.IsExpanded());  // the box does not fold the group
}

TEST_F(Expander, ATapOnTheHeaderSidesFoldsAndUnfolds)
{
    ClickOn(expander.FindStyleObject(QStringLiteral("clickarealeft")));
    EXPECT_FALSE(expander.IsExpanded());
    EXPECT_EQ(expander.Height(), 52);
    // ClickOn repaints first, which matters here because folding has just changed the layout.
    ClickOn(expander.FindStyleObject(QStringLiteral("clickarearight")));
    EXPECT_TRUE(expander.IsExpanded());
    EXPECT_EQ(expander.Height(), 300);
}

TEST_F(Expander, AHeaderPictureIsScaledDownToFit)
{
    QImage wide(320, 100, QImage::Format_ARGB32);
    wide.fill(Qt::red);
    expander.SetBitmap(wide);
    ASSERT_NE(expander.Image(), nullptr);
    // The width drops from 320 to 32, a factor of 0.1, and the height follows from 100 to 10,
    // keeping the proportions. The 20 by 20 picture below already fits and is not enlarged.
    EXPECT_EQ(expander.Image()->Bitmap.size(), QSize(32, 10));
    QImage small(20, 20, QImage::Format_ARGB32);
    small.fill(Qt::blue);
    expander.SetBitmap(small);
    EXPECT_EQ(expander.Image()->Bitmap.size(), QSize(20, 20));
}

TEST_F(Expander, AFormStreamKeepsTheGroupWithItsContentSize)
{
    expander.SetValidationCount(7);
    expander.SetValidationColor(0xFFFF0000);
    expander.SetShowValidation(true);
    expander.SetListBadgeText(QStringLiteral("2 lists"));
    expander.SetShowCheck(true);
    expander.SetIsChecked(false);
    expander.SetContentSize(140);
    // The stream is an ordered list of name and value texts; a colour is written as $ and eight
    // hex digits.
    const auto streamed = expander.StreamedProperties();
    ASSERT_FALSE(streamed.isEmpty());
    EXPECT_EQ(streamed.back(), std::pair(QStringLiteral("ContentSize"), QStringLiteral("140")));
    EXPECT_TRUE(streamed.contains(std::pair(QStringLiteral("ValidationColor"), QStringLiteral("$FFFF0000"))));

    TCorvaneExpander loaded;
    // Loading returns the names it did not understand, so an empty result means the expander
    // accepts what it wrote itself.
    EXPECT_TRUE(loaded.LoadStreamedProperties(streamed).isEmpty());
    loaded.ensurePolished();
    // Compares names, values and order, so a property lost or altered while loading shows up here.
    EXPECT_EQ(loaded.StreamedProperties(), streamed);
    EXPECT_EQ(loaded.Content()->height(), 140);
    EXPECT_FALSE(loaded.Content()->isEnabled());
    ASSERT_NE(loaded.ValidationText(), nullptr);
    EXPECT_EQ(loaded.ValidationText()->Text, QStringLiteral("7"));
}

TEST(ExpanderStream, AFoldedGroupLoadsFoldedAndUnfoldsToItsHeight)
{
    TCorvaneExpander expander;
    const QStringList notUnderstood = expander.LoadStreamedProperties({
        {QStringLiteral("Height"), QStringLiteral("260")},
        {QStringLiteral("TabOrder"), QStringLiteral("3")},  // read and ignored
        {QStringLiteral("IsExpanded"), QStringLiteral("False")},
        {QStringLiteral("ValidationCount"), QStringLiteral("twelve")},
        {QStringLiteral("ListCountColor"), QStringLiteral("$GG000000")},
        {QStringLiteral("Glow"), QStringLiteral("True")},
    });
    // Unreadable values and unknown names are reported in stream order, while TabOrder is known
    // and skipped silently. A refused value leaves its property at 0, and loading goes on with the
    // next pair.
    EXPECT_EQ(notUnderstood, QStringList({"ValidationCount", "ListCountColor", "Glow"}));
    EXPECT_EQ(expander.ValidationCount(), 0);
    EXPECT_EQ(expander.ListCountColor(), 0u);
    EXPECT_FALSE(expander.IsLoading());
    EXPECT_FALSE(expander.IsExpanded());
    // Although Height was 260 in the stream, the group loads at header height; 260 becomes the
    // height it unfolds to.
    EXPECT_EQ(expander.Height(), 52);
    expander.SetIsExpanded(true);
    EXPECT_EQ(expander.Height(), 260);
}
}
