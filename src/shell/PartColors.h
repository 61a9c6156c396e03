// Colours of the header and side-bar parts, as ARGB numbers (alpha in the top byte), and setting them.
#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

// "rgba(r, g, b, a)" for a style sheet.
QString CssColor(quint32 argb);
// Fill of a plain frame (its own style, not its children's).
void SetFill(QWidget* widget, quint32 argb);
void SetTextColor(QWidget* widget, quint32 argb);
void SetButtonColors(QWidget* button, quint32 backgroundArgb, quint32 textArgb);
