#include "shell/WindowPlacement.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {
// The layout is made for a tablet of 768 x 1024; screens up to the longest side of a large tablet
// are used whole, as a tablet's own program would.
constexpr int kTabletShortSide = 768;
constexpr int kTabletLongSide = 1024;
constexpr int kLargestTabletSide = 1366;
// Room a desktop's window frame and title bar take around the client area.
constexpr int kFrameAllowance = 48;
}

TWindowPlacement InitialWindowPlacement(const QRect& available)
{
    if (available.isEmpty() || std::max(available.width(), available.height()) <= kLargestTabletSide)
        return {available, true};
    const bool landscape = available.width() > available.height();
    const QSize tablet = landscape ? QSize(kTabletLongSide, kTabletShortSide) : QSize(kTabletShortSide, kTabletLongSide);
    const QSize room(available.width() - kFrameAllowance, available.height() - kFrameAllowance);
    const QSize size = tablet.width() <= room.width() && tablet.height() <= room.height()
                           ? tablet
                           : tablet.scaled(room, Qt::KeepAspectRatio);
    QRect geometry(QPoint(0, 0), size);
    geometry.moveCenter(available.center());
    return {geometry, false};
}

void PlaceMainWindow(QWidget& window)
{
    const QScreen* screen = window.screen();
    if (!screen)
        return;
    const TWindowPlacement placement = InitialWindowPlacement(screen->availableGeometry());
    if (placement.geometry.isEmpty())
        return;
    window.setGeometry(placement.geometry);
    if (placement.fillsScreen)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}
