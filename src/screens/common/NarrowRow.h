// A row of a screen that stands its parts one above the other while its host is narrower than the
// width they need side by side, and puts them side by side again when it widens: a narrow phone
// then shows every part whole instead of cutting the last one off. The host is best the screen's
// frame: its resize is seen before its layout places the row, so the row is placed once, rightly.
#pragma once

#include "screens/common/ResizeWatch.h"

#include <QBoxLayout>

inline void StackWhenNarrow(QWidget* host, QBoxLayout* row, int sideBySideWidth)
{
    new TResizeWatch(host, [host, row, sideBySideWidth] {
        const auto direction = host->width() < sideBySideWidth ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
        if (row->direction() == direction)
            return;
        row->setDirection(direction);
        // The row's owner now needs another height: the layout around it must ask again.
        if (QWidget* owner = row->parentWidget())
            owner->updateGeometry();
    });
}
