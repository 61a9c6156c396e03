// Steps on the proposal screen's report page, for the tests that start the browser engine.
#pragma once

#include "RoadSteps.h"

#include "screens/proposals/ReportPageView.h"

#include <QWebEnginePage>

#include <memory>

namespace road {

// The script's value on the proposal screen's report page, once the page has answered.
inline QVariant EvaluateOnReportPage(FieldDay& day, const QString& script)
{
    // An answer that comes after the wait has given up must find its place still there.
    struct TAnswer {
        QVariant value;
        bool arrived = false;
    };
    const auto answer = std::make_shared<TAnswer>();
    BrowserOf(*ProposalScreen(day)->Browser(false)).page()->runJavaScript(script, [answer](const QVariant& value) {
        answer->value = value;
        answer->arrived = true;
    });
    day.WaitFor([&] { return answer->arrived; }, 30000);
    return answer->value;
}

// On the proposal screen: the report tab, until the page has read the proposal's figures.
inline bool ShowReportPage(FieldDay& day)
{
    TProposalViewNew* screen = ProposalScreen(day);
    screen->tcProposalView->setCurrentIndex(2);
    return day.WaitFor([&] { return screen->Browser(false) && screen->Browser(false)->HasLoaded(); }, 60000)
           && day.WaitFor([&] { return EvaluateOnReportPage(day, QStringLiteral("document.body.dataset.ready === 'true'")).toBool(); }, 60000);
}

}
