// Runs a handler (guarded) whenever a widget is resized, for controls that keep a bitmap of their
// own size (the pen canvas and the sketch pad) and must renew it when the device turns.
#pragma once

#include "app/MessageService.h"

#include <QEvent>
#include <QObject>
#include <QWidget>
#include <functional>

class TResizeWatch final : public QObject {
public:
    TResizeWatch(QWidget* watched, std::function<void()> resized) : QObject(watched), resized(std::move(resized))
    {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Resize)
            RunGuarded(resized);
        return false;
    }

private:
    std::function<void()> resized;
};
