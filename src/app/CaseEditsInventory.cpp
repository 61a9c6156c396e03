// The edits of the inventory's rows: an item's hours and history, the measures' texts and what the
// measures engine holds.
#include "app/CaseEdits.h"

#include "app/FOApplication.h"
#include "model/Entities.h"
#include "model/json/StageModels.h"

TEditAnswer TCaseEdits::SetItemHours(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item, double hours,
                                     double hoursInPeak)
{
    return Edit(file, [&](TIBF_File&) {
        item.SetOperating_Schedule(NDouble(hours));
        item.SetOperating_ScheduleInPeak(NDouble(hoursInPeak));
    });
}

TEditAnswer TCaseEdits::SetItemLastChanged(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item, TDateTime value)
{
    return Edit(file, [&](TIBF_File&) {
        auto history = JSONModel_AreaItemHistoryItems::FromString(item.History().GetValueOrDefault());
        history->GetEnsuredStage(application.GetLastFileStageID())->lastChanged = value;
        item.SetHistory(NString(history->ToString()));
        application.MarkCurrentFileAsChanged();
    });
}

TEditAnswer TCaseEdits::StoreItemHistory(const std::shared_ptr<TIBF_File>& file, TIBF_AreaItem& item,
                                         const QString& historyJson)
{
    return Edit(file, [&](TIBF_File&) {
        item.SetHistory(NString(historyJson));
        application.MarkCurrentFileAsChanged();
    });
}

TEditAnswer TCaseEdits::StoreFileMeasures(const std::shared_ptr<TIBF_File>& file, const QString& measuresJson)
{
    return Edit(file, [&](TIBF_File& edited) {
        edited.SetFileMeasures(measuresJson);
        application.UpdateHash(&edited, false, true);
    });
}

TEditAnswer TCaseEdits::ChangeEngineMeasures(const std::shared_ptr<TIBF_File>& file, const std::function<void()>& engineChange)
{
    return Edit(file, [&](TIBF_File&) {
        engineChange();
        application.MarkCurrentFileAsChanged();
    });
}
