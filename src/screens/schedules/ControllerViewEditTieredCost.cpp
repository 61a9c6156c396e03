/*
 * Shows the current band in three edits and writes it back through StoreEdits, which both a
 * completed field and the leaving of the screen use. Checking and storing are separate steps:
 * CanLeaveView only reads the edits and reports a number that does not convert, while
 * BeforeLeaveView does the storing. Each time, the texts are read afresh through EntryOfEdits, so
 * no half-converted values are kept between calls.
 */
#include "screens/schedules/ControllerViewEditTieredCost.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "app/OperatingScheduleSelection.h"
#include "components/UCorvaneEdit.h"
#include "model/Entities.h"
#include "screens/common/BackOrHome.h"
#include "screens/common/DoneFileAnswer.h"
#include "screens/schedules/ViewEditTieredCost.h"
#include "shell/ToolHeaders.h"

TControllerViewEditTieredCost::TControllerViewEditTieredCost(TViewEditTieredCost& view) : view(view) {}

TControllerViewEditTieredCost::~TControllerViewEditTieredCost() = default;

void TControllerViewEditTieredCost::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(*view.ToolHeader1);
}

void TControllerViewEditTieredCost::BeforeEnterView()
{
    cpToolHeader->Initialize();
    view.ShowClientTitle();
    const auto& band = FOApplication().currentTieredCost;
    view.edtName->setText(band ? band->Name() : QString());
    view.edtMaxUnits->setText(band ? NullableFloatToStr(band->MaxUnit()) : QString());
    view.edtCostPerUnit->setText(band ? NullableFloatToStr(band->CostPerUnit()) : QString());
    for (QWidget* field : {view.edtName, view.edtMaxUnits, view.edtCostPerUnit})
        EnableWhileFileMayChange(field);
    // Set last, so that completions reported while the edits are being filled do not write into
    // the band.
    shown = true;
}

TTieredCostEntry TControllerViewEditTieredCost::EntryOfEdits() const
{
    return ReadTieredCost(view.edtName->text(), view.edtMaxUnits->text(), view.edtCostPerUnit->text());
}

bool TControllerViewEditTieredCost::CanLeaveView()
{
    // A done file's band is only looked at: leaving asks nothing.
    if (!FOApplication().currentTieredCost || !OpenFileMayChange())
        return true;
    const TTieredCostEntry entry = EntryOfEdits();
    if (entry.error)
        MessageService().ShowMessage(*entry.error);
    return !entry.error;
}

void TControllerViewEditTieredCost::BeforeLeaveView()
{
    // Cleared first, so that a field completed while the screen goes away does not store again
    // through FieldCompleted. The call below does not depend on the flag.
    shown = false;
    // A number that does not convert was refused by CanLeaveView; a switch that asks no one leaves
    // the band as it was.
    StoreEdits();
}

void TControllerViewEditTieredCost::FieldCompleted()
{
    if (shown)
        StoreEdits();
}

void TControllerViewEditTieredCost::StoreEdits()
{
    TFOApplication& application = FOApplication();
    const auto band = application.currentTieredCost;
    if (!band)
        return;
    // An entry with an error is dropped without a message here; telling the user is left to
    // CanLeaveView. If only the maximum goes from 500 to 600, the comparison below fails on that
    // one value and the whole entry is stored.
    const TTieredCostEntry entry = EntryOfEdits();
    // What is stored already asks nothing again, also of a file that can no longer be changed.
    if (entry.error || (entry.name == band->Name() && entry.maxUnit == band->MaxUnit() && entry.costPerUnit == band->CostPerUnit()))
        return;
    if (const TEditAnswer answer = CaseEdits().EditTieredCost(application.CurrentFile(), *band, entry); !answer)
        MessageService().ShowMessage(answer.refusal);
}

void TControllerViewEditTieredCost::BackClicked()
{
    BackOrHome();
}
