/*
 * Switches an area's vertical scroll bar between as-needed and always off, depending on whether
 * the content overflows once the keyboard's room is taken away. An event filter owned by the area
 * repeats the decision when the viewport or the content changes.
 */
#include "components/KeyboardRoom.h"

#include <QEvent>
#include <QScrollArea>
#include <algorithm>

namespace {

// Follows the sizes of the area and of what it holds.
class TScrollBarForContent final : public QObject {
public:
    explicit TScrollBarForContent(QScrollArea& area) : QObject(&area), area(area)
    {
        // The content must be set on the area beforehand: a widget set later gets no filter of its
        // own.
        area.viewport()->installEventFilter(this);
        if (QWidget* content = area.widget())
            content->installEventFilter(this);
        Update();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            Update();
        return false;
    }

private:
    void Update()
    {
        const QWidget* content = area.widget();
        if (!content)
            return;
        // What the content cannot be made smaller than, as the area sizes it.
        const int least = content->minimumHeight() > 0 ? content->minimumHeight() : content->minimumSizeHint().height();
        // A least height of 1000 counts as 450, so a viewport 500 high gets no bar and one 400
        // high may show it.
        const bool overflows = std::max(least, 0) - KeyboardRoom::kHeight > area.viewport()->height();
        area.setVerticalScrollBarPolicy(overflows ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    }

    QScrollArea& area;
};

}

void KeyboardRoom::ShowScrollBarOnlyForContent(QScrollArea& area)
{
    new TScrollBarForContent(area);
}
