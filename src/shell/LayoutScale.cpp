#include "shell/LayoutScale.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>
#include <vector>

namespace {
double layoutScale = 1.0;
constexpr double kSmallScreenInches = 6.0;
}

double LayoutScaleFor(double screenScale, double pixelsPerInch, QSize physicalPixels)
{
    if (screenScale <= 1.0 || pixelsPerInch <= 0)
        return 1.0;
    const double diagonal = std::hypot(double(physicalPixels.width()), double(physicalPixels.height())) / pixelsPerInch;
    return diagonal < kSmallScreenInches ? 1.0 / screenScale : 1.0;
}

TLayoutScales ResizeLayoutScales(const std::optional<TDisplayMetrics>& metrics, double layoutBefore)
{
    TLayoutScales scales{1.0, layoutBefore};
    if (!metrics)
        return scales;
    const double scale = LayoutScaleFor(metrics->screenScale, metrics->pixelsPerInch, metrics->physicalPixels);
    if (scale != 1.0)
        scales = {scale, scale};
    return scales;
}

std::optional<TDisplayMetrics> DisplayMetricsOf(const QScreen* screen)
{
    if (!screen)
        return std::nullopt;
    const double ratio = screen->devicePixelRatio();
    bool given = false;
    const double runFactor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&given);
    const double ownRatio = given && runFactor > 0 ? ratio / runFactor : ratio;
    // Qt gives the density in device-independent dots: times the ratio it counts the same pixels
    // as the physical size, so the diagonal comes out in real inches.
    return TDisplayMetrics{ownRatio, screen->physicalDotsPerInch() * ratio, (QSizeF(screen->size()) * ratio).toSize()};
}

double LayoutScale()
{
    return layoutScale;
}

void SetLayoutScale(double scale)
{
    layoutScale = scale;
}

double ApplyLayoutScaleBeforeStart(int argc, char** argv)
{
    double scale = 1.0;
    {
        // The probe gets copies: Qt takes the options it knows out of the arguments it is given.
        std::vector<char*> arguments(argv, argv + argc);
        arguments.push_back(nullptr);
        int count = argc;
        QGuiApplication probe(count, arguments.data());
        scale = ResizeLayoutScales(DisplayMetricsOf(QGuiApplication::primaryScreen()), 1.0).LayoutScale;
    }
    if (scale != 1.0 && qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR"))
        qputenv("QT_SCALE_FACTOR", QByteArray::number(scale));
    SetLayoutScale(scale);
    return scale;
}
