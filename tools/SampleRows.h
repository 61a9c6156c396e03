// Rows as the screens fill them, for the screenshots, the list benchmark and the list tests: a
// title, detail lines, the row buttons with their glyphs and captions, and the alternating
// background of the inventory lists.
#pragma once

#include "components/FOListView.h"

#include <memory>

inline std::unique_ptr<TFOActionButtonInstanceData> SampleButton(const QString& foregroundGlyph, const QString& caption,
                                                                 bool visible = true)
{
    auto button = std::make_unique<TFOActionButtonInstanceData>();
    button->Visible = visible;
    button->Text = caption;
    button->BackgroundGlyph = QStringLiteral("C");
    button->ForegroundGlyph = foregroundGlyph;
    button->BackgroundGlyphColor = 0xFFEEEEEE;
    button->ForegroundGlyphColor = 0xFF000000;
    return button;
}

inline void FillMultiDetailRow(TFOListViewItem& item, int index)
{
    item.Text = QStringLiteral("Fluorescent T8 fixture, 4 lamps %1").arg(index + 1);
    item.SetData(QStringLiteral("det1"), QStringLiteral("Office %1 - ceiling").arg(index % 40 + 1));
    item.SetData(QStringLiteral("det2"), QStringLiteral("%1 W, 2600 h/yr").arg(32 + index % 5 * 8));
    item.SetData(QStringLiteral("Background"), NewRowBackground(index));
    auto box = SampleButton(index % 3 == 0 ? QStringLiteral("U") : QString(), QString());
    box->BackgroundGlyph = QStringLiteral("C");
    item.SetData(QStringLiteral("Checkbox"), std::move(box));
    auto count = SampleButton(QString(), QString::number(index % 9 + 1));
    count->ForegroundGlyph.clear();
    item.SetData(QStringLiteral("ButtonLeft"), std::move(count));
    item.SetData(QStringLiteral("ButtonMiddleLeft"), SampleButton(QStringLiteral("%1x").arg(index % 4 + 1), QStringLiteral("Areas")));
    item.SetData(QStringLiteral("ButtonMiddleRight"), SampleButton(QStringLiteral("q"), QStringLiteral("Info")));
    item.SetData(QStringLiteral("ButtonRight"), SampleButton(QStringLiteral("#"), QStringLiteral("More")));
}

// The whole list rebuilt inside one update of the view.
inline void FillMultiDetailList(TFOListView& view, int rows)
{
    view.BeginUpdate();
    view.SetItemIndex(-1);
    view.Items().Clear();
    for (int i = 0; i < rows; ++i)
        FillMultiDetailRow(*view.Items().Add(), i);
    view.EndUpdate();
}
