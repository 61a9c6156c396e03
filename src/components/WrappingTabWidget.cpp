#include "components/WrappingTabWidget.h"

#include <QResizeEvent>
#include <QStyleOptionTab>
#include <QStyleOptionTabWidgetFrame>
#include <QTabBar>
#include <algorithm>
#include <limits>

namespace {

// The caption broken at the space that leaves its wider line the narrowest; one word stays whole.
QString TwoLines(const QString& caption, const QFontMetrics& metrics)
{
    QString best = caption;
    int narrowest = std::numeric_limits<int>::max();
    for (qsizetype space = caption.indexOf(u' '); space >= 0; space = caption.indexOf(u' ', space + 1)) {
        const QString first = caption.left(space);
        const QString second = caption.mid(space + 1);
        const int wider = std::max(metrics.horizontalAdvance(first), metrics.horizontalAdvance(second));
        if (wider < narrowest) {
            narrowest = wider;
            best = first + u'\n' + second;
        }
    }
    return best;
}

// Sizes and draws every caption on two lines while the one-line tabs need more than its room.
class TWrappingTabBar final : public QTabBar {
public:
    using QTabBar::QTabBar;

    void SetRoom(int width)
    {
        const bool wrappedBefore = Wrapped();
        room = width;
        // Setting a caption again is what makes the bar measure its tabs afresh.
        if (Wrapped() != wrappedBefore && count() > 0)
            setTabText(0, tabText(0));
    }

protected:
    QSize tabSizeHint(int index) const override
    {
        const QSize oneLine = QTabBar::tabSizeHint(index);
        if (!Wrapped())
            return oneLine;
        const QFontMetrics metrics = fontMetrics();
        const QSize caption = metrics.size(Qt::TextShowMnemonic, tabText(index));
        const QSize shown = metrics.size(Qt::TextShowMnemonic, TwoLines(tabText(index), metrics));
        return oneLine + (shown - caption);
    }

    void initStyleOption(QStyleOptionTab* option, int index) const override
    {
        QTabBar::initStyleOption(option, index);
        if (Wrapped())
            option->text = TwoLines(tabText(index), fontMetrics());
    }

private:
    bool Wrapped() const
    {
        int oneLine = 0;
        for (int index = 0; index < count(); ++index)
            oneLine += QTabBar::tabSizeHint(index).width();
        return oneLine > room;
    }

    int room = QWIDGETSIZE_MAX;
};

}

TWrappingTabWidget::TWrappingTabWidget(QWidget* parent) : QTabWidget(parent)
{
    setTabBar(new TWrappingTabBar(this));
}

void TWrappingTabWidget::resizeEvent(QResizeEvent* event)
{
    // The width the tab widget gives its bar, as it lays the bar out.
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    option.rect = QRect(QPoint(), event->size());
    option.tabBarSize.setWidth(QWIDGETSIZE_MAX);
    static_cast<TWrappingTabBar*>(tabBar())->SetRoom(style()->subElementRect(QStyle::SE_TabWidgetTabBar, &option, this).width());
    QTabWidget::resizeEvent(event);
}
