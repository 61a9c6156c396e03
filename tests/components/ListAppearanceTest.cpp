// Placement of each row appearance's objects for the list's width, and the list setups.
#include "components/CaseHelpersLooks.h"
#include "components/FOListView.h"
#include "components/MultiDetailAppearanceU.h"

#include <gtest/gtest.h>

namespace {
using B = TGenericListViewSetupButton;

// A list of the given width with one appearance; W is the width its objects are laid out for.
struct List {
    explicit List(int width)
    {
        view.resize(width, 400);
        // Without a frame the viewport is as wide as the widget, so a test can tell W from the
        // width it passed: 480 gives 460.
        view.setFrameShape(QFrame::NoFrame);
        view.show();
    }
    // The cast has to succeed, so an appearance built on TFOPresetItemObjects must be set before
    // this is called. The view is asked each time, so a changed appearance is picked up.
    TFOPresetItemObjects& Appearance() { return *dynamic_cast<TFOPresetItemObjects*>(view.ItemAppearance()); }
    TFOPresetItemObjects& EditAppearance() { return *dynamic_cast<TFOPresetItemObjects*>(view.ItemEditAppearance()); }
    qreal W()
    {
        // Pending changes are laid out first; a test therefore changes visibility or appearance
        // before W() and reads offsets after it.
        view.EnsureObjectLayout();
        return view.ContentWidth();
    }
    TFOListView view;
};

qreal X(const TFOObjectAppearance* object)
{
    return object->EffectiveOffset().x();
}

// For the width 480, W is 460: the right-hand buttons start at 400, 335 and 270, each 60 wide with
// 5 between. The title starts at 133 and is 460 - 133 - 200 = 127 wide, so it ends at 260, 10
// before the middle-left button.
TEST(MultiDetailAppearance, PlacesAllButtonsForEachWidth)
{
    for (const int width : {480, 1024}) {
        SCOPED_TRACE(width);
        List list(width);
        TGenericListViewSetup setup(list.view, 0, 0, TGenericListViewSetupButtons(31));
        const qreal W = list.W();
        EXPECT_EQ(W, width - 20);
        TFOPresetItemObjects& a = list.Appearance();
        EXPECT_EQ(a.Checkbox->LayoutOffset, QPointF(0, 5));
        EXPECT_EQ(X(a.ActionButtonLeft), 60 - 3);  // 3 left of the check box's right edge
        EXPECT_EQ(X(a.ActionButtonRight), W - 60);
        EXPECT_EQ(X(a.ActionButtonMiddleRight), W - 125);
        EXPECT_EQ(X(a.ActionButtonMiddleLeft), W - 190);
        EXPECT_EQ(X(a.Text), 57 + 60 + 16);  // 16 after the left button
        EXPECT_EQ(a.Text->LayoutWidth, W - 133 - (3 * 60 + 20));
        for (const TFOObjectAppearance* detail : {a.MultiDetail1, a.MultiDetail2}) {
            EXPECT_EQ(X(detail), X(a.Text));
            EXPECT_EQ(detail->LayoutWidth, a.Text->LayoutWidth);
        }
    }
}

// With W at 580, the first case puts the right button at 520 and the middle-left one at 450. The
// title starts at 0, having nothing on its left, and is 580 - 140 = 440 wide, which leaves a gap
// of 10.
TEST(MultiDetailAppearance, HiddenButtonsCloseUp)
{
    struct Case {
        int mask;
        qreal middleLeftFromRight;  // W minus the middle-left button's x
        qreal titleX;
        qreal titleWidthLess;       // W minus title x minus title width
    } cases[] = {
        // A hidden middle-right button keeps its place but counts 0: the middle-left one starts 10 left of the right one.
        {int(B::ActionButtonRight | B::ActionButtonMiddleLeft), 2 * 60 + 10, 0, 60 + 60 + 20},
        // The check box alone (60 wide in this setup): the title starts right after it, with no gap.
        {int(B::Checkbox), 0, 60, 0},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        List list(600);
        TGenericListViewSetup setup(list.view, 0, 0, TGenericListViewSetupButtons(c.mask));
        const qreal W = list.W();
        TFOPresetItemObjects& a = list.Appearance();
        // 0 marks a case without the middle-left button, where its x says nothing.
        if (c.middleLeftFromRight > 0) {
            EXPECT_EQ(W - X(a.ActionButtonMiddleLeft), c.middleLeftFromRight);
        }
        EXPECT_EQ(X(a.Text), c.titleX);
        EXPECT_EQ(W - X(a.Text) - a.Text->LayoutWidth, c.titleWidthLess);
    }
}

// No setup runs here, so the buttons have the appearance's own width of 65 instead of the 60 that
// the generic setup gives.
TEST(MultiDetailAppearance, DefaultsBeforeAnySetup)
{
    List list(500);
    list.view.SetItemAppearance(QStringLiteral("MultiDetailItem"));
    list.view.Items().Add()->Text = QStringLiteral("row");
    const qreal W = list.W();
    TFOPresetItemObjects& a = list.Appearance();
    EXPECT_FALSE(a.Checkbox->Visible);  // hidden after creation
    // Restoring the defaults turns the check box on, so the test hides it again; left visible, it
    // would be part of the layout read below.
    a.Checkbox->RestoreDefaults();
    EXPECT_TRUE(a.Checkbox->Visible);   // although its defaults say visible
    a.Checkbox->Visible = false;
    // The default sizes and the vertical places within a 90 high row.
    list.view.SetItemHeight(90);
    EXPECT_EQ(X(a.ActionButtonRight), W - 65);
    // Three widths of 65 and two gaps of 5: with W at 480 this button starts at 275 and the right
    // one at 415.
    EXPECT_EQ(X(a.ActionButtonMiddleLeft), W - 3 * 65 - 10);
    // Row 0 starts at the top of the viewport, so these tops are also the places within the row.
    EXPECT_EQ(list.view.ObjectRect(0, QStringLiteral("Text")).top(), 9);
    EXPECT_EQ(list.view.ObjectRect(0, QStringLiteral("det1")).top(), 47);
    EXPECT_EQ(list.view.ObjectRect(0, QStringLiteral("det2")).top(), 61);
    // No row carries a tag row.
    EXPECT_EQ(list.view.Items()[0]->FindObject(QStringLiteral("TagObject")), nullptr);
    // Hiding the check box in the appearance does not remove its object from the row.
    EXPECT_NE(list.view.Items()[0]->FindObject(QStringLiteral("Checkbox")), nullptr);
}

// W is 130 here, and 130 - 133 - 200 would make the title -203 wide; the layout stops at 1
// instead.
TEST(MultiDetailAppearance, ANarrowListGivesTheTitleWidthOne)
{
    List list(150);
    TGenericListViewSetup setup(list.view, 0, 0, TGenericListViewSetupButtons(31));
    list.W();
    EXPECT_EQ(list.Appearance().Text->LayoutWidth, 1);
}

TEST(MultiDetailAppearance, EditVariantsCountTheGlyphButtonInTheTitlePlace)
{
    for (const char* name : {"MultiDetailItemDelete", "MultiDetailItemShowCheck"}) {
        auto appearance = TFOAppearanceRegistry::Create(QString::fromLatin1(name));
        ASSERT_NE(appearance, nullptr) << name;
        // A cast to a reference throws std::bad_cast on a wrong class, which ends the test here.
        auto& a = dynamic_cast<TFOPresetItemObjects&>(*appearance);
        EXPECT_EQ(a.Group, QStringLiteral("TFOMultiDetailItemAppearance"));
        // With no left button the glyph button alone decides where the title starts.
        a.ActionButtonLeft->Visible = false;
        a.Layout(500, 0);
        EXPECT_EQ(X(a.Text), a.GlyphButton->EffectiveWidth());
        // Without this the check above would also pass with both sides 0.
        EXPECT_GT(a.GlyphButton->EffectiveWidth(), 0);
    }
}

// The button offsets are checked as whole points because the home rows also lift the buttons by
// 12.
TEST(HomeAppearance, ButtonsSitHigherAndTheTitleIgnoresTheMiddleRightButton)
{
    for (const int width : {600, 900}) {
        SCOPED_TRACE(width);
        List list(width);
        THomeListViewSetup setup(list.view, 0xFF00FF00, 0xFF0000FF);
        const qreal W = list.W();
        TFOPresetItemObjects& a = list.Appearance();
        EXPECT_EQ(a.ActionButtonRight->LayoutOffset, QPointF(W - 60, -12));
        EXPECT_EQ(a.ActionButtonMiddleRight->LayoutOffset, QPointF(W - 125, -12));
        EXPECT_EQ(a.ActionButtonMiddleLeft->LayoutOffset, QPointF(W - 190, -12));
        for (const TFOObjectAppearance* text : {a.Text, a.MultiDetail1, a.MultiDetail2, a.TextBottom}) {
            EXPECT_EQ(X(text), 20);
            // Only two button widths and 8 are taken off, though three buttons are placed: the
            // texts run from 20 to W - 128, ending 3 before the middle-right button.
            EXPECT_EQ(text->LayoutWidth, W - 20 - (60 + 60 + 8));
        }
        EXPECT_EQ(X(a.Tag), 20);
        EXPECT_EQ(a.Tag->LayoutWidth, W - 20 - (60 + 60 + 8));  // clear of the buttons' captions on its line
        EXPECT_EQ(a.Tag->AppearanceData.BackgroundLineColor, 0xFF00FF00u);
        EXPECT_EQ(list.view.ItemHeight(), 120);
    }
}

// From the right, with W at 380: right button at 351, middle-right at 317, count at 267,
// middle-left at 207, left at 183. From the left, the title starts at 24, after the 19 wide
// multiplicity button and a gap of 5, and gets the 159 up to the left button.
TEST(ItemCountAppearance, PlacesTheCountBetweenItsButtons)
{
    for (const int width : {400, 700}) {
        SCOPED_TRACE(width);
        List list(width);
        list.view.SetItemAppearance(QStringLiteral("UpdateItemCountListItem"));
        const qreal W = list.W();
        TFOPresetItemObjects& a = list.Appearance();
        const qreal middleRight = W - 29 - 29 - 5;
        EXPECT_EQ(X(a.ActionButtonRight), W - 29);
        EXPECT_EQ(X(a.ActionButtonMiddleRight), middleRight);
        EXPECT_EQ(X(a.ItemCount) + 50, middleRight);  // its right edge meets the middle-right button
        EXPECT_EQ(X(a.ActionButtonMiddleLeft), middleRight - 2 * 50 - 10);
        EXPECT_EQ(X(a.ActionButtonLeft), middleRight - 2 * 50 - 10 - 19 - 5);
        EXPECT_EQ(X(a.ActionButtonMultiplicity), 0);
        EXPECT_EQ(X(a.Text), 19 + 5);
        EXPECT_EQ(X(a.Text) + a.Text->LayoutWidth, X(a.ActionButtonLeft));  // the title ends where the left button begins
    }
}

// With W at 480, a hidden check box puts the multiplicity button at 5 and the title at 29, 446
// wide; a visible one, 36 wide, moves them to 41 and 65 and leaves 410.
TEST(AssignToAreaAppearance, TitleFollowsTheCheckBoxAndMultiplicity)
{
    for (const bool checkbox : {false, true}) {
        List list(500);
        list.view.SetItemAppearance(QStringLiteral("AssignToAreaItem"));
        list.Appearance().Checkbox->Visible = checkbox;
        const qreal W = list.W();
        TFOPresetItemObjects& a = list.Appearance();
        const qreal afterBox = (checkbox ? 36 : 0) + 5;
        EXPECT_EQ(X(a.ActionButtonMultiplicity), afterBox);
        EXPECT_EQ(X(a.Text), afterBox + 19 + 5);
        EXPECT_EQ(a.Text->LayoutWidth, W - X(a.Text) - 5);
    }
}

TEST(GenericListSetup, ShowsExactlyTheButtonsOfTheSetInBothAppearances)
{
    // Each button is one bit of the mask: 17 is 16 + 1, the right button and the check box. The
    // order of shown must stay that of the buttons array below, since they are compared index by
    // index.
    struct Case {
        int mask;
        bool shown[5];  // check box, left, middle left, middle right, right
    } cases[] = {
        {17, {true, false, false, false, true}},
        {0, {false, false, false, false, false}},
        {31, {true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        List list(600);
        TGenericListViewSetup setup(list.view, 0, 0, TGenericListViewSetupButtons(c.mask));
        // The setup has to treat both appearances alike, or buttons would come and go with edit
        // mode.
        for (TFOPresetItemObjects* a : {&list.Appearance(), &list.EditAppearance()}) {
            const TFOActionButtonObjectAppearance* buttons[] = {a->Checkbox, a->ActionButtonLeft, a->ActionButtonMiddleLeft,
                                                                a->ActionButtonMiddleRight, a->ActionButtonRight};
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(buttons[i]->Visible, c.shown[i]) << i;
            EXPECT_TRUE(a->Text->Visible);
            EXPECT_TRUE(a->MultiDetail1->Visible);
            EXPECT_TRUE(a->MultiDetail2->Visible);
            EXPECT_FALSE(a->Image->Visible);
        }
        EXPECT_EQ(list.view.ItemHeight(), 90);
        EXPECT_EQ(list.view.ItemEditHeight(), 90);
        EXPECT_EQ(list.view.ItemIndex(), -1);
        EXPECT_FALSE(list.view.EditMode());
    }
}

TEST(GenericListSetup, GivesTheButtonsTheirLooks)
{
    List list(600);
    TGenericListViewSetup setup(list.view, 0, 0, TGenericListViewSetupButtons(31));
    TFOPresetItemObjects& a = list.Appearance();
    const TFOActionButtonAppearanceData& right = a.ActionButtonRight->AppearanceData;
    EXPECT_EQ(a.ActionButtonRight->Width, 60);
    EXPECT_EQ(a.ActionButtonRight->VertAlign, TTextAlign::Center);
    EXPECT_TRUE(right.ShowText);
    EXPECT_EQ(right.TextPosition, TFOActionButtonTextPosition::bottom);
    EXPECT_EQ(right.GlyphMargins, TBounds(0, -8, 0, 0));
    EXPECT_EQ(right.borderStrokeDash, Qt::DotLine);
    EXPECT_EQ(right.TextVertAlign, TTextAlign::Leading);
    EXPECT_EQ(a.Checkbox->AppearanceData.BackGroundGlyphSize, 24);
    EXPECT_EQ(a.ActionButtonLeft->AppearanceData.TextPosition, TFOActionButtonTextPosition::center);
    EXPECT_EQ(a.ActionButtonLeft->AppearanceData.Font.pixelSize(), 18);
    EXPECT_EQ(a.ActionButtonLeft->AppearanceData.GlyphMargins, TBounds());
    EXPECT_TRUE(a.ActionButtonMiddleLeft->AppearanceData.useStandardFontForForegroundGlyph);
    EXPECT_TRUE(a.Text->Font.bold());
    EXPECT_EQ(a.Text->Font.pixelSize(), 15);
    EXPECT_EQ(a.MultiDetail1->TextColor, 0xFF5F5F5Fu);
    // The edit rows move the texts right to make room for the glyph button.
    TFOPresetItemObjects& edit = list.EditAppearance();
    // These are set in PlaceOffset, and in edit mode they count from the room slid open: the title
    // then starts 95 after it.
    EXPECT_EQ(edit.Text->PlaceOffset.x(), 95);
    EXPECT_EQ(edit.MultiDetail1->PlaceOffset.x(), 95);
    EXPECT_EQ(edit.Image->PlaceOffset.x(), 30);
    EXPECT_TRUE(edit.GlyphButton->Visible);
}

TEST(AppearanceRegistry, KnowsTheSixAppearancesByNameAndClass)
{
    const char* names[][2] = {
        {"MultiDetailItem", "TFOMultiDetailItemAppearance"}, {"MultiDetailItemDelete", "TFOMultiDetailDeleteAppearance"},
        {"MultiDetailItemShowCheck", "TMultiDetailShowCheckAppearance"}, {"HomeListItem", "TFOHomeListItemAppearance"},
        {"UpdateItemCountListItem", "TFOUpdateItemCountAppearance"}, {"AssignToAreaItem", "TFOAssignToAreaAppearance"},
    };
    for (const auto& pair : names) {
        auto byName = TFOAppearanceRegistry::Create(QString::fromLatin1(pair[0]));
        ASSERT_NE(byName, nullptr) << pair[0];
        EXPECT_EQ(byName->ClassName, QString::fromLatin1(pair[1]));
        EXPECT_NE(TFOAppearanceRegistry::Create(QString::fromLatin1(pair[1])), nullptr);
    }
    // The registry is shared by the whole test program, so the appearances must be registered
    // again before the test ends. The check in between is an EXPECT, which goes on after a
    // failure; an ASSERT would leave the later tests without them.
    UnregisterMultiDetailAppearances();
    EXPECT_EQ(TFOAppearanceRegistry::Create(QStringLiteral("MultiDetailItem")), nullptr);
    RegisterMultiDetailAppearances();
    EXPECT_NE(TFOAppearanceRegistry::Create(QStringLiteral("MultiDetailItem")), nullptr);
}
}
