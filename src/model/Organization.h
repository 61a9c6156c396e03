// The anchor of the stored case data, organisation and user entities, and the bookkeeping
// entities the application only stores and carries (user links, usage times, library sync states).
#pragma once

#include "model/BOBaseObject.h"
#include "model/Enumerations.h"

// The list and reference members below name these classes ahead of their definitions. Some refer
// to each other, as TIBF_UserExtension and TIBF_TimeRecord do, so no order of the definitions
// could replace these lines. TIBF_File is not defined in this header, so code that needs the
// complete type has to include its definition as well.
class TIBF_File;
class TIBF_LibrarySyncClassState;
class TIBF_LibrarySyncUserState;
class TIBF_TimeRecord;
class TIBF_UserRequest;
class TIQF_Organization;
class TIQF_OrganizationInformationItem;

// The identity is declared here, at the base; TIBF_UserExtension inherits it and declares none of
// its own.
class TIQF_UserExtension : public TBOBaseObject {
    QIRA_CLASS(TIQF_UserExtension)
    QIRA_ID
};

// The anchor: root of all stored case data; exactly one is stored.
class TIBF_UserExtension : public TIQF_UserExtension {
    QIRA_CLASS(TIBF_UserExtension)
    QIRA_LIST(TIBF_TimeRecord, UsageRecords)
    QIRA_REFERENCE_AS(TIBF_LibrarySyncUserState, SyncUserState, SyncUserState, true, StorePlain)
    QIRA_LIST(TIBF_File, TransferFiles)
    QIRA_LIST(TIBF_UserRequest, UserRequests)
};

// The sender and the file are held as text ids, not as object references, so a request leads to no
// TIBF_File by itself and the caller has to look the file up.
class TIBF_UserRequest : public TBOBaseObject {
    QIRA_CLASS(TIBF_UserRequest)
    QIRA_ID
    QIRA_PROPERTY(bool, IsDeclined)
    QIRA_PROPERTY(QString, Comment)
    QIRA_PROPERTY(QString, SenderID)
    QIRA_PROPERTY(QString, FileID)
    QIRA_PROPERTY(QString, OriginalProgramTitle)
};

// The properties are plain, the kind whose setters do not notify, so code that shows a record has
// to refresh itself after a change.
class TIBF_TimeRecord : public TBOBaseObject {
    QIRA_CLASS(TIBF_TimeRecord)
    QIRA_ID
    QIRA_PLAIN_PROPERTY(TDateTime, SyncDate)
    QIRA_PLAIN_PROPERTY(TEnumTimeRecordSource, Source)
    QIRA_PLAIN_PROPERTY(TDateTime, UsageTime)  // time of day
    QIRA_REFERENCE_AS(TIBF_UserExtension, Backlink, Backlink, false, StorePlain)
};

class TIBF_LibrarySyncUserState : public TBOBaseObject {
    QIRA_CLASS(TIBF_LibrarySyncUserState)
    QIRA_ID
    QIRA_LIST(TIBF_LibrarySyncClassState, ClassStates)
    QIRA_PLAIN_PROPERTY(TDateTime, LastSyncDate)
};

// The class is named by text, so renaming a class leaves the entries stored under its old name
// unmatched.
class TIBF_LibrarySyncClassState : public TBOBaseObject {
    QIRA_CLASS(TIBF_LibrarySyncClassState)
    QIRA_ID
    QIRA_PLAIN_PROPERTY(QString, State)
    QIRA_PLAIN_PROPERTY(QString, ClassName)
};

// It has the same shape as TIBF_UserLinkVisibleToUsers; the kind of link is told by the class and
// not by a field, so turning one kind into the other takes a new object.
class TIBF_UserLinkAssignedToUsers : public TBOBaseObject {
    QIRA_CLASS(TIBF_UserLinkAssignedToUsers)
    QIRA_ID
    QIRA_REFERENCE(TIBF_File, FileBacklink)
};

class TIBF_UserLinkVisibleToUsers : public TBOBaseObject {
    QIRA_CLASS(TIBF_UserLinkVisibleToUsers)
    QIRA_ID
    QIRA_REFERENCE(TIBF_File, FileBacklink)
};

// The organisation's id counters.
class TIBF_OrganizationStateStore : public TBOBaseObject {
    QIRA_CLASS(TIBF_OrganizationStateStore)
    QIRA_ID
    QIRA_PROPERTY(NInt, ProjectIDCounter)
    QIRA_PROPERTY(NInt, FileIDCounter)
    QIRA_REFERENCE(TIQF_Organization, Organization)
    QIRA_PROPERTY(QString, IDPrefix)
};

// The link runs from the extension to the organisation. TIQF_Organization declares no member for
// the way back, so finding an organisation's extension means searching the extensions.
class TIQF_OrganizationExtension : public TBOBaseObject {
    QIRA_CLASS(TIQF_OrganizationExtension)
    QIRA_ID
    QIRA_REFERENCE(TIQF_Organization, OrganizationLink)
};

class TIBF_OrganizationExtensionForBuildings : public TIQF_OrganizationExtension {
    QIRA_CLASS(TIBF_OrganizationExtensionForBuildings)
    QIRA_PLAIN_PROPERTY(QString, BusinessType)
    QIRA_PLAIN_PROPERTY(QString, BusinessFunction)
};

// IsSubOrganizationOf reads like a flag but refers to another organisation, the one above. There
// is no list downwards, so the sub-organisations of one are found by testing this reference on the
// others.
class TIQF_Organization : public TBOBaseObject {
    QIRA_CLASS(TIQF_Organization)
    QIRA_ID
    QIRA_PROPERTY(NInt, NumberOfAllowableSubOrganizations)
    QIRA_PROPERTY(bool, AllowCreateOrganizations)
    QIRA_PROPERTY(QString, Name)
    QIRA_PROPERTY(QString, FedTaxID)
    QIRA_PROPERTY(QString, Description)
    QIRA_LIST(TIQF_OrganizationInformationItem, OrganizationInformationItems)
    QIRA_REFERENCE(TIQF_Organization, IsSubOrganizationOf)
    QIRA_PROPERTY(QString, StateTaxID)
};

class TIQF_OrganizationInformationItem : public TBOBaseObject {
    QIRA_CLASS(TIQF_OrganizationInformationItem)
    QIRA_ID
    QIRA_REFERENCE(TIQF_Organization, Organization)
};

class TIQF_ErrorLogEntry : public TBOBaseObject {
    QIRA_CLASS(TIQF_ErrorLogEntry)
    QIRA_ID
    QIRA_PROPERTY(TDateTime, Date)
    QIRA_PROPERTY(QString, ErrorSummary)
    QIRA_PROPERTY(QString, ErrorDetails)
};
