/*
 * Describes users, organizations and their helper records to the metadata layer, one static
 * description per class, built on first use. Links between classes appear in three forms: a
 * reference with its own Join name, a list with a Join name, and a list that is MappedBy a
 * reference on the element's side. The other side is named by text or by member pointer, and only
 * the base's StaticClassInfo is called, so classes that point at each other do not call each other
 * while being built. No chain here names a cascade, so whether the object cloner treats a link as
 * owned is decided by the builder.
 */
#include "model/Entities.h"

using namespace Qt::StringLiterals;

// Declares nothing but the identity; TIBF_UserExtension builds on it and adds the lists and the
// sync state.
const rtti::ClassInfo& TIQF_UserExtension::StaticClassInfo()
{
    using C = TIQF_UserExtension;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIQF_UserExtension"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IQF_UserExtension_ID"_s)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_UserExtension::StaticClassInfo()
{
    using C = TIBF_UserExtension;
    // There is no Id call because the identity comes from TIQF_UserExtension. FieldAttributes
    // belongs to the member before it: UsageRecords, SyncUserState and UserRequests carry NoSync,
    // while TransferFiles does not. A member added in the middle of the chain must not separate
    // another from its Join, MappedBy or FieldAttributes.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_UserExtension"_s, &TIQF_UserExtension::StaticClassInfo())
        .Entity()
        .ClassAttributes({attr::Make<AnchorAttribute>()})
        .List(u"UsageRecords"_s, &C::FUsageRecords).MappedBy(u"Backlink"_s).FieldAttributes({attr::NoSync()})
        .Reference(u"SyncUserState"_s, &C::FSyncUserState, &C::SetSyncUserState)
            .Join(u"IBF_UserExtension_SyncUserState_ID"_s).FieldAttributes({attr::NoSync()})
        .List(u"TransferFiles"_s, &C::FTransferFiles).Join(u"LIST_IBF_UserExtension_TransferFiles_ID"_s)
        .List(u"UserRequests"_s, &C::FUserRequests).FieldAttributes({attr::NoSync()})
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_UserRequest::StaticClassInfo()
{
    using C = TIBF_UserRequest;
    // SenderID and FileID are plain properties, not references. The object cloner therefore copies
    // them as values and does not redirect them to a copy, as it does for a reference to an object
    // being copied.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_UserRequest"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_UserRequest_ID"_s)
        .Property(u"IsDeclined"_s, &C::FIsDeclined, &C::SetIsDeclined)
        .Property(u"Comment"_s, &C::FComment, &C::SetComment)
        .Property(u"SenderID"_s, &C::FSenderID, &C::SetSenderID)
        .Property(u"FileID"_s, &C::FFileID, &C::SetFileID)
        .Property(u"OriginalProgramTitle"_s, &C::FOriginalProgramTitle, &C::SetOriginalProgramTitle)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_TimeRecord::StaticClassInfo()
{
    using C = TIBF_TimeRecord;
    // Backlink is the name that UsageRecords in TIBF_UserExtension gives in MappedBy. That name is
    // matched as text, so the compiler will not notice if only one of the two places is renamed.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_TimeRecord"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_TimeRecord_ID"_s)
        .Property(u"SyncDate"_s, &C::FSyncDate, &C::SetSyncDate)
        .Property(u"Source"_s, &C::FSource, &C::SetSource)
        .Property(u"UsageTime"_s, &C::FUsageTime, &C::SetUsageTime)
        .Reference(u"Backlink"_s, &C::FBacklink, &C::SetBacklink).Join(u"IBF_TimeRecord_Backlink_ID"_s)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_LibrarySyncUserState::StaticClassInfo()
{
    using C = TIBF_LibrarySyncUserState;
    // The Join name of a list starts with LIST_, followed by class, member and ID, as for
    // TransferFiles above; a reference uses the same pattern without the prefix.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_LibrarySyncUserState"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_LibrarySyncUserState_ID"_s)
        .List(u"ClassStates"_s, &C::FClassStates).Join(u"LIST_IBF_LibrarySyncUserState_ClassStates_ID"_s)
        .Property(u"LastSyncDate"_s, &C::FLastSyncDate, &C::SetLastSyncDate)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_LibrarySyncClassState::StaticClassInfo()
{
    using C = TIBF_LibrarySyncClassState;
    // ClassName is an ordinary property holding the name of a class, separate from the class name
    // passed to the builder above.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_LibrarySyncClassState"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_LibrarySyncClassState_ID"_s)
        .Property(u"State"_s, &C::FState, &C::SetState)
        .Property(u"ClassName"_s, &C::FClassName, &C::SetClassName)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_UserLinkAssignedToUsers::StaticClassInfo()
{
    using C = TIBF_UserLinkAssignedToUsers;
    // Only the reference to the file is declared here, with no property beside it.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_UserLinkAssignedToUsers"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_UserLinkAssignedToUsers_ID"_s)
        .Reference(u"FileBacklink"_s, &C::FFileBacklink, &C::SetFileBacklink)
            .Join(u"IBF_UserLinkAssignedToUsers_FileBacklink_ID"_s)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_UserLinkVisibleToUsers::StaticClassInfo()
{
    using C = TIBF_UserLinkVisibleToUsers;
    // Same shape as TIBF_UserLinkAssignedToUsers, but with its own identity and Join names. The
    // two share no base but TBOBaseObject, so a member added to one does not reach the other.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_UserLinkVisibleToUsers"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_UserLinkVisibleToUsers_ID"_s)
        .Reference(u"FileBacklink"_s, &C::FFileBacklink, &C::SetFileBacklink)
            .Join(u"IBF_UserLinkVisibleToUsers_FileBacklink_ID"_s)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_OrganizationStateStore::StaticClassInfo()
{
    using C = TIBF_OrganizationStateStore;
    // The link to the organization is one-way: TIQF_Organization declares no member that maps back
    // to this class, so the store is found from its own Organization reference, not by reading a
    // member of the organization.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_OrganizationStateStore"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_OrganizationStateStore_ID"_s)
        .Property(u"ProjectIDCounter"_s, &C::FProjectIDCounter, &C::SetProjectIDCounter)
        .Property(u"FileIDCounter"_s, &C::FFileIDCounter, &C::SetFileIDCounter)
        .Reference(u"Organization"_s, &C::FOrganization, &C::SetOrganization)
            .Join(u"IBF_OrganizationStateStore_Organization_ID"_s)
        .Property(u"IDPrefix"_s, &C::FIDPrefix, &C::SetIDPrefix)
        .Build());
    return info;
}

const rtti::ClassInfo& TIQF_OrganizationExtension::StaticClassInfo()
{
    using C = TIQF_OrganizationExtension;
    // The identity and OrganizationLink are declared once here and inherited by
    // TIBF_OrganizationExtensionForBuildings.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIQF_OrganizationExtension"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IQF_OrganizationExtension_ID"_s)
        .Reference(u"OrganizationLink"_s, &C::FOrganizationLink, &C::SetOrganizationLink)
            .Join(u"IQF_OrganizationExtension_OrganizationLink_ID"_s)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_OrganizationExtensionForBuildings::StaticClassInfo()
{
    using C = TIBF_OrganizationExtensionForBuildings;
    // Adds two properties to the base and declares no Id, since a second identity would compete
    // with the inherited one.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_OrganizationExtensionForBuildings"_s,
                                                                   &TIQF_OrganizationExtension::StaticClassInfo())
        .Entity()
        .Property(u"BusinessType"_s, &C::FBusinessType, &C::SetBusinessType)
        .Property(u"BusinessFunction"_s, &C::FBusinessFunction, &C::SetBusinessFunction)
        .Build());
    return info;
}

const rtti::ClassInfo& TIQF_Organization::StaticClassInfo()
{
    using C = TIQF_Organization;
    // OrganizationInformationItems has no Join of its own: MappedBy points to the Organization
    // reference of the item, which holds the link. IsSubOrganizationOf is a single reference with
    // a Join, and no list of sub-organizations is declared as its opposite side.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIQF_Organization"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IQF_Organization_ID"_s)
        .Property(u"NumberOfAllowableSubOrganizations"_s, &C::FNumberOfAllowableSubOrganizations,
                  &C::SetNumberOfAllowableSubOrganizations)
        .Property(u"AllowCreateOrganizations"_s, &C::FAllowCreateOrganizations, &C::SetAllowCreateOrganizations)
        .Property(u"Name"_s, &C::FName, &C::SetName)
        .Property(u"FedTaxID"_s, &C::FFedTaxID, &C::SetFedTaxID)
        .Property(u"Description"_s, &C::FDescription, &C::SetDescription)
        .List(u"OrganizationInformationItems"_s, &C::FOrganizationInformationItems).MappedBy(u"Organization"_s)
        .Reference(u"IsSubOrganizationOf"_s, &C::FIsSubOrganizationOf, &C::SetIsSubOrganizationOf)
            .Join(u"IQF_Organization_IsSubOrganizationOf_ID"_s)
        .Property(u"StateTaxID"_s, &C::FStateTaxID, &C::SetStateTaxID)
        .Build());
    return info;
}

const rtti::ClassInfo& TIQF_OrganizationInformationItem::StaticClassInfo()
{
    using C = TIQF_OrganizationInformationItem;
    // Organization is the side that carries the Join for OrganizationInformationItems. Its name
    // must stay equal to the text in that list's MappedBy.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIQF_OrganizationInformationItem"_s,
                                                                   &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IQF_OrganizationInformationItem_ID"_s)
        .Reference(u"Organization"_s, &C::FOrganization, &C::SetOrganization)
            .Join(u"IQF_OrganizationInformationItem_Organization_ID"_s)
        .Build());
    return info;
}

const rtti::ClassInfo& TIQF_ErrorLogEntry::StaticClassInfo()
{
    using C = TIQF_ErrorLogEntry;
    // Holds values only. With no reference or list, copying an entry takes nothing else along.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIQF_ErrorLogEntry"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IQF_ErrorLogEntry_ID"_s)
        .Property(u"Date"_s, &C::FDate, &C::SetDate)
        .Property(u"ErrorSummary"_s, &C::FErrorSummary, &C::SetErrorSummary)
        .Property(u"ErrorDetails"_s, &C::FErrorDetails, &C::SetErrorDetails)
        .Build());
    return info;
}
