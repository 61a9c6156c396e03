/*
 * Marks a widget as filling its parent through a dynamic property, which the host reads on each
 * resize to decide which children to refit.
 */
#include "shell/ClientAlign.h"

namespace {
constexpr const char* kClientAligned = "qiraClientAligned";
}

bool IsClientAligned(const QWidget* widget)
{
    return widget->property(kClientAligned).toBool();
}

void SetClientAligned(QWidget* widget, bool aligned)
{
    widget->setProperty(kClientAligned, aligned);
    if (aligned && widget->parentWidget())
        widget->setGeometry(widget->parentWidget()->rect());
}

void TClientAlignedHost::resizeEvent(QResizeEvent*)
{
    for (QObject* child : children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // Children that are windows, such as dialogs, keep their own geometry.
        if (widget && !widget->isWindow() && IsClientAligned(widget))
            widget->setGeometry(rect());
    }
}
