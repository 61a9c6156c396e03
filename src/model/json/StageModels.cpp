/*
 * Fills in new stage entries and records property changes on area item stages. The InitNewStage
 * methods differ by entry type: some create a materials object, others stamp user and time or
 * choose a starting state. User and file type come from the installed StageEnvironment, so it has
 * to be in place before stages are created.
 */
#include "model/json/StageModels.h"

#include "model/json/StageEnvironment.h"

#include <stdexcept>

namespace {

QString SettingsUserID()
{
    const auto& source = InstalledStageEnvironment().settingsUserID;
    return source ? source() : QString();
}

template <class Entry>
void StampWithSignedInUser(Entry& entry)
{
    const StageUser user = SignedInStageUser();
    entry.userID = user.userID;
    entry.fullName = user.fullName;
}

// Installation data, for example, starts as hisNotInstalled. A file type not listed falls to
// hisUnchanged, so a new type needs a case if it is to start otherwise.
JSONModel_AreaItemHistoryItemState InitialItemHistoryState(TEnumFileType fileType)
{
    using S = JSONModel_AreaItemHistoryItemState;
    switch (fileType) {
    case TEnumFileType::SiteAssessmentData:
    case TEnumFileType::ConsolidatedSiteAssessmentData:
    case TEnumFileType::SiteAssessmentDataNoTransformations:
        return S::hisAssessed;
    case TEnumFileType::InstallationData:
    case TEnumFileType::InstallationDataNoTransformations:
        return S::hisNotInstalled;
    case TEnumFileType::VerificationData:
    case TEnumFileType::VerificationDataNoTransformations:
        return S::hisNotInspected;
    case TEnumFileType::CallbackNoTransformations:
        return S::hisNotInstalledCallback;
    default:
        return S::hisUnchanged;
    }
}

}

void JSONModel_FileConfigItems::InitNewStage(JSONModel_FileConfigItem& entry)
{
    entry.additionalMaterials = std::make_unique<JSONModel_AdditionalMaterials>();
}

void JSONModel_FileHistoryItems::InitNewStage(JSONModel_FileHistoryItem& entry)
{
    entry.lastChanged = TDateTime::Now();
    StampWithSignedInUser(entry);
    entry.lostMaterial = std::make_unique<JSONModel_LostMaterials>();
}

void JSONModel_AreaHistoryItems::InitNewStage(JSONModel_AreaHistoryItem& entry)
{
    StampWithSignedInUser(entry);
    entry.lastChanged = TDateTime::Now();
}

void JSONModel_AreaItemHistoryItems::InitNewStage(JSONModel_AreaItemHistoryStage& entry)
{
    const auto& source = InstalledStageEnvironment().currentFileType;
    const std::optional<TEnumFileType> fileType = source ? source() : std::nullopt;
    // Reached both when no function is installed and when it reports no file. Throwing before the
    // stamp leaves the entry untouched by this method.
    if (!fileType)
        throw std::logic_error("an area item history stage is created only while a file is current");
    StampWithSignedInUser(entry);
    entry.state = InitialItemHistoryState(*fileType);
}

void JSONModel_AreaItemHistoryItems::AddPropertyChange(int stageID, const QString& name, const QString& oldValue,
                                                       const QString& newValue)
{
    GetEnsuredStage(stageID)->AddPropertyChange(name, oldValue, newValue);
}

void JSONModel_AreaItemHistoryStage::AddPropertyChange(const QString& name, const QString& oldValue,
                                                       const QString& newValue)
{
    JSONModel_PropertyChangeItem* change = nullptr;
    // List entries may be null and are skipped. Reusing the first match keeps one record per
    // property in a stage.
    for (const auto& item : propertyChangeItems)
        if (item && item->propertyName == name) {
            change = item.get();
            break;
        }
    if (!change) {
        change = propertyChangeItems.emplace_back(std::make_unique<JSONModel_PropertyChangeItem>()).get();
        change->id = guid::NewText();
        change->propertyName = name;
    }
    // Both values are overwritten: after 5 to 7 and then 7 to 9, the record holds 7 and 9.
    change->oldPropertyValue = oldValue;
    change->newPropertyValue = newValue;
    change->lastChange = TDateTime::Now();
    // Taken from the settings, not from the signed-in user who stamps the stage, so the two can
    // differ.
    change->userID = SettingsUserID();
}
