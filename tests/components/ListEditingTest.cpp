// Editing a list in place: edit mode sliding the rows open for the glyph button, the check and
// delete glyphs, swipe-to-delete with the Delete button, and header and footer lines.
#include "components/CaseHelpersLooks.h"
#include "components/FOListView.h"
#include "components/MultiDetailAppearanceU.h"
#include "FilledList.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Adds the moves of list editing to the filled list: a switch of edit mode that waits until the
// rows have finished sliding, a swipe across a row, and a look at a drawn pixel. Positions are
// viewport coordinates throughout, so a rectangle from the view can go straight to Tap or PixelAt.
// Taps that belong to editing must leave clicks empty.
class EditableList : public FilledList {
protected:
    void SetEditMode(bool on)
    {
        view.SetEditMode(on);
        // The slide runs over time, and rectangles read halfway would lie between the two layouts,
        // so wait for exactly 1 or 0. A failed ASSERT leaves only this helper; the calling test
        // goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.EditModeProgress() == (on ? 1 : 0); }, kPatienceMs));
    }

    void Swipe(int row, int dx, int dy)
    {
        const QRect r = view.visualRect(view.model()->index(row, 0));
        // Starting 100 right of the middle leaves room to go 120 left and stay in the row. No move
        // is sent: the view sees just the press and the release.
        const QPoint from(r.center().x() + 100, r.center().y());
        QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(dx, dy));
    }

    // Grabbing paints the viewport, so changes show without a turn of the event loop. The position
    // serves as an image pixel, which needs a device pixel ratio of 1.
    QRgb PixelAt(const QPointF& at) { return view.viewport()->grab().toImage().pixel(at.toPoint()); }

    qreal ContentLeft() const { return view.ItemSpaces().left(); }
};

TEST_F(EditableList, EditModeSlidesTheRowsRightForTheGlyphAndBack)
{
    const QRectF checkbox = view.ObjectRect(2, QStringLiteral("Checkbox"));
    EXPECT_TRUE(view.GlyphButtonRect(2).isEmpty());
    SetEditMode(true);
    // The set-up shows the glyph in the edit rows, with the picture at 30 and the texts at 95.
    const qreal room = view.EditOffset();
    EXPECT_EQ(room, 31);
    EXPECT_EQ(view.CurrentAppearance(), view.ItemEditAppearance());
    const QRectF glyph = view.GlyphButtonRect(2);
    EXPECT_EQ(glyph.left(), ContentLeft());
    EXPECT_EQ(glyph.width(), room);
    EXPECT_EQ(view.ObjectRect(2, QStringLiteral("Checkbox")).left(), checkbox.left() + room);
    EXPECT_EQ(view.ObjectRect(2, QStringLiteral("Text")).left(), ContentLeft() + room + 95);
    // The right-hand button slides towards the edge and is cut off there.
    EXPECT_EQ(view.ObjectRect(2, QStringLiteral("ButtonRight")).right(), view.viewport()->width());

    SetEditMode(false);
    EXPECT_EQ(view.CurrentAppearance(), view.ItemAppearance());
    EXPECT_TRUE(view.GlyphButtonRect(2).isEmpty());
    // The same rectangle as before edit mode: no part of the shift may remain.
    EXPECT_EQ(view.ObjectRect(2, QStringLiteral("Checkbox")), checkbox);
}

// A list never shown does not animate: the progress is at its end when SetEditMode returns, with
// no event loop run.
TEST(ListEditMode, AHiddenListSwitchesAtOnce)
{
    TFOListView view;
    TGenericListViewSetup setup(view, 0, 0, TGenericListViewSetupButtons(16));
    view.SetEditMode(true);
    EXPECT_EQ(view.EditModeProgress(), 1);
    view.SetEditMode(false);
    EXPECT_EQ(view.EditModeProgress(), 0);
}

TEST_F(EditableList, TheCheckGlyphTicksItsRow)
{
    // The multi-detail edit rows carry the check-box glyph.
    SetEditMode(true);
    int changes = 0;
    view.OnItemCheckChange = [&](TFOListView*, TFOListViewItem* item) {
        EXPECT_EQ(item, view.Items()[2]);
        ++changes;
    };
    const QRectF glyph = view.GlyphButtonRect(2);
    const QModelIndex index = view.model()->index(2, 0);
    EXPECT_NE(PixelAt(glyph.center()), qRgb(0x3D, 0xC9, 0xED));
    EXPECT_EQ(index.data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
    Tap(glyph.center());
    EXPECT_TRUE(view.Items()[2]->Checked);
    EXPECT_EQ(index.data(Qt::CheckStateRole), QVariant(Qt::Checked));  // what a screen reader is told
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(PixelAt(glyph.center() + QPointF(0, -6)), qRgb(0x3D, 0xC9, 0xED));
    Tap(glyph.center());
    EXPECT_FALSE(view.Items()[2]->Checked);
    // The glyph reports through OnItemCheckChange and does not count as a row button.
    EXPECT_TRUE(clicks.empty());
    SetEditMode(false);
    // Outside edit mode the row reports no check state at all, rather than an unticked one.
    EXPECT_FALSE(index.data(Qt::CheckStateRole).isValid());
}

TEST_F(EditableList, TheDeleteGlyphOffersTheDeleteButtonThatAsksBeforeRemoving)
{
    view.SetItemEditAppearance(QStringLiteral("MultiDetailItemDelete"));
    SetEditMode(true);
    QList<int> asked, deleted;
    // Captured by reference, so flipping it below changes the handler's answer.
    bool allow = false;
    view.OnDeletingItem = [&](TFOListView*, int row) {
        asked << row;
        return allow;
    };
    view.OnDeleteItem = [&](TFOListView*, int row) { deleted << row; };
    // The row after the one to be deleted; it has to move up to place 3.
    const QString fourth = view.Items()[4]->Text;

    Tap(view.GlyphButtonRect(3).center());
    ASSERT_EQ(view.DeleteButtonRow(), 3);
    const QRectF button = view.DeleteButtonRect(3);
    EXPECT_EQ(button.right(), view.viewport()->width());
    EXPECT_EQ(PixelAt(button.topLeft() + QPointF(4, 4)), qRgb(0xE0, 0x39, 0x3E));
    // The row's own buttons end where the Delete button begins.
    EXPECT_LE(view.ObjectRect(3, QStringLiteral("ButtonRight")).right(), button.left());

    // A refusal also takes the Delete button away, so the glyph has to be tapped again before the
    // second try.
    Tap(button.center());  // refused: the row stays
    EXPECT_EQ(asked, QList<int>{3});
    EXPECT_TRUE(deleted.isEmpty());
    EXPECT_EQ(view.Items().Count(), 20);
    EXPECT_EQ(view.DeleteButtonRow(), -1);

    allow = true;
    Tap(view.GlyphButtonRect(3).center());
    Tap(view.DeleteButtonRect(3).center());
    EXPECT_EQ(deleted, QList<int>{3});
    EXPECT_EQ(view.Items().Count(), 19);
    EXPECT_EQ(view.Items()[3]->Text, fourth);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(EditableList, ASwipeOffersTheDeleteButtonOnlyWhereTheListAllowsIt)
{
    Swipe(1, -120, 5);
    EXPECT_EQ(view.DeleteButtonRow(), -1);  // the set-up turned swipe-to-delete off

    view.SetCanSwipeDelete(true);
    Swipe(1, -30, 0);   // too short
    Swipe(1, -60, 70);  // mostly downwards
    EXPECT_EQ(view.DeleteButtonRow(), -1);
    Swipe(1, -120, 5);
    EXPECT_EQ(view.DeleteButtonRow(), 1);

    // Any other tap only takes the button away, even one on a row button.
    Tap(view.ObjectRect(3, QStringLiteral("ButtonRight")).center());
    EXPECT_EQ(view.DeleteButtonRow(), -1);
    EXPECT_TRUE(clicks.empty());
    Tap(view.ObjectRect(3, QStringLiteral("ButtonRight")).center());
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].name, QStringLiteral("ButtonRight"));

    // Switching swipe off, or rebuilding the list, takes an offered button away as well.
    Swipe(2, -120, 0);
    EXPECT_EQ(view.DeleteButtonRow(), 2);
    view.SetCanSwipeDelete(false);
    EXPECT_EQ(view.DeleteButtonRow(), -1);
    view.SetCanSwipeDelete(true);
    Swipe(2, -120, 0);
    FillMultiDetailList(view, 20);
    EXPECT_EQ(view.DeleteButtonRow(), -1);
}

TEST_F(EditableList, HeaderAndFooterLinesAreBandsWithoutButtonsOrSelection)
{
    EXPECT_EQ(view.HeaderAppearance()->ClassName, QStringLiteral("TFOListHeaderObjects"));
    EXPECT_EQ(view.FooterAppearance()->ClassName, QStringLiteral("TFOListHeaderObjects"));
    view.BeginUpdate();
    TFOListViewItem* header = view.Items()[0];
    header->Text = QStringLiteral("Office 1");
    header->SetPurpose(TFOListItemPurpose::Header);
    view.Items()[19]->SetPurpose(TFOListItemPurpose::Footer);
    view.EndUpdate();
    // Gives pending layout events a turn before the line heights are read.
    QApplication::processEvents();

    const QRect line = view.visualRect(view.model()->index(0, 0));
    EXPECT_EQ(line.height(), view.HeaderHeight());
    EXPECT_EQ(view.visualRect(view.model()->index(1, 0)).height(), 90);
    EXPECT_EQ(PixelAt(QPointF(line.right() - 3, line.top() + 3)), QColor(TFOListHeaderObjects::kBandColor).rgb());
    EXPECT_TRUE(view.ObjectRect(0, QStringLiteral("ButtonRight")).isEmpty());
    // Item rows have their right button here; a header line takes no tap and is not selected.
    Tap(QPointF(line.right() - 20, line.center().y()));
    EXPECT_TRUE(clicks.empty());
    EXPECT_EQ(view.ItemIndex(), -1);

    // Swiping is allowed now, so it is the header line itself that refuses the Delete button.
    view.SetCanSwipeDelete(true);
    Swipe(0, -120, 0);
    EXPECT_EQ(view.DeleteButtonRow(), -1);
    SetEditMode(true);
    EXPECT_TRUE(view.GlyphButtonRect(0).isEmpty());
    EXPECT_FALSE(view.GlyphButtonRect(1).isEmpty());
}

TEST(ListSetups, TurnEditModeAndSwipeOffOrLeaveEditModeAsTheyShould)
{
    TFOListView generic;
    // Both are switched on first, so that a setup that left them alone would be noticed.
    generic.SetEditMode(true);
    generic.SetCanSwipeDelete(true);
    TGenericListViewSetup setup(generic, 0, 0, TGenericListViewSetupButtons(16));
    EXPECT_FALSE(generic.EditMode());
    EXPECT_FALSE(generic.CanSwipeDelete());

    TFOListView home;
    home.SetEditMode(true);
    home.SetCanSwipeDelete(true);
    THomeListViewSetup homeSetup(home, 0, 0);
    EXPECT_TRUE(home.EditMode());  // the home set-up leaves edit mode as it was
    EXPECT_FALSE(home.CanSwipeDelete());
    EXPECT_EQ(home.HeaderAppearance()->ClassName, QStringLiteral("TFOListHeaderObjects"));
}
}
