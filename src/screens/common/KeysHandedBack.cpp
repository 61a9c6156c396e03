/*
 * Acts only when the focus lies in the part that is leaving, and turns down a target inside that
 * part, which would go with it.
 */
#include "screens/common/KeysHandedBack.h"

#include <QApplication>
#include <QWidget>

void HandKeysBack(const QWidget& leaving, QWidget* to)
{
    QWidget* focused = QApplication::focusWidget();
    if (!focused || (focused != &leaving && !leaving.isAncestorOf(focused)))
        return;
    if (to && to != &leaving && !leaving.isAncestorOf(to) && to->isVisible() && to->isEnabled() && to->focusPolicy() != Qt::NoFocus) {
        to->setFocus(Qt::OtherFocusReason);
        return;
    }
    focused->clearFocus();
}
