// A list of 20 multi-detail rows with every button, shown at 700 x 400, recording button taps.
#pragma once

#include "components/CaseHelpersLooks.h"
#include "components/FOListView.h"
#include "../../tools/SampleRows.h"

#include <QTest>
#include <gtest/gtest.h>
#include <vector>

// Gives a test a shown, laid-out list, so that object rectangles can be tapped straight away.
// SetUp puts the click handler in last. From then on Tap sends a left click to the viewport, and
// each button reached adds its row, name and object to clicks.
class FilledList : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(700, 400);
        TGenericListViewSetup setup(view, 0, 0, TGenericListViewSetupButtons(31));
        FillMultiDetailList(view, 20);
        view.show();
        view.EnsureObjectLayout();
        view.OnButtonClick = [this](TFOListView* sender, TFOListViewItem* item, TFOListItemActionButton* object) {
            EXPECT_EQ(sender, &view);
            clicks.push_back({item->Index(), object->Name(), object});
            EXPECT_EQ(&object->Item(), item);
        };
    }

    struct Click {
        int row;
        QString name;
        TFOListItemActionButton* object;
    };

    // Takes viewport coordinates and rounds them to whole pixels.
    void Tap(const QPointF& at) { QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, at.toPoint()); }

    TFOListView view;
    std::vector<Click> clicks;
};
