// Runs a piece of work (guarded) in an idle turn once a widget has next been painted, for work a
// screen prepares ahead of a tap without delaying what the user sees first.
#pragma once

#include "app/MessageService.h"

#include <QEvent>
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

// Deleting the watch before the work has run cancels it; it frees itself once the work has run.
class TIdleAfterPaint final : public QObject {
public:
    TIdleAfterPaint(QWidget* watched, std::function<void()> work) : QObject(watched), work(std::move(work))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            // Once the paint and what else waits have run.
            QTimer::singleShot(0, this, [this] {
                deleteLater();
                RunGuarded(work);
            });
        }
        return false;
    }

private:
    std::function<void()> work;
};
