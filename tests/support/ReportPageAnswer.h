// The value of a script on a report page, for the tests that start the page's process.
#pragma once

#include "screens/proposals/ReportPage.h"
#include "support/AwaitedAnswer.h"

// The script's value once the page has answered (an invalid value where no page runs); a page
// that never answers fails the test at the line that asked.
inline QVariant EvaluateOnPage(TReportPage& page, const QString& script,
                               std::source_location asked = std::source_location::current())
{
    return AwaitAnswer([&](TAnswerHandler answer) { page.Evaluate(script, std::move(answer)); }, script, asked);
}
