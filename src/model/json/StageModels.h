// JSON models of a file's, an area's and an area item's stage configuration and history, as kept in
// their Configuration and History text fields, with the operations that find or add a stage entry.
#pragma once

#include "model/Enumerations.h"
#include "model/json/JsonModel.h"
#include "model/json/UInstallationJSONClasses.h"
#include "platform/core/Guid.h"

enum class JSONModel_AreaItemObjectState { iosActive, iosNewlyCreated, iosDeleted };
enum class JSONModel_AreaHistoryItemState { hisNoChangeArea, hisCreatedArea, hisDeletedArea, hisRecoveredArea };
enum class JSONModel_AreaItemHistoryItemState {
    hisUnchanged,
    hisAssessed,
    hisNotInstalled,
    hisInstalled,
    hisInstallFailed,
    hisNotInspected,
    hisInspected,
    hisInspectFailed,
    hisNotInstalledCallback,
    hisInstalledCallback,
    hisInstallCallbackFailed,
    hisCreated,
    hisDeleted,
    hisRecovered,
};

template <>
struct jsonmodel::EnumNames<TEnumFileType> {
    static constexpr auto names = kFileTypeNames;
};
template <>
struct jsonmodel::EnumNames<JSONModel_AreaItemObjectState> {
    static constexpr std::array<std::string_view, 3> names = {"iosActive", "iosNewlyCreated", "iosDeleted"};
};
template <>
struct jsonmodel::EnumNames<JSONModel_AreaHistoryItemState> {
    static constexpr std::array<std::string_view, 4> names = {"hisNoChangeArea", "hisCreatedArea", "hisDeletedArea",
                                                              "hisRecoveredArea"};
};
template <>
struct jsonmodel::EnumNames<JSONModel_AreaItemHistoryItemState> {
    static constexpr std::array<std::string_view, 14> names = {
        "hisUnchanged",          "hisAssessed",          "hisNotInstalled",        "hisInstalled",
        "hisInstallFailed",      "hisNotInspected",      "hisInspected",           "hisInspectFailed",
        "hisNotInstalledCallback", "hisInstalledCallback", "hisInstallCallbackFailed", "hisCreated",
        "hisDeleted",            "hisRecovered"};
};

// What every stage entry begins with.
struct StageEntry {
    QString id;
    jsonmodel::Lenient<qint32> stageID;

    static constexpr auto JsonFields()
    {
        return std::tuple(jsonmodel::Field("id", &StageEntry::id), jsonmodel::Field("stageID", &StageEntry::stageID));
    }
};

struct JSONModel_FileConfigItem : StageEntry {
    jsonmodel::Lenient<bool> isFlattenedFile;
    jsonmodel::Lenient<bool> isMultiInstallerMode;
    jsonmodel::Lenient<bool> isForceInstallerMode;
    jsonmodel::Lenient<bool> useInstallerTimes;
    Owned<JSONModel_InstallerIDs> installerIDs;
    TDateTime assessmentDateTime;
    Owned<JSONModel_AdditionalMaterials> additionalMaterials;
    TEnumFileType fileType = TEnumFileType::SiteAssessmentData;

    static constexpr auto JsonFields()
    {
        using M = JSONModel_FileConfigItem;
        using jsonmodel::Field;
        return std::tuple_cat(StageEntry::JsonFields(),
                              std::tuple(Field("isFlattenedFile", &M::isFlattenedFile),
                                         Field("isMultiInstallerMode", &M::isMultiInstallerMode),
                                         Field("isForceInstallerMode", &M::isForceInstallerMode),
                                         Field("useInstallerTimes", &M::useInstallerTimes),
                                         Field("installerIDs", &M::installerIDs),
                                         Field("assessmentDateTime", &M::assessmentDateTime),
                                         Field("additionalMaterials", &M::additionalMaterials),
                                         Field("fileType", &M::fileType)));
    }
};

struct JSONModel_FileHistoryItem : StageEntry {
    TDateTime lastChanged;
    QString userID;
    QString fullName;
    Owned<JSONModel_LostMaterials> lostMaterial;

    static constexpr auto JsonFields()
    {
        using M = JSONModel_FileHistoryItem;
        using jsonmodel::Field;
        return std::tuple_cat(StageEntry::JsonFields(),
                              std::tuple(Field("lastChanged", &M::lastChanged), Field("userID", &M::userID),
                                         Field("fullName", &M::fullName), Field("lostMaterial", &M::lostMaterial)));
    }
};

struct JSONModel_AreaConfigItem : StageEntry {};
struct JSONModel_AreaItemConfigItem : StageEntry {};

// The history entry of an area or an area item in one stage; they differ in the kind of state.
template <class State>
struct StageHistoryEntry : StageEntry {
    State state{};
    QString reason;
    TDateTime lastChanged;
    QString userID;
    QString fullName;
    jsonmodel::Lenient<bool> isCreated;
    jsonmodel::Lenient<bool> isDeleted;
    jsonmodel::Lenient<bool> isRecovered;

    static constexpr auto JsonFields()
    {
        using M = StageHistoryEntry;
        using jsonmodel::Field;
        return std::tuple_cat(StageEntry::JsonFields(),
                              std::tuple(Field("state", &M::state), Field("reason", &M::reason),
                                         Field("lastChanged", &M::lastChanged), Field("userID", &M::userID),
                                         Field("fullName", &M::fullName), Field("isCreated", &M::isCreated),
                                         Field("isDeleted", &M::isDeleted), Field("isRecovered", &M::isRecovered)));
    }
};

struct JSONModel_AreaHistoryItem : StageHistoryEntry<JSONModel_AreaHistoryItemState> {};

struct JSONModel_PropertyChangeItem {
    QString id;
    QString userID;
    TDateTime lastChange;
    QString propertyName;
    QString oldPropertyValue;
    QString newPropertyValue;

    static constexpr auto JsonFields()
    {
        using M = JSONModel_PropertyChangeItem;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("userID", &M::userID), Field("lastChange", &M::lastChange),
                          Field("propertyName", &M::propertyName), Field("oldPropertyValue", &M::oldPropertyValue),
                          Field("newPropertyValue", &M::newPropertyValue));
    }
};

struct JSONModel_TimeRecord {
    QString id;
    QString userID;
    jsonmodel::Lenient<double> duration;
    jsonmodel::Lenient<double> durationMinutes;
    TDateTime date;

    static constexpr auto JsonFields()
    {
        using M = JSONModel_TimeRecord;
        using jsonmodel::Field;
        return std::tuple(Field("id", &M::id), Field("userID", &M::userID), Field("duration", &M::duration),
                          Field("durationMinutes", &M::durationMinutes), Field("date", &M::date));
    }
};

struct JSONModel_AreaItemHistoryStage : StageHistoryEntry<JSONModel_AreaItemHistoryItemState> {
    OwnedList<JSONModel_PropertyChangeItem> propertyChangeItems;
    OwnedList<JSONModel_TimeRecord> timeRecords;

    // Records a change of the property by name (exact comparison): the property's entry takes the new
    // values, or a new entry is appended. The user is the settings row's UserID, empty when not set.
    void AddPropertyChange(const QString& name, const QString& oldValue, const QString& newValue);

    static constexpr auto JsonFields()
    {
        using M = JSONModel_AreaItemHistoryStage;
        using jsonmodel::Field;
        return std::tuple_cat(StageHistoryEntry::JsonFields(),
                              std::tuple(Field("propertyChangeItems", &M::propertyChangeItems),
                                         Field("timeRecords", &M::timeRecords)));
    }
};

// A list of stage entries in order of creation, read from and written to an entity's text field.
// `Self` sets up the entries `GetEnsuredStage` creates (`InitNewStage`).
template <class Self, class Entry>
struct StageContainer {
    OwnedList<Entry> stages;

    // A new container read from the text; the empty text gives an empty container. Throws
    // jsonmodel::JsonModelError when the text is not a JSON object of this model.
    static std::unique_ptr<Self> FromString(const QString& jsonString) { return jsonmodel::FromJson<Self>(jsonString); }
    QString ToString() const { return jsonmodel::ToJson(static_cast<const Self&>(*this)); }

    // The first entry of the stage; a new one is appended when there is none. The container keeps it.
    Entry* GetEnsuredStage(int stageID)
    {
        if (Entry* found = FindStage(stageID))
            return found;
        auto entry = std::make_unique<Entry>();
        entry->id = guid::NewText();
        entry->stageID = stageID;
        Self::InitNewStage(*entry);
        return stages.emplace_back(std::move(entry)).get();
    }

    static constexpr auto JsonFields() { return std::tuple(jsonmodel::Field("stages", &StageContainer::stages)); }

protected:
    Entry* FindStage(int stageID) const
    {
        for (const auto& entry : stages)
            if (entry && entry->stageID == stageID)
                return entry.get();
        return nullptr;
    }
    bool IsStageAvailable(int stageID) const { return FindStage(stageID) != nullptr; }
    Entry* GetLast() const { return stages.empty() ? nullptr : stages.back().get(); }
    int GetLastStageID() const
    {
        const Entry* last = GetLast();
        return last ? last->stageID.Value() : 0;
    }
};

// The history containers of areas and area items also carry the life state of their owner.
template <class Self, class Entry>
struct StateStageContainer : StageContainer<Self, Entry> {
    JSONModel_AreaItemObjectState itemState = JSONModel_AreaItemObjectState::iosActive;

    static constexpr auto JsonFields()
    {
        return std::tuple_cat(StageContainer<Self, Entry>::JsonFields(),
                              std::tuple(jsonmodel::Field("itemState", &StateStageContainer::itemState)));
    }
};

struct JSONModel_FileConfigItems : StageContainer<JSONModel_FileConfigItems, JSONModel_FileConfigItem> {
    using StageContainer::GetLast;
    using StageContainer::GetLastStageID;
    static void InitNewStage(JSONModel_FileConfigItem& entry);
};

struct JSONModel_FileHistoryItems : StageContainer<JSONModel_FileHistoryItems, JSONModel_FileHistoryItem> {
    using StageContainer::GetLast;
    static void InitNewStage(JSONModel_FileHistoryItem& entry);
};

struct JSONModel_AreaConfigItems : StageContainer<JSONModel_AreaConfigItems, JSONModel_AreaConfigItem> {
    static void InitNewStage(JSONModel_AreaConfigItem&) {}
};

struct JSONModel_AreaItemConfigItems : StageContainer<JSONModel_AreaItemConfigItems, JSONModel_AreaItemConfigItem> {
    static void InitNewStage(JSONModel_AreaItemConfigItem&) {}
};

struct JSONModel_AreaHistoryItems : StateStageContainer<JSONModel_AreaHistoryItems, JSONModel_AreaHistoryItem> {
    static void InitNewStage(JSONModel_AreaHistoryItem& entry);
};

struct JSONModel_AreaItemHistoryItems
    : StateStageContainer<JSONModel_AreaItemHistoryItems, JSONModel_AreaItemHistoryStage> {
    using StageContainer::GetLastStageID;
    using StageContainer::IsStageAvailable;

    void AddPropertyChange(int stageID, const QString& name, const QString& oldValue, const QString& newValue);
    // The new entry's state follows the current file's type; throws std::logic_error without a current file.
    static void InitNewStage(JSONModel_AreaItemHistoryStage& entry);
};
