/*
 * Colours single widgets through style sheets bound to their object name. Each setter replaces the
 * widget's whole sheet, so the last call wins and a button's two colours are set together.
 */
#include "shell/PartColors.h"

#include <QColor>
#include <QWidget>

namespace {
// Gives the widget a name of its own when it has none, so that its style reaches no child.
QString StyleSelector(QWidget* widget)
{
    // The address in hexadecimal is unique among living widgets.
    if (widget->objectName().isEmpty())
        widget->setObjectName(QStringLiteral("part%1").arg(quintptr(widget), 0, 16));
    return QStringLiteral("#") + widget->objectName();
}
}

QString CssColor(quint32 argb)
{
    const QColor color = QColor::fromRgba(argb);
    // For example, 0x80FF0000 becomes rgba(255, 0, 0, 128).
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(color.red()).arg(color.green()).arg(color.blue()).arg(color.alpha());
}

void SetFill(QWidget* widget, quint32 argb)
{
    // A plain QWidget paints a style sheet background only with this attribute.
    widget->setAttribute(Qt::WA_StyledBackground);
    widget->setStyleSheet(StyleSelector(widget) + QStringLiteral(" { background-color: %1; }").arg(CssColor(argb)));
}

void SetTextColor(QWidget* widget, quint32 argb)
{
    widget->setStyleSheet(StyleSelector(widget) + QStringLiteral(" { color: %1; }").arg(CssColor(argb)));
}

void SetButtonColors(QWidget* button, quint32 backgroundArgb, quint32 textArgb)
{
    button->setStyleSheet(StyleSelector(button) + QStringLiteral(" { background-color: %1; color: %2; }")
                                                      .arg(CssColor(backgroundArgb), CssColor(textArgb)));
}
