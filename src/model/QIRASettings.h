// The local settings entities: the settings row, its first-synchronisation progress, the
// signed-in user's profile and the local state of each case file. No setter here notifies.
#pragma once

#include "model/BOBaseObject.h"

class TFOFileState;
class TFOSyncState;
class TFOUserData;

class TFOSettings : public TBOBaseObject {
    QIRA_CLASS(TFOSettings)
    QIRA_ID
    QIRA_PLAIN_PROPERTY(QString, PortalURL)
    QIRA_PLAIN_PROPERTY(QString, DefaultURL)
    QIRA_PLAIN_PROPERTY(QString, Company)
    QIRA_PLAIN_PROPERTY(QString, Username)
    QIRA_PROPERTY_AS(QString, Password, VOZAZO_Password, StorePlain)
    QIRA_PLAIN_PROPERTY(bool, IsUserAndPasswordCorrect)
    QIRA_PLAIN_PROPERTY(NString, UserID)
    QIRA_PLAIN_PROPERTY(NString, FullName)
    QIRA_PLAIN_PROPERTY(TDateTime, LastSync)
    QIRA_PLAIN_PROPERTY(NString, LastSyncLog)
    QIRA_PLAIN_PROPERTY(NInt, ApplyPriceMethod)
    QIRA_PLAIN_PROPERTY(NInt, CameraIndex)
    QIRA_LIST(TFOFileState, FileStates)
    QIRA_REFERENCE_AS(TFOSyncState, SyncState, SyncState, true, StorePlain)
    QIRA_REFERENCE_AS(TFOUserData, UserData, UserData, true, StorePlain)
    QIRA_PROPERTY_AS(bool, IsPicklistLibraryDownloadCompleted, IsPicklistLibraryDownloaded, StorePlain)
    QIRA_PLAIN_PROPERTY(QString, CurrentPicklistLibraryClass)
    QIRA_PLAIN_PROPERTY(bool, IsLODownloadCompleted)
    QIRA_PLAIN_PROPERTY(bool, IsAnchorDownloadCompleted)
    QIRA_PLAIN_PROPERTY(bool, UpdateLibraryRequested)
    QIRA_PLAIN_PROPERTY(bool, IsPortalVersionKnown)
    QIRA_PROPERTY_AS(QString, PortalLibraryVersion, LibraryVersion, StorePlain)
    QIRA_PLAIN_PROPERTY(NGuid, PortalOid)
    QIRA_PLAIN_PROPERTY(qint32, UsageCounter)
public:
    TFOSettings();
    // Resets the identity to the empty GUID.
    void ClearID() { SetID(QUuid()); }
};

class TFOSyncState : public TBOBaseObject {
    QIRA_CLASS(TFOSyncState)
    QIRA_ID
    // A clear of the device for another account was begun and is not finished yet.
    QIRA_PLAIN_PROPERTY(NBool, IsDeviceClearBegun)
    QIRA_PLAIN_PROPERTY(NBool, IsUserLoaded)
    QIRA_PLAIN_PROPERTY(bool, IsClassMappingsLoaded)
    QIRA_PLAIN_PROPERTY(bool, IsValueListsDownloaded)
    QIRA_PLAIN_PROPERTY(bool, IsProgramsDownloaded)
    QIRA_PLAIN_PROPERTY(bool, IsAreaItemsDownloaded)
    QIRA_PLAIN_PROPERTY(bool, IsFilesDownloaded)
    QIRA_PLAIN_PROPERTY(bool, IsPhotosDownloaded)
    QIRA_PLAIN_PROPERTY(NBool, IsLogosDownloaded)
    QIRA_PLAIN_PROPERTY(bool, IsFirstSyncDone)
    QIRA_PLAIN_PROPERTY(bool, IsUpdateInProgress)
    QIRA_PLAIN_PROPERTY(QString, LastAreaItemClassIdentifier)
    // The upload activity records the service is still owed, as JSON text kept by the synchronisation.
    QIRA_PLAIN_PROPERTY(NString, PendingUploadActivities)
    // The records kept before they knew their user have been given the user the store named then,
    // once: whoever signs in later never takes them.
    QIRA_PLAIN_PROPERTY(NBool, AreOwnersSettled)
};

class TFOUserData : public TBOBaseObject {
    QIRA_CLASS(TFOUserData)
    QIRA_ID
    QIRA_PLAIN_PROPERTY(QString, FullName)
    QIRA_PLAIN_PROPERTY(QString, address)
    QIRA_PLAIN_PROPERTY(QString, zip)
    QIRA_PLAIN_PROPERTY(QString, email)
    QIRA_PLAIN_PROPERTY(QString, phone1)
    QIRA_PLAIN_PROPERTY(QString, phone2)
    QIRA_PLAIN_PROPERTY(QString, fax)
    QIRA_PLAIN_PROPERTY(QString, organization)
    QIRA_PLAIN_PROPERTY(QString, city)
    QIRA_PLAIN_PROPERTY(QString, state)
    QIRA_PLAIN_PROPERTY(QString, organizationID)
    QIRA_PLAIN_PROPERTY(QString, role)
    QIRA_PLAIN_PROPERTY(QString, appContainer)
    QIRA_PLAIN_PROPERTY(NString, externalSystemUserID)
    QIRA_PLAIN_PROPERTY(NString, externalSystemUserPWD)
    QIRA_PLAIN_PROPERTY(NBool, isExternalSystemUserIDUpdated)
};

class TFOFileState : public TBOBaseObject {
    QIRA_CLASS(TFOFileState)
    QIRA_ID
    QIRA_PLAIN_PROPERTY(NGuid, FileOid)
    QIRA_PLAIN_PROPERTY(bool, MarkedAsDone)
    QIRA_PLAIN_PROPERTY(NBool, IsNewAndLocal)
    QIRA_PLAIN_PROPERTY(NBool, IsModified)
    QIRA_PLAIN_PROPERTY(NString, InstallationCheckListState)
};
