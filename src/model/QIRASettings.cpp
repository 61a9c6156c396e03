/*
 * Describes the locally stored settings entities to the run-time type system and gives new
 * settings their starting camera index. TFOSettings is the top of the group: it refers to one
 * TFOSyncState and one TFOUserData and lists the TFOFileState objects. All four classes carry the
 * stand-alone persistence attribute. Each description is a static local, built on the first
 * request and shared afterwards. Calls such as Join, FieldName, Attributes and Secret refine the
 * entry directly before them, so the order within a chain carries meaning.
 */
#include "model/Entities.h"

using namespace Qt::StringLiterals;

namespace {
// One helper keeps the four class descriptions on the same attribute; each call makes a separate
// attribute object, so none is shared between classes.
rtti::AttributePtr StandAlone() { return attr::Make<StandAlonePersistenceAttribute>(); }
}

TFOSettings::TFOSettings()
{
    // Writes the field directly, without the setter, so that a new settings object starts at index
    // 0 and not at whatever an NInt holds by default.
    FCameraIndex = 0;
}

// The backing field is normally F plus the property name, but three entries differ and state their
// field name: Password uses FVOZAZO_Password, IsPicklistLibraryDownloadCompleted uses
// FIsPicklistLibraryDownloaded, and PortalLibraryVersion uses FLibraryVersion. Dropping FieldName
// there would leave the description without the real name. The id column, QIRASettings_ID, does
// not follow the class name either, so do not derive it from TFOSettings.
const rtti::ClassInfo& TFOSettings::StaticClassInfo()
{
    using C = TFOSettings;
    // The join columns are names of their own: SyncState joins by IBF_SyncState_ID, while the id
    // of the TFOSyncState it points to is FOSyncState_ID. The file states are the one association
    // marked eager; the two references are not.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TFOSettings"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .ClassAttributes({StandAlone()})
        .Id(&C::FID, u"QIRASettings_ID"_s)
        .Property(u"PortalURL"_s, &C::FPortalURL, &C::SetPortalURL)
        .Property(u"DefaultURL"_s, &C::FDefaultURL, &C::SetDefaultURL)
        .Property(u"Company"_s, &C::FCompany, &C::SetCompany)
        .Property(u"Username"_s, &C::FUsername, &C::SetUsername)
        .Property(u"Password"_s, &C::FVOZAZO_Password, &C::SetPassword).FieldName(u"FVOZAZO_Password"_s)
            .Attributes({attr::Make<PasswordAttribute>()}).Secret()
        .Property(u"IsUserAndPasswordCorrect"_s, &C::FIsUserAndPasswordCorrect, &C::SetIsUserAndPasswordCorrect)
        .Property(u"UserID"_s, &C::FUserID, &C::SetUserID)
        .Property(u"FullName"_s, &C::FFullName, &C::SetFullName)
        .Property(u"LastSync"_s, &C::FLastSync, &C::SetLastSync)
        .Property(u"LastSyncLog"_s, &C::FLastSyncLog, &C::SetLastSyncLog)
        .Property(u"ApplyPriceMethod"_s, &C::FApplyPriceMethod, &C::SetApplyPriceMethod)
        .Property(u"CameraIndex"_s, &C::FCameraIndex, &C::SetCameraIndex)
        .List(u"FileStates"_s, &C::FFileStates).Join(u"LIST_FO_FileState_States_ID"_s).Eager()
        .Reference(u"SyncState"_s, &C::FSyncState, &C::SetSyncState).Join(u"IBF_SyncState_ID"_s)
        .Reference(u"UserData"_s, &C::FUserData, &C::SetUserData).Join(u"IBF_UserData_ID"_s)
        .Property(u"IsPicklistLibraryDownloadCompleted"_s, &C::FIsPicklistLibraryDownloaded,
                  &C::SetIsPicklistLibraryDownloadCompleted).FieldName(u"FIsPicklistLibraryDownloaded"_s)
        .Property(u"CurrentPicklistLibraryClass"_s, &C::FCurrentPicklistLibraryClass, &C::SetCurrentPicklistLibraryClass)
        .Property(u"IsLODownloadCompleted"_s, &C::FIsLODownloadCompleted, &C::SetIsLODownloadCompleted)
        .Property(u"IsAnchorDownloadCompleted"_s, &C::FIsAnchorDownloadCompleted, &C::SetIsAnchorDownloadCompleted)
        .Property(u"UpdateLibraryRequested"_s, &C::FUpdateLibraryRequested, &C::SetUpdateLibraryRequested)
        .Property(u"IsPortalVersionKnown"_s, &C::FIsPortalVersionKnown, &C::SetIsPortalVersionKnown)
        .Property(u"PortalLibraryVersion"_s, &C::FLibraryVersion, &C::SetPortalLibraryVersion).FieldName(u"FLibraryVersion"_s)
        .Property(u"PortalOid"_s, &C::FPortalOid, &C::SetPortalOid)
        .Property(u"UsageCounter"_s, &C::FUsageCounter, &C::SetUsageCounter)
        .Build());
    return info;
}

// Each stage of the first synchronisation has a separate stored flag, and the description derives
// none from another. Code that finishes or resets a stage therefore has to set every flag
// concerned, IsFirstSyncDone included.
const rtti::ClassInfo& TFOSyncState::StaticClassInfo()
{
    using C = TFOSyncState;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TFOSyncState"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .ClassAttributes({StandAlone()})
        .Id(&C::FID, u"FOSyncState_ID"_s)
        .Property(u"IsDeviceClearBegun"_s, &C::FIsDeviceClearBegun, &C::SetIsDeviceClearBegun)
        .Property(u"IsUserLoaded"_s, &C::FIsUserLoaded, &C::SetIsUserLoaded)
        .Property(u"IsClassMappingsLoaded"_s, &C::FIsClassMappingsLoaded, &C::SetIsClassMappingsLoaded)
        .Property(u"IsValueListsDownloaded"_s, &C::FIsValueListsDownloaded, &C::SetIsValueListsDownloaded)
        .Property(u"IsProgramsDownloaded"_s, &C::FIsProgramsDownloaded, &C::SetIsProgramsDownloaded)
        .Property(u"IsAreaItemsDownloaded"_s, &C::FIsAreaItemsDownloaded, &C::SetIsAreaItemsDownloaded)
        .Property(u"IsFilesDownloaded"_s, &C::FIsFilesDownloaded, &C::SetIsFilesDownloaded)
        .Property(u"IsPhotosDownloaded"_s, &C::FIsPhotosDownloaded, &C::SetIsPhotosDownloaded)
        .Property(u"IsLogosDownloaded"_s, &C::FIsLogosDownloaded, &C::SetIsLogosDownloaded)
        .Property(u"IsFirstSyncDone"_s, &C::FIsFirstSyncDone, &C::SetIsFirstSyncDone)
        .Property(u"IsUpdateInProgress"_s, &C::FIsUpdateInProgress, &C::SetIsUpdateInProgress)
        .Property(u"LastAreaItemClassIdentifier"_s, &C::FLastAreaItemClassIdentifier, &C::SetLastAreaItemClassIdentifier)
        .Property(u"PendingUploadActivities"_s, &C::FPendingUploadActivities, &C::SetPendingUploadActivities)
        .Property(u"AreOwnersSettled"_s, &C::FAreOwnersSettled, &C::SetAreOwnersSettled)
        .Build());
    return info;
}

// Apart from FullName, the property names begin with a small letter, and the field and setter
// names keep it, as in Faddress and Setaddress. The password attribute and Secret() belong to
// externalSystemUserPWD, the entry above them; a property inserted between would take over both
// marks. FullName is also a property of TFOSettings, and the two are separate stored values, so
// changing one leaves the other as it was.
const rtti::ClassInfo& TFOUserData::StaticClassInfo()
{
    using C = TFOUserData;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TFOUserData"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .ClassAttributes({StandAlone()})
        .Id(&C::FID, u"FOUserData_ID"_s)
        .Property(u"FullName"_s, &C::FFullName, &C::SetFullName)
        .Property(u"address"_s, &C::Faddress, &C::Setaddress)
        .Property(u"zip"_s, &C::Fzip, &C::Setzip)
        .Property(u"email"_s, &C::Femail, &C::Setemail)
        .Property(u"phone1"_s, &C::Fphone1, &C::Setphone1)
        .Property(u"phone2"_s, &C::Fphone2, &C::Setphone2)
        .Property(u"fax"_s, &C::Ffax, &C::Setfax)
        .Property(u"organization"_s, &C::Forganization, &C::Setorganization)
        .Property(u"city"_s, &C::Fcity, &C::Setcity)
        .Property(u"state"_s, &C::Fstate, &C::Setstate)
        .Property(u"organizationID"_s, &C::ForganizationID, &C::SetorganizationID)
        .Property(u"role"_s, &C::Frole, &C::Setrole)
        .Property(u"appContainer"_s, &C::FappContainer, &C::SetappContainer)
        .Property(u"externalSystemUserID"_s, &C::FexternalSystemUserID, &C::SetexternalSystemUserID)
        .Property(u"externalSystemUserPWD"_s, &C::FexternalSystemUserPWD, &C::SetexternalSystemUserPWD)
            .Attributes({attr::Make<PasswordAttribute>()}).Secret()
        .Property(u"isExternalSystemUserIDUpdated"_s, &C::FisExternalSystemUserIDUpdated, &C::SetisExternalSystemUserIDUpdated)
        .Build());
    return info;
}

// FileOid holds the case file's GUID as a plain value and not as a reference, so the state is
// matched to its file by comparing ids, and loading one does not bring in the other.
const rtti::ClassInfo& TFOFileState::StaticClassInfo()
{
    using C = TFOFileState;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TFOFileState"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .ClassAttributes({StandAlone()})
        .Id(&C::FID, u"FOFileState_ID"_s)
        .Property(u"FileOid"_s, &C::FFileOid, &C::SetFileOid)
        .Property(u"MarkedAsDone"_s, &C::FMarkedAsDone, &C::SetMarkedAsDone)
        .Property(u"IsNewAndLocal"_s, &C::FIsNewAndLocal, &C::SetIsNewAndLocal)
        .Property(u"IsModified"_s, &C::FIsModified, &C::SetIsModified)
        .Property(u"InstallationCheckListState"_s, &C::FInstallationCheckListState, &C::SetInstallationCheckListState)
        .Build());
    return info;
}
