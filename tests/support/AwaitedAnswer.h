// The value a browser page gives back later, for the tests that ask it: a page that never answers
// fails the test where it asked, so that no check can pass on the value it never gave.
#pragma once

#include "support/WaitFor.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <source_location>

using TAnswerHandler = std::function<void(const QVariant&)>;

// Asks through `ask`, which hands the handler to the page, and waits for its call.
inline QVariant AwaitAnswer(const std::function<void(TAnswerHandler)>& ask, const QString& script,
                            std::source_location asked, int timeoutMs = 30000)
{
    // An answer that comes after the wait has given up must find its place still there.
    struct TAnswer {
        QVariant value;
        bool arrived = false;
    };
    const auto answer = std::make_shared<TAnswer>();
    ask([answer](const QVariant& value) {
        answer->value = value;
        answer->arrived = true;
    });
    if (!WaitFor([&] { return answer->arrived; }, timeoutMs))
        ADD_FAILURE_AT(asked.file_name(), int(asked.line()))
            << "The page did not answer \"" << script.toStdString() << "\" within " << timeoutMs << " ms";
    return answer->value;
}
