/*
 * Reads a band from typed texts and takes it to the edit door, CaseEdits, for both the new and the
 * edit screen. The new screen acts on its button and leaves after a success. The edit screen has
 * no save step: leaving it is the save, with CanLeaveView checking the texts and BeforeLeaveView
 * writing them. In both controllers PrepareView must run before BeforeEnterView, which uses the
 * tool header controller made there.
 */
#include "screens/schedules/TieredCostControllers.h"

#include "app/CaseEdits.h"
#include "app/FOApplication.h"
#include "app/MessageService.h"
#include "app/OperatingScheduleSelection.h"
#include "components/UCorvaneEdit.h"
#include "model/Entities.h"
#include "screens/schedules/TieredCostScreens.h"
#include "screens/common/BackOrHome.h"
#include "shell/ToolHeaders.h"

namespace {

// An empty text is no number; any other must convert with "." as decimal separator.
bool ReadNumber(const QString& text, const QString& caption, NDouble& value, std::optional<QString>& error)
{
    // The value is left as it came in, which for a fresh entry means none, and no error is set.
    if (text.trimmed().isEmpty())
        return true;
    value = StrToNullableFloat(text.trimmed());
    if (value.HasValue())
        return true;
    // Quotes the text as typed, with its outer blanks, although the conversion used the trimmed
    // one.
    error = QStringLiteral("%1 \"%2\" is not a valid number. Write it with \".\" as decimal separator, or leave it empty.")
                .arg(caption, text);
    return false;
}

}

TTieredCostEntry ReadTieredCost(const QString& name, const QString& maxUnitsText, const QString& costPerUnitText)
{
    TTieredCostEntry entry;
    entry.name = name.isEmpty() ? QStringLiteral("Unnamed Tiered Cost") : name;
    // The && stops at the first refusal, so one message is reported: with "abc" in both edits it
    // names Max Units. The result itself is not needed, because entry.error carries it.
    ReadNumber(maxUnitsText, QStringLiteral("Max Units"), entry.maxUnit, entry.error)
        && ReadNumber(costPerUnitText, QStringLiteral("Cost Per Unit"), entry.costPerUnit, entry.error);
    return entry;
}

TControllerNewTieredCost::TControllerNewTieredCost(TNewTieredCost& view) : view(view) {}

TControllerNewTieredCost::~TControllerNewTieredCost() = default;

void TControllerNewTieredCost::PrepareView()
{
    cpToolHeader = std::make_unique<TControllerPartToolHeader>(*view.ToolHeader1);
}

// Empties the edits on entering, so the texts of the previous band do not return.
void TControllerNewTieredCost::BeforeEnterView()
{
    cpToolHeader->Initialize();
    view.Clear();
}

// Goes from reading to storing to leaving. A refusal at either of the first two steps returns
// before BackOrHome, so the user stays on the screen with the typed texts intact.
bool TControllerNewTieredCost::Create(const QString& name, const QString& maxUnitsText, const QString& costPerUnitText)
{
    TFOApplication& application = FOApplication();
    const TTieredCostEntry entry = ReadTieredCost(name, maxUnitsText, costPerUnitText);
    if (entry.error) {
        MessageService().ShowMessage(*entry.error);
        return false;
    }
    // The edit door can refuse as well; its answer then converts to false and carries the reason.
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
    // Without a current band the edits are emptied, so they do not show the values of an earlier
    // one.
    const auto& band = FOApplication().currentTieredCost;
    view.edtName->setText(band ? band->Name() : QString());
    view.edtMaxUnits->setText(band ? NullableFloatToStr(band->MaxUnit()) : QString());
    view.edtCostPerUnit->setText(band ? NullableFloatToStr(band->CostPerUnit()) : QString());
}

TTieredCostEntry TControllerViewEditTieredCost::EntryOfEdits() const
{
    return ReadTieredCost(view.edtName->text(), view.edtMaxUnits->text(), view.edtCostPerUnit->text());
}

// Reads the edits without storing anything. With no current band there is nothing to check, and
// leaving is allowed whatever the edits hold.
bool TControllerViewEditTieredCost::CanLeaveView()
{
    if (!FOApplication().currentTieredCost)
        return true;
    const TTieredCostEntry entry = EntryOfEdits();
    if (entry.error)
        MessageService().ShowMessage(*entry.error);
    return !entry.error;
}

// Reads the edits afresh instead of relying on CanLeaveView having run, then stores them if they
// differ from the band.
void TControllerViewEditTieredCost::BeforeLeaveView()
{
    TFOApplication& application = FOApplication();
    // A copy of the pointer, so the comparison and the edit below work on the same band even if
    // the current one changes.
    const auto band = application.currentTieredCost;
    if (!band)
        return;
    const TTieredCostEntry entry = EntryOfEdits();
    if (entry.error)
        return;  // refused by CanLeaveView; a switch that asks no one leaves the band as it was
    // A visit that changed nothing asks nothing, also of a file that can no longer be changed.
    if (entry.name == band->Name() && entry.maxUnit == band->MaxUnit() && entry.costPerUnit == band->CostPerUnit())
        return;
    // A refusal is reported, but it cannot stop the leaving, since this method returns nothing.
    if (const TEditAnswer answer = CaseEdits().EditTieredCost(application.CurrentFile(), *band, entry); !answer)
        MessageService().ShowMessage(answer.refusal);
}

// Saves nothing itself; the edits are written by BeforeLeaveView when the screen is left.
void TControllerViewEditTieredCost::BackClicked()
{
    BackOrHome();
}
