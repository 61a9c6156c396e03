/*
 * Turns the three texts of the page into one tiered cost entry and hands it to the case edits,
 * leaving the page only when both steps succeed. PrepareView has to run before BeforeEnterView,
 * which uses the tool header part made there.
 */
#include "screens/schedules/ControllerNewTieredCost.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "screens/common/BackOrHome.h"
#include "screens/schedules/NewTieredCost.h"
#include "screens/schedules/TieredCostEntry.h"
#include "shell/ToolHeaders.h"

TControllerNewTieredCost::TControllerNewTieredCost(TNewTieredCost& view) : view(view) {}

TControllerNewTieredCost::~TControllerNewTieredCost() = default;

void TControllerNewTieredCost::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(*view.ToolHeader1);
}

void TControllerNewTieredCost::BeforeEnterView()
{
    cpToolHeader->Initialize();
    view.Clear();
}

bool TControllerNewTieredCost::Create(const QString& name, const QString& maxUnitsText, const QString& costPerUnitText)
{
    TFOApplication& application = FOApplication();
    const TTieredCostEntry entry = ReadTieredCost(name, maxUnitsText, costPerUnitText);
    // Stopping here keeps an entry with a number that did not convert from reaching AddTieredCost;
    // what was typed stays on the page to be corrected.
    if (entry.error) {
        MessageService().ShowMessage(*entry.error);
        return false;
    }
    if (const TEditAnswer answer = CaseEdits().AddTieredCost(application.CurrentFile(), application.currentUtility, entry); !answer) {
        MessageService().ShowMessage(answer.refusal);
        return false;
    }
    BackOrHome();
    return true;
}

void TControllerNewTieredCost::Cancel()
{
    BackOrHome();
}
