// Small value types shared by the controls: colours as 32-bit ARGB numbers, text alignments,
// margins and the notification handler with its sender.
#pragma once

#include <QColor>
#include <QMarginsF>
#include <QObject>
#include <QtGlobal>
#include <functional>

// $AARRGGBB; $00000000 is fully transparent.
using TAlphaColor = quint32;

inline constexpr TAlphaColor kOpaqueWhite = 0xFFFFFFFF;
inline constexpr TAlphaColor kOpaqueBlack = 0xFF000000;

inline QColor ToColor(TAlphaColor argb)
{
    return QColor::fromRgba(argb);
}

enum class TTextAlign { Center, Leading, Trailing };
enum class TTextTrimming { None, Character, Word };

// Left, top, right and bottom of a margin or padding.
using TBounds = QMarginsF;

// A handler told which object raised it.
using TNotifyEvent = std::function<void(QObject* sender)>;

// Horizontal and vertical Qt alignment of a text alignment pair.
inline Qt::Alignment HorizontalAlignment(TTextAlign align)
{
    switch (align) {
    case TTextAlign::Leading:
        return Qt::AlignLeft;
    case TTextAlign::Trailing:
        return Qt::AlignRight;
    case TTextAlign::Center:
        break;
    }
    return Qt::AlignHCenter;
}

inline Qt::Alignment VerticalAlignment(TTextAlign align)
{
    switch (align) {
    case TTextAlign::Leading:
        return Qt::AlignTop;
    case TTextAlign::Trailing:
        return Qt::AlignBottom;
    case TTextAlign::Center:
        break;
    }
    return Qt::AlignVCenter;
}
