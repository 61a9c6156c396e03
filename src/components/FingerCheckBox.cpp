/*
 * Hit-tests a check box by its whole rectangle.
 */
#include "components/FingerCheckBox.h"

#include "components/StyleBook.h"

TFingerCheckBox::TFingerCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent)
{
    // Only a minimum: the hit area grows with the widget.
    setMinimumHeight(StyleBook::kFingerSide);
}

bool TFingerCheckBox::hitButton(const QPoint& pos) const
{
    return rect().contains(pos);
}
