// The list view: taps on row buttons, whole-list rebuilds, row data and drawing.
#include "components/CaseHelpersLooks.h"
#include "components/FOListView.h"
#include "components/MultiDetailAppearanceU.h"
#include "FilledList.h"
#include "support/WaitFor.h"

#include <QApplication>
#include <QScrollBar>
#include <QScroller>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {
// The objects a tap reports as buttons, in the order they stand in the row; FilledList's setup
// shows all five.
const QStringList kButtons{QStringLiteral("Checkbox"), QStringLiteral("ButtonLeft"), QStringLiteral("ButtonMiddleLeft"),
                           QStringLiteral("ButtonMiddleRight"), QStringLiteral("ButtonRight")};

TEST_F(FilledList, ATapOnEachButtonRaisesOnButtonClickWithThatButton)
{
    for (const QString& name : kButtons) {
        clicks.clear();
        const QRectF r = view.ObjectRect(2, name);
        // An empty rectangle would send the tap to a meaningless place, so stop here.
        ASSERT_FALSE(r.isEmpty()) << name.toStdString();
        Tap(r.center());
        ASSERT_EQ(clicks.size(), 1u) << name.toStdString();
        EXPECT_EQ(clicks[0].row, 2);
        EXPECT_EQ(clicks[0].name, name);
        // The same pointer, not an equal copy: the handler reads the data stored in the row.
        EXPECT_EQ(clicks[0].object->InstanceData(), view.Items()[2]->ButtonData(name));
    }
    // A tap on the title is no button tap.
    clicks.clear();
    Tap(view.ObjectRect(2, QStringLiteral("det1")).center());
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FilledList, AnInvisibleButtonStillTakesTapsButAHiddenObjectDoesNot)
{
    // The data turn off only the drawing; the appearance still shows the object, and that decides
    // about taps.
    view.Items()[1]->SetData(QStringLiteral("ButtonRight"), SampleButton(QStringLiteral("#"), QString(), false));
    Tap(view.ObjectRect(1, QStringLiteral("ButtonRight")).center());
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_EQ(clicks[0].name, QStringLiteral("ButtonRight"));

    clicks.clear();
    // Taken while the button is still shown, since hiding it changes the layout.
    const QPointF where = view.ObjectRect(1, QStringLiteral("ButtonMiddleRight")).center();
    auto* a = dynamic_cast<TFOPresetItemObjects*>(view.ItemAppearance());
    a->BeginUpdate();
    a->ActionButtonMiddleRight->Visible = false;
    a->EndUpdate();
    Tap(where);
    // Another button may answer: once the middle-right one is hidden, the middle-left one moves to
    // W - 130 and covers the tapped place, W - 95. Only the hidden button's name is ruled out.
    for (const Click& click : clicks)
        EXPECT_NE(click.name, QStringLiteral("ButtonMiddleRight"));
}

// A tap needs press and release on the same button; here neither of the two may report one.
TEST_F(FilledList, APressReleasedOverAnotherButtonIsNoTap)
{
    const QPoint from = view.ObjectRect(3, QStringLiteral("ButtonRight")).center().toPoint();
    const QPoint to = view.ObjectRect(3, QStringLiteral("ButtonMiddleRight")).center().toPoint();
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, to);
    EXPECT_TRUE(clicks.empty());
}

// Neither waits for a timer or a later turn of the event loop: the next paint shows it.
TEST_F(FilledList, AWheelStepMovesTheListAndAPressSelectsItsRowAtOnce)
{
    const QPoint middle = view.viewport()->rect().center();
    // One wheel notch down. sendEvent delivers it before returning, so the scroll bar must have
    // moved by the next line.
    QWheelEvent step(middle, view.viewport()->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &step);
    const int moved = view.verticalScrollBar()->value();
    EXPECT_GT(moved, 0);

    // The row at the top may be partly scrolled out, so the one below it is used.
    const int row = view.indexAt(QPoint(1, 1)).row() + 1;
    const QPoint title = view.ObjectRect(row, QStringLiteral("det1")).center().toPoint();
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, title);
    EXPECT_EQ(view.ItemIndex(), row);
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, title);
    EXPECT_EQ(view.ItemIndex(), row);
    EXPECT_EQ(view.verticalScrollBar()->value(), moved);
}

TEST_F(FilledList, ADragScrollsTheListAndNeitherSelectsNorTapsTheRowItStartedOn)
{
    int taps = 0;
    view.OnItemClick = [&](TFOListView*, TFOListViewItem*) { ++taps; };
    const QPoint from = view.ObjectRect(3, QStringLiteral("det1")).center().toPoint();
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // Fifteen small steps, as a finger would make, 150 up in all.
    for (int dy = 10; dy <= 150; dy += 10)
        QTest::mouseMove(view.viewport(), from - QPoint(0, dy));
    // The list follows the finger frame by frame.
    ASSERT_TRUE(WaitFor([&] { return view.verticalScrollBar()->value() > 0; }));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, from - QPoint(0, 150));
    // The scroller may go on moving by itself after the release; stopping it keeps the list still
    // for the checks.
    QScroller::scroller(view.viewport())->stop();
    // A press selects its row at once, so the drag has to undo that.
    EXPECT_EQ(view.ItemIndex(), -1);
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(FilledList, RowsFollowTheListsWidth)
{
    // One width above and one below the 700 of the fixture.
    for (const int width : {900, 500}) {
        view.resize(width, 400);
        QApplication::processEvents();
        // Objects keep the right-hand space of the row, while the row itself spans the viewport.
        const qreal right = view.viewport()->width() - view.ItemSpaces().right();
        EXPECT_EQ(view.ObjectRect(0, QStringLiteral("ButtonRight")).right(), right) << width;
        const QRectF row = view.visualRect(view.model()->index(0, 0));
        EXPECT_EQ(row.width(), view.viewport()->width()) << width;
    }
}

TEST_F(FilledList, ARebuildInsideOneUpdateTellsTheViewOnce)
{
    QSignalSpy resets(view.model(), &QAbstractItemModel::modelReset);
    QSignalSpy inserts(view.model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy changes(view.model(), &QAbstractItemModel::dataChanged);
    const int before = view.ResetCount();
    // Gives the rebuild a selection to drop; the index is expected back at -1.
    view.SetItemIndex(4);
    FillMultiDetailList(view, 1000);
    // FillMultiDetailList gathers its changes in one update: 1000 rows cost a single model reset,
    // with no row by row signals.
    EXPECT_EQ(view.ResetCount(), before + 1);
    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(view.model()->rowCount(), 1000);
    EXPECT_EQ(view.ItemIndex(), -1);
    // Outside an update a row added is one insertion.
    view.Items().Add()->Text = QStringLiteral("last");
    EXPECT_EQ(inserts.count(), 1);
    EXPECT_EQ(view.model()->rowCount(), 1001);
}

TEST(ListRows, StoredDataReplaceFreeAndIgnoreTheWrongType)
{
    TFOListView view;
    view.SetItemAppearance(QStringLiteral("MultiDetailItem"));
    TFOListViewItem* row = view.Items().Add();
    const QString right = QStringLiteral("ButtonRight");
    row->SetData(right, SampleButton(QStringLiteral("q"), QString()));
    // Fetched once and kept: later SetData calls have to show through this same object, since the
    // data are swapped underneath it.
    auto* button = dynamic_cast<TFOListItemActionButton*>(row->FindObject(right));
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->InstanceData(), nullptr);
    EXPECT_EQ(button->InstanceData()->ForegroundGlyph, QStringLiteral("q"));
    row->SetData(right, SampleButton(QStringLiteral("t"), QString()));
    EXPECT_EQ(button->InstanceData()->ForegroundGlyph, QStringLiteral("t"));
    // A text under a button's name stays in the row's table and is drawn by nothing.
    row->SetData(right, QStringLiteral("not a button"));
    // An object takes only data of its own type, so the text leaves the button with none, while
    // the row still returns it.
    EXPECT_EQ(button->InstanceData(), nullptr);
    EXPECT_EQ(row->DataText(right), QStringLiteral("not a button"));
    // An empty value removes the entry.
    row->SetData(right, TFOListItemValue());
    EXPECT_EQ(row->Data(right), nullptr);
    // A name without an object keeps its value all the same.
    row->SetData(QStringLiteral("TagObject"), std::make_unique<TFOTagList>());
    EXPECT_NE(row->TagData(QStringLiteral("TagObject")), nullptr);
    EXPECT_EQ(row->FindObject(QStringLiteral("TagObject")), nullptr);
}

TEST(ListRows, IsAnyListItemCheckedLooksForTheTickedGlyph)
{
    TFOListView list;
    TGenericListViewSetup setup(list, 0, 0, TGenericListViewSetupButtons(1));
    EXPECT_FALSE(IsAnyListItemChecked(list));
    for (int i = 0; i < 3; ++i)
        list.Items().Add()->SetData(QStringLiteral("Checkbox"), SampleButton(QString(), QString()));
    EXPECT_FALSE(IsAnyListItemChecked(list));
    // The last of three rows is enough, so the search has to go on until it meets a ticked one.
    list.Items()[2]->SetData(QStringLiteral("Checkbox"), SampleButton(QStringLiteral("U"), QString()));
    EXPECT_TRUE(IsAnyListItemChecked(list));

    // Home rows have no check box object.
    TFOListView home;
    THomeListViewSetup homeSetup(home, 0, 0);
    home.Items().Add()->SetData(QStringLiteral("Checkbox"), SampleButton(QStringLiteral("U"), QString()));
    EXPECT_FALSE(IsAnyListItemChecked(home));
}

// Rounding halves upwards would give 1 for the green channel of the first case, where 0.5 goes to
// 0. Alpha is blended like the colours: 0 to 255 at 0.5 gives 0x80. An amount above 1 counts as 1,
// as the case of 1.5 shows.
TEST(ListColors, SelectionBlendsEachChannelRoundingHalvesToEven)
{
    struct Case {
        TAlphaColor from, to;
        qreal a;
        TAlphaColor expected;
    } cases[] = {
        {0xFF000000, 0xFF030100, 0.5, 0xFF020000},  // a difference of 3 moves by 2, of 1 by 0
        {0xFF102030, 0xFF000000, 0, 0xFF102030},
        {0xFF102030, 0xFFFFFABD, 1, 0xFFFFFABD},
        {0xFF102030, 0xFFFFFABD, 1.5, 0xFFFFFABD},
        {0x00000000, 0xFF0000FF, 0.5, 0x80000080},  // 127.5 rounds to 128
    };
    for (const Case& c : cases)
        EXPECT_EQ(BlendColor(c.from, c.to, c.a), c.expected) << std::hex << c.from << " " << c.to << " " << c.a;
    // Rows alternate by the parity of their place; that is why the drawing tests below expect
    // white for row 0 and F5F5F5 for row 1.
    auto even = NewRowBackground(0);
    auto odd = NewRowBackground(1);
    EXPECT_EQ(even->Color, 0xFFFFFFFFu);
    EXPECT_EQ(odd->Color, 0xFFF5F5F5u);
    EXPECT_EQ(odd->SelectedColor, 0xFFFFFABDu);
}

// The colours drawn inside an object's rectangle of a row.
QSet<QRgb> ColorsIn(TFOListView& view, int row, const QString& name)
{
    const QImage shot = view.viewport()->grab().toImage();
    // Cut by 4 on each side, so that what is drawn at the edges does not count. QRect's right and
    // bottom are the last pixels inside, hence the <= in the loops.
    const QRect r = view.ObjectRect(row, name).toRect().adjusted(4, 4, -4, -4);
    QSet<QRgb> colors;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            colors.insert(shot.pixel(x, y));
    return colors;
}

TEST_F(FilledList, AButtonIsDrawnOnlyWhileItsDataSaysVisible)
{
    // More than one colour means something is drawn over the row's background. A single colour, as
    // below, means the background alone.
    EXPECT_GT(ColorsIn(view, 0, QStringLiteral("ButtonRight")).size(), 1);
    view.Items()[0]->SetData(QStringLiteral("ButtonRight"), SampleButton(QStringLiteral("#"), QStringLiteral("More"), false));
    EXPECT_EQ(ColorsIn(view, 0, QStringLiteral("ButtonRight")), QSet<QRgb>{qRgb(255, 255, 255)});
    view.Items()[1]->SetData(QStringLiteral("ButtonRight"), TFOListItemValue());
    EXPECT_EQ(ColorsIn(view, 1, QStringLiteral("ButtonRight")), QSet<QRgb>{qRgb(0xF5, 0xF5, 0xF5)});
}

// A refill keeps the rows made before for the new list, but a kept row shows only what it is given
// anew: nothing of the row that was there, whether drawn or read.
TEST_F(FilledList, ARefillKeepsTheRowsButNothingOfWhatTheyShowed)
{
    const QString right = QStringLiteral("ButtonRight");
    // Purpose, tick, tag and picture are set here so that the refill has something to clear.
    TFOListViewItem* header = view.Items()[0];
    header->SetPurpose(TFOListItemPurpose::Header);
    header->Checked = true;
    header->Tag = 7;
    header->Bitmap = QPixmap(4, 4);
    TFOListViewItem* second = view.Items()[1];
    // Kept to show that the refill reuses both the row and the button data in it.
    const TFOActionButtonInstanceData* secondButton = second->ButtonData(right);
    view.ShowDeleteButton(1);
    QSignalSpy resets(view.model(), &QAbstractItemModel::modelReset);
    const int before = view.ResetCount();

    view.BeginUpdate();
    // The list grows from 20 to 25: the old rows are reused and five are added.
    view.Items().Refill(25);
    // DataToFill hands out the value already stored when its type fits, so this assignment writes
    // into the old object and secondButton stays valid.
    second->DataToFill<TFOActionButtonInstanceData>(right) = *SampleButton(QStringLiteral("#"), QString(), false);
    // A value of another type under the name is replaced.
    second->DataToFill<TFOTagList>(QStringLiteral("det1"));
    view.EndUpdate();

    EXPECT_EQ(resets.count(), 1);
    EXPECT_EQ(view.ResetCount(), before + 1);
    EXPECT_EQ(view.DeleteButtonRow(), -1);
    ASSERT_EQ(view.Items().Count(), 25);
    EXPECT_EQ(view.Items()[0], header);
    EXPECT_EQ(second->ButtonData(right), secondButton);
    EXPECT_FALSE(second->ButtonData(right)->Visible);
    EXPECT_NE(second->TagData(QStringLiteral("det1")), nullptr);
    for (int row = 0; row < view.Items().Count(); ++row) {
        SCOPED_TRACE(row);
        const TFOListViewItem& item = *view.Items()[row];
        EXPECT_EQ(item.Index(), row);
        EXPECT_TRUE(item.Text.isEmpty());
        EXPECT_TRUE(item.Bitmap.isNull());
        EXPECT_FALSE(item.Checked);
        EXPECT_EQ(item.Tag, 0);
        EXPECT_EQ(item.Purpose(), TFOListItemPurpose::None);
        EXPECT_EQ(item.Data(QStringLiteral("det2")), nullptr);
        EXPECT_EQ(item.BackgroundData(QStringLiteral("Background")), nullptr);
        // Row 1 was given a button anew above.
        if (row != 1) {
            EXPECT_EQ(item.Data(right), nullptr);
        }
    }
    // The former header line is an item row again, of item height, with the item's objects.
    EXPECT_EQ(view.visualRect(view.model()->index(0, 0)).height(), view.ItemHeight());
    // A header line shows no buttons, so finding one means the row has an item's objects again.
    EXPECT_NE(view.Items()[0]->FindObject(right), nullptr);
    // Drawn: no background and no button of before.
    EXPECT_EQ(ColorsIn(view, 1, QStringLiteral("ButtonMiddleRight")), QSet<QRgb>{qRgb(255, 255, 255)});
    EXPECT_EQ(ColorsIn(view, 1, right), QSet<QRgb>{qRgb(255, 255, 255)});

    // Outside an update a refill is one new list too; a shorter one lets the rows beyond go.
    QSignalSpy inserts(view.model(), &QAbstractItemModel::rowsInserted);
    // The count of resets goes on from the first refill. Pointers to rows beyond the third must
    // not be used after this.
    view.Items().Refill(3);
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(inserts.count(), 0);
    EXPECT_EQ(view.model()->rowCount(), 3);
}

TEST(TagRow, DrawsLeadingAndTrailingPillsButNeverCentredOnes)
{
    TFOListView view;
    view.resize(600, 200);
    THomeListViewSetup setup(view, 0, 0);
    TFOListViewItem* row = view.Items().Add();
    view.show();
    const TAlphaColor red = 0xFFFF0000;
    auto countRed = [&](TTextAlign align) {
        auto pills = std::make_unique<TFOTagList>();
        auto pill = std::make_unique<TFOTagInstanceDataTag>();
        pill->Text = QStringLiteral("Locked");
        pill->BackgroundColor = red;
        pill->TextColor = 0xFFFFFFFF;
        pill->align = align;
        pills->push_back(std::move(pill));
        // Replaces the pills of the call before, so each count stands for one alignment.
        row->SetData(QStringLiteral("TagObject"), std::move(pills));
        const QImage shot = view.viewport()->grab().toImage();
        int found = 0;
        // The view's only row is a home row, 120 high, so these lines cover it whole.
        for (int y = 0; y < 120; ++y)
            for (int x = 0; x < shot.width(); ++x)
                found += shot.pixel(x, y) == QColor(red).rgb();
        return found;
    };
    EXPECT_GT(countRed(TTextAlign::Leading), 0);
    EXPECT_GT(countRed(TTextAlign::Trailing), 0);
    // Centred pills are accepted as data but not drawn.
    EXPECT_EQ(countRed(TTextAlign::Center), 0);
}

TEST_F(FilledList, TheSelectedRowTakesTheSelectedColour)
{
    view.SetItemIndex(1);
    const QImage shot = view.viewport()->grab().toImage();
    const QRectF row = view.visualRect(view.model()->index(1, 0));
    // Row 1 is F5F5F5 while unselected. The full selected colour is read right after the index is
    // set, with no wait.
    EXPECT_EQ(shot.pixel(row.left() + 2, row.top() + 2), qRgb(0xFF, 0xFA, 0xBD));
    EXPECT_EQ(view.Selected(), view.Items()[1]);
}
}
