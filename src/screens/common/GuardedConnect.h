// Connecting a signal so that its slot runs guarded: an exception in the slot becomes a message to
// the user (RunGuarded), never an ended program. Every slot of a screen or dialog is connected so.
#pragma once

#include "app/MessageService.h"

#include <QObject>
#include <type_traits>
#include <utility>

// As QObject::connect with a functor and a context object; the functor may take the signal's
// arguments or none.
template <class Sender, class Signal, class Functor>
QMetaObject::Connection connectGuarded(const Sender* sender, Signal signal, const QObject* receiver, Functor functor)
{
    return QObject::connect(sender, signal, receiver, [slot = std::move(functor)](auto&&... arguments) {
        RunGuarded([&] {
            if constexpr (std::is_invocable_v<const Functor&, decltype(arguments)...>)
                slot(arguments...);
            else
                slot();
        });
    });
}
