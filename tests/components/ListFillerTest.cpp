// Rows filled when first reached: a list refilled with a filler fills a row the first time it is
// read, drawn, tapped, selected or ticked, for its place in the list, and looks and answers as if
// every row had been filled at once.
#include "FilledList.h"
#include "support/WaitFor.h"

#include <QSignalSpy>
#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <gtest/gtest.h>
#include <vector>

namespace {

constexpr int kRows = 40;

void FillSample(TFOListViewItem& row, int place)
{
    FillMultiDetailRow(row, place);
    row.Checked = place % 2 == 0;
}

// Two lists of the same rows, one filled at once and one whose rows wait for their filler; both
// record what a tap on a button or on a check glyph reached.
class RowsFilledWhenReached : public ::testing::Test {
protected:
    void MakeLists()
    {
        atOnce = MakeList();
        later = MakeList();
        atOnce->BeginUpdate();
        atOnce->Items().Refill(kRows);
        for (int place = 0; place < kRows; ++place)
            FillSample(*atOnce->Items()[place], place);
        atOnce->EndUpdate();
        filled.clear();
        later->BeginUpdate();
        later->Items().Refill(kRows, [this](TFOListViewItem& row, int place) {
            filled.push_back(place);
            FillSample(row, place);
        });
        later->EndUpdate();
    }
    std::unique_ptr<TFOListView> MakeList()
    {
        auto list = std::make_unique<TFOListView>();
        list->resize(700, 400);
        TGenericListViewSetup setup(*list, 0, 0, TGenericListViewSetupButtons(31));
        list->show();
        list->OnButtonClick = [this](TFOListView*, TFOListViewItem* item, TFOListItemActionButton* button) {
            reached = item->Text + u'/' + button->InstanceData()->Text;
        };
        list->OnItemCheckChange = [this](TFOListView*, TFOListViewItem* item) {
            reached = item->Text + (item->Checked ? u'+' : u'-');
        };
        return list;
    }

    static void TapAt(TFOListView& list, const QPointF& at)
    {
        QTest::mouseClick(list.viewport(), Qt::LeftButton, Qt::NoModifier, at.toPoint());
    }
    static void ScrollTo(TFOListView& list, int row)
    {
        list.scrollTo(list.model()->index(row, 0), QAbstractItemView::PositionAtTop);
    }

    std::unique_ptr<TFOListView> atOnce;
    std::unique_ptr<TFOListView> later;
    std::vector<int> filled;
    QString reached;
};

TEST_F(RowsFilledWhenReached, EachWayOfReachingARowFindsItFilledForItsPlace)
{
    const struct {
        const char* how;
        std::function<QString(TFOListView& list, int row)> reach;
    } accesses[] = {
        {"read through the list", [](TFOListView& list, int row) { return list.Items()[row]->Text + list.Items()[row]->DataText(QStringLiteral("det1")); }},
        {"read through the model",
         [](TFOListView& list, int row) {
             const QModelIndex index = list.model()->index(row, 0);
             return index.data().toString() + index.data(Qt::AccessibleTextRole).toString();
         }},
        {"drawn",
         [](TFOListView& list, int row) {
             ScrollTo(list, row);
             const QImage shot = list.viewport()->grab().toImage();
             return QString::number(qHashBits(shot.constBits(), size_t(shot.sizeInBytes())));
         }},
        {"a button tapped",
         [this](TFOListView& list, int row) {
             ScrollTo(list, row);
             TapAt(list, list.ObjectRect(row, QStringLiteral("ButtonMiddleLeft")).center());
             return reached;
         }},
        {"selected",
         [](TFOListView& list, int row) {
             list.SetItemIndex(row);
             return list.Selected()->Text;
         }},
        {"ticked by the check glyph",
         [this](TFOListView& list, int row) {
             ScrollTo(list, row);
             list.SetEditMode(true);
             EXPECT_TRUE(WaitFor([&] { return list.EditModeProgress() == 1; }));
             TapAt(list, list.GlyphButtonRect(row).center());
             return reached;
         }},
        {"moved up by a row deleted before it",
         [](TFOListView& list, int row) {
             list.Items().Delete(0);
             return list.Items()[row - 1]->Text;
         }},
    };
    const int row = 25;
    for (const auto& access : accesses) {
        SCOPED_TRACE(access.how);
        MakeLists();
        reached.clear();
        const QString expected = access.reach(*atOnce, row);
        reached.clear();
        EXPECT_EQ(access.reach(*later, row).toStdString(), expected.toStdString());
        EXPECT_FALSE(expected.isEmpty());
        // The row reached is filled, and beside it at most the rows drawn meanwhile.
        EXPECT_NE(std::find(filled.begin(), filled.end(), row), filled.end());
        EXPECT_LT(std::set<int>(filled.begin(), filled.end()).size(), size_t(kRows / 2));
    }
}

// Filling tells the view nothing (it was told of the whole list at the refill), and a refill
// before rows are reached leaves them to the new filler, showing nothing of before.
TEST_F(FilledList, ARefillBeforeRowsAreReachedLeavesThemToTheNewFiller)
{
    QSignalSpy resets(view.model(), &QAbstractItemModel::modelReset);
    QSignalSpy changes(view.model(), &QAbstractItemModel::dataChanged);
    std::vector<int> first;
    std::vector<int> second;
    view.BeginUpdate();
    view.Items().Refill(30, [&](TFOListViewItem& row, int place) {
        first.push_back(place);
        FillMultiDetailRow(row, place);
    });
    view.EndUpdate();
    ASSERT_EQ(view.Items()[0]->DataText(QStringLiteral("det1")), QStringLiteral("Office 1 - ceiling"));
    view.Items()[0]->SetPurpose(TFOListItemPurpose::Header);  // a header line before the refill

    view.BeginUpdate();
    view.Items().Refill(10, [&](TFOListViewItem& row, int place) {
        second.push_back(place);
        row.Text = QStringLiteral("second %1").arg(place);
    });
    view.EndUpdate();
    // Laid out as the item it will be filled as, before it is reached.
    EXPECT_EQ(view.Items().PurposeOf(0), TFOListItemPurpose::None);
    EXPECT_EQ(view.visualRect(view.model()->index(0, 0)).height(), view.ItemHeight());
    view.grab();
    EXPECT_EQ(first, std::vector<int>{0});
    EXPECT_FALSE(second.empty());
    EXPECT_EQ(std::find(second.begin(), second.end(), 9), second.end()) << "a row below the view was filled";
    for (int place = 0; place < 10; ++place) {
        SCOPED_TRACE(place);
        EXPECT_EQ(view.Items()[place]->Text, QStringLiteral("second %1").arg(place));
        EXPECT_EQ(view.Items()[place]->Data(QStringLiteral("det1")), nullptr);
    }
    EXPECT_EQ(resets.count(), 2);
    EXPECT_EQ(changes.count(), 1);  // the header line set by hand; no filling told anything

    // A refill without a filler leaves no row waiting.
    second.clear();
    view.Items().Refill(3);
    EXPECT_TRUE(view.Items()[0]->Text.isEmpty());
    EXPECT_TRUE(second.empty());
}

}
