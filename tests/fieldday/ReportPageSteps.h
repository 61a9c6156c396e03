// Steps on the proposal screen's report page, for the tests that start the browser engine.
#pragma once

#include "RoadSteps.h"

#include "support/ReportPageAnswer.h"

namespace road {

// The script's value on the proposal screen's report page, once the page has answered.
inline QVariant EvaluateOnReportPage(FieldDay& day, const QString& script,
                                     std::source_location asked = std::source_location::current())
{
    return EvaluateOnPage(*ProposalScreen(day)->Browser(false), script, asked);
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
