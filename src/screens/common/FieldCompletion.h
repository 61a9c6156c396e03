// Typed fields that store on completion: what was typed is stored when typing pauses, as at Return or
// on leaving the field, so that a program killed meanwhile keeps it; and letting go of those
// connections when a page is destroyed, after its controller has gone.
#pragma once

#include "screens/common/GuardedConnect.h"

#include <QLineEdit>
#include <QList>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

// How long typing rests before it counts as a pause.
inline constexpr int kTypingPauseMs = 1000;

// Runs `paused` each time typing into any of `fields` rests for kTypingPauseMs. The wait lives as
// long as the fields' connections: it ends with the fields, or when they are disconnected from
// `context`.
inline void OnTypingPause(const QList<QLineEdit*>& fields, const QObject* context, std::function<void()> paused)
{
    auto pause = std::make_shared<QTimer>();
    pause->setSingleShot(true);
    pause->setInterval(kTypingPauseMs);
    connectGuarded(pause.get(), &QTimer::timeout, context, std::move(paused));
    for (QLineEdit* field : fields) {
        QObject::connect(field, &QLineEdit::textEdited, context, [pause] { pause->start(); });
        // Completed (Return, or left) the field has stored itself: a pause still due would store
        // the text again later, when what it belongs to may have moved on.
        QObject::connect(field, &QLineEdit::editingFinished, context, [pause] { pause->stop(); });
    }
}

// Disconnects every line edit under `page` from `context`, the object its completion slots were
// connected with.
inline void ForgetFieldCompletions(const QWidget* page, const QObject* context)
{
    for (QLineEdit* field : page->findChildren<QLineEdit*>())
        field->disconnect(context);
}
