// The value of a script on a report page, for the tests that start the page's process.
#pragma once

#include "screens/proposals/ReportPage.h"
#include "support/WaitFor.h"

#include <QVariant>

#include <memory>

// The script's value once the page has answered; an invalid value when it never does.
inline QVariant EvaluateOnPage(TReportPage& page, const QString& script)
{
    // An answer that comes after the wait has given up must find its place still there.
    struct TAnswer {
        QVariant value;
        bool arrived = false;
    };
    const auto answer = std::make_shared<TAnswer>();
    page.Evaluate(script, [answer](const QVariant& value) {
        answer->value = value;
        answer->arrived = true;
    });
    WaitFor([&] { return answer->arrived; }, 30000);
    return answer->value;
}
