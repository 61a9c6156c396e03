/*
 * Describes the case-file entities to the type system and computes the few values that are derived
 * from their fields instead of being stored. A description is built once, on the first call of
 * StaticClassInfo(), from rows that pair a stored name with a field and its setter. Relations are
 * tied together by text: a list names the reference on the other class that points back to its
 * owner, so both descriptions have to agree. Derived values are registered as computed members
 * without a setter, and they are worked out from the current fields at each call.
 */
#include "model/Entities.h"

using namespace Qt::StringLiterals;

const rtti::ClassInfo& TIBF_File::StaticClassInfo()
{
    using C = TIBF_File;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_File"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_File_ID"_s)
        .Property(u"FileType"_s, &C::FFileType, &C::SetFileType)
        .List(u"Areas"_s, &C::FAreas).MappedBy(u"_File"_s)
        .Property(u"Attachments"_s, &C::FAttachments, &C::SetAttachments)
        .List(u"Utilities"_s, &C::FUtilities).MappedBy(u"_File"_s)
        .Property(u"TransformationGroups"_s, &C::FTransformationGroups, &C::SetTransformationGroups)
        .List(u"VisibleToUsers"_s, &C::FVisibleToUsers).MappedBy(u"FileBacklink"_s).FieldAttributes({attr::NoSync()})
        .Property(u"Locked"_s, &C::FLocked, &C::SetLocked)
        .Reference(u"Building"_s, &C::FBuilding, &C::SetBuilding).Join(u"IBF_File_Building_ID"_s)
            .FieldAttributes({attr::NoSync()})
        .List(u"Operating_Schedules"_s, &C::FOperating_Schedules).MappedBy(u"_File"_s)
        .Property(u"FileMeasures"_s, &C::FFileMeasures, &C::SetFileMeasures)
        .Property(u"IsArchived"_s, &C::FIsArchived, &C::SetIsArchived)
        .Property(u"FileID"_s, &C::FFileID, &C::SetFileID)
        .Property(u"FileProposals"_s, &C::FFileProposals, &C::SetFileProposals)
        .Property(u"GoogleAddress"_s, &C::FGoogleAddress, &C::SetGoogleAddress)
        .List(u"AssignedToUsers"_s, &C::FAssignedToUsers).MappedBy(u"FileBacklink"_s).FieldAttributes({attr::NoSync()})
        .Property(u"Default_Operating_Schedule"_s, &C::FDefault_Operating_Schedule, &C::SetDefault_Operating_Schedule)
        .List(u"ToDo"_s, &C::FToDo).MappedBy(u"Backlink"_s)
        .Property(u"LastModifiedDate"_s, &C::FLastModifiedDate, &C::SetLastModifiedDate).Attributes({attr::NoHash()})
        .Property(u"FileTypeIndex"_s, &C::FFileTypeIndex, &C::SetFileTypeIndex)
        .Reference(u"_Program"_s, &C::FProgram, &C::Set_Program).FieldName(u"FProgram"_s).Join(u"IBF_File_Program_ID"_s)
            .FieldAttributes({attr::OidOnly()})
        .Property(u"SelectedPrograms"_s, &C::FSelectedPrograms, &C::SetSelectedPrograms)
        .Reference(u"BuildingInfo"_s, &C::FBuildingInfo, &C::SetBuildingInfo).Join(u"IBF_File_BuildingInfo_ID"_s)
        .Property(u"FileState"_s, &C::FFileState, &C::SetFileState)
        .Reference(u"ClientInfo"_s, &C::FClientInfo, &C::SetClientInfo).Join(u"IBF_File_ClientInfo_ID"_s)
        .Property(u"ProposalResults"_s, &C::FProposalResults, &C::SetProposalResults)
        .Property(u"AreaItemNotes"_s, &C::FAreaItemNotes, &C::SetAreaItemNotes)
        .Property(u"FileNotes"_s, &C::FFileNotes, &C::SetFileNotes)
        .Property(u"AreaNotes"_s, &C::FAreaNotes, &C::SetAreaNotes)
        .Property(u"FileDrawings"_s, &C::FFileDrawings, &C::SetFileDrawings)
        .Property(u"Default_Operating_ScheduleInPeak"_s, &C::FDefault_Operating_ScheduleInPeak,
                  &C::SetDefault_Operating_ScheduleInPeak)
        .Property(u"SignableDocuments"_s, &C::FSignableDocuments, &C::SetSignableDocuments)
        .Property(u"SelectedFundingSources"_s, &C::FSelectedFundingSources, &C::SetSelectedFundingSources)
        .Property(u"History"_s, &C::FHistory, &C::SetHistory).Attributes({attr::NoHash()})
        .Property(u"Configuration"_s, &C::FConfiguration, &C::SetConfiguration).Attributes({attr::NoHash()})
        .Computed(u"FullFileID"_s, &C::FullFileID)
        .Build());
    return info;
}

QString TIBF_File::FullFileID() const
{
    // Short codes by kind; the kinds without transformations have none.
    static const char* const codes[] = {"SA", "CSA", "PL", "CPL", "APL", "IN", "CIN", "VE"};
    // The numeric value of the kind is the index into the codes, so their order must follow the
    // enumeration: 0 gives "SA" and 7 gives "VE". The conversion to an unsigned type turns a
    // negative value into a huge one, so the single comparison catches both ends of the range and
    // leaves the code empty.
    const auto kind = size_t(FFileType);
    const QString code = kind < std::size(codes) ? QString::fromLatin1(codes[kind]) : QString();
    // The stored index counts from 0 and the shown number from 1; a missing index counts as 0.
    // FileID "1234", kind 1 and index 2 give "1234/CSA-3", and a kind without a code gives
    // "1234/-3". The index is widened to 64 bits before 1 is added, so the largest 32-bit index
    // does not overflow.
    return FFileID + u'/' + code + u'-' + QString::number(qint64(FFileTypeIndex.GetValueOrDefault()) + 1);
}

QString TIBF_File::GetRealPowerDensities() const
{
    return u"[]"_s;
}

// Unlike TIBF_BuildingInfo, which registers a slot family with one call, this class registers its
// slots one by one, because other members stand between them. The numbers count from 1, and each
// of the families I, B, F and S100_ has ten rows, 1 to 10. Enlarging a family in the header
// therefore also needs new rows here, or the added slots stay out of the description. FTags is
// registered as a bare field because it has no setter to name.
const rtti::ClassInfo& TIBF_Area::StaticClassInfo()
{
    using C = TIBF_Area;
    // Members follow the stored field order, which interleaves the slot families. The properties
    // shown in the detail view are the area variables of the expression engine.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_Area"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_Area_ID"_s)
        .Property(u"OverrideEnergyReduction"_s, &C::FOverrideEnergyReduction, &C::SetOverrideEnergyReduction)
        .Property(u"AreaStatus"_s, &C::FAreaStatus, &C::SetAreaStatus)
        .Property(u"AreaCount"_s, &C::FAreaCount, &C::SetAreaCount).Attributes({attr::Detail(true)})
        .Reference(u"_File"_s, &C::FFile, &C::Set_File).FieldName(u"FFile"_s).Join(u"IBF_Area_File_ID"_s)
        .Property(u"Default_Operating_Schedule"_s, &C::FDefault_Operating_Schedule, &C::SetDefault_Operating_Schedule).Attributes({attr::Detail(true)})
        .List(u"AreaItems"_s, &C::FAreaItems).MappedBy(u"Area"_s)
        .Property(u"Description"_s, &C::FDescription, &C::SetDescription).Attributes({attr::Detail(true)})
        .Property(u"LastModifiedDate"_s, &C::FLastModifiedDate, &C::SetLastModifiedDate).Attributes({attr::NoHash()})
        .Property(u"Width"_s, &C::FWidth, &C::SetWidth).Attributes({attr::Detail(true)})
        .Property(u"ProposedPowerDensity"_s, &C::FProposedPowerDensity, &C::SetProposedPowerDensity)
        .Field(u"FTags"_s, &C::FTags)
        .Property(u"Location"_s, &C::FLocation, &C::SetLocation).Attributes({attr::Detail(true)})
        .Property(u"Height"_s, &C::FHeight, &C::SetHeight).Attributes({attr::Detail(true)})
        .Property(u"Name"_s, &C::FName, &C::SetName).Attributes({attr::Detail(true)})
        .Property(u"AreaType"_s, &C::FAreaType, &C::SetAreaType).Attributes({attr::Detail(true)})
        .Property(u"Depth"_s, &C::FDepth, &C::SetDepth).Attributes({attr::Detail(true)})
        .Property(u"CompareID"_s, &C::FCompareID, &C::SetCompareID)
        .Property(u"ExistingWatts"_s, &C::FExistingWatts, &C::SetExistingWatts).Attributes({attr::Detail(true)})
        .Property(u"AreaNotes"_s, &C::FAreaNotes, &C::SetAreaNotes)
        .FamilyMember(u"I"_s, 5, &C::FI, &C::SetI)
        .FamilyMember(u"B"_s, 1, &C::FB, &C::SetB)
        .FamilyMember(u"B"_s, 6, &C::FB, &C::SetB)
        .FamilyMember(u"F"_s, 2, &C::FF, &C::SetF)
        .Property(u"S8000_1"_s, &C::FS8000_1, &C::SetS8000_1)
        .FamilyMember(u"B"_s, 7, &C::FB, &C::SetB)
        .FamilyMember(u"F"_s, 3, &C::FF, &C::SetF)
        .FamilyMember(u"B"_s, 4, &C::FB, &C::SetB)
        .FamilyMember(u"B"_s, 5, &C::FB, &C::SetB)
        .FamilyMember(u"F"_s, 1, &C::FF, &C::SetF)
        .FamilyMember(u"F"_s, 6, &C::FF, &C::SetF)
        .FamilyMember(u"F"_s, 7, &C::FF, &C::SetF)
        .FamilyMember(u"F"_s, 4, &C::FF, &C::SetF)
        .FamilyMember(u"F"_s, 5, &C::FF, &C::SetF)
        .FamilyMember(u"S100_"_s, 8, &C::FS100_, &C::SetS100_)
        .FamilyMember(u"S100_"_s, 9, &C::FS100_, &C::SetS100_)
        .FamilyMember(u"S100_"_s, 10, &C::FS100_, &C::SetS100_)
        .Property(u"SUnlimited_1"_s, &C::FSUnlimited_1, &C::SetSUnlimited_1)
        .FamilyMember(u"S100_"_s, 2, &C::FS100_, &C::SetS100_)
        .FamilyMember(u"S100_"_s, 3, &C::FS100_, &C::SetS100_)
        .FamilyMember(u"S100_"_s, 1, &C::FS100_, &C::SetS100_)
        .FamilyMember(u"I"_s, 8, &C::FI, &C::SetI)
        .FamilyMember(u"S100_"_s, 6, &C::FS100_, &C::SetS100_)
        .FamilyMember(u"I"_s, 9, &C::FI, &C::SetI)
        .FamilyMember(u"S100_"_s, 7, &C::FS100_, &C::SetS100_)
        .FamilyMember(u"I"_s, 10, &C::FI, &C::SetI)
        .FamilyMember(u"S100_"_s, 4, &C::FS100_, &C::SetS100_)
        .FamilyMember(u"S100_"_s, 5, &C::FS100_, &C::SetS100_)
        .FamilyMember(u"B"_s, 8, &C::FB, &C::SetB)
        .FamilyMember(u"B"_s, 9, &C::FB, &C::SetB)
        .FamilyMember(u"I"_s, 2, &C::FI, &C::SetI)
        .FamilyMember(u"B"_s, 10, &C::FB, &C::SetB)
        .FamilyMember(u"I"_s, 3, &C::FI, &C::SetI)
        .FamilyMember(u"I"_s, 1, &C::FI, &C::SetI)
        .FamilyMember(u"F"_s, 8, &C::FF, &C::SetF)
        .FamilyMember(u"I"_s, 6, &C::FI, &C::SetI)
        .FamilyMember(u"F"_s, 9, &C::FF, &C::SetF)
        .FamilyMember(u"B"_s, 2, &C::FB, &C::SetB)
        .FamilyMember(u"I"_s, 7, &C::FI, &C::SetI)
        .FamilyMember(u"F"_s, 10, &C::FF, &C::SetF)
        .FamilyMember(u"B"_s, 3, &C::FB, &C::SetB)
        .FamilyMember(u"I"_s, 4, &C::FI, &C::SetI)
        .Property(u"History"_s, &C::FHistory, &C::SetHistory).Attributes({attr::NoHash()})
        .Property(u"Configuration"_s, &C::FConfiguration, &C::SetConfiguration).Attributes({attr::NoHash()})
        .Computed(u"SquareFeet"_s, &C::SquareFeet).Attributes({attr::Detail(true)})
        .Build());
    return info;
}

NDouble TIBF_Area::SquareFeet() const
{
    // A missing side makes the area unknown, which differs from 0: an empty result says that
    // nothing was entered, while an entered width of 0 gives 0. The test also has to come before
    // the two Value() calls below.
    if (!FWidth.HasValue() || !FDepth.HasValue())
        return {};
    // A width of 12 and a depth of 10 give 120. Height plays no part, and no unit is converted.
    return FWidth.Value() * FDepth.Value();
}

const rtti::ClassInfo& TIBF_ControlAreaItem::StaticClassInfo()
{
    using C = TIBF_ControlAreaItem;
    // Only Control is registered as a reference with a join column. AreaItemLinkID is an ordinary
    // property holding an identifier, so this description gives no relation to follow from it;
    // code that needs the linked item has to look it up by that identifier.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_ControlAreaItem"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_ControlAreaItem_ID"_s)
        .Property(u"ControlledCount"_s, &C::FControlledCount, &C::SetControlledCount)
        .Reference(u"Control"_s, &C::FControl, &C::SetControl).Join(u"IBF_ControlAreaItem_Control_ID"_s)
        .Property(u"AreaItemLinkID"_s, &C::FAreaItemLinkID, &C::SetAreaItemLinkID)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_Building::StaticClassInfo()
{
    using C = TIBF_Building;
    // Files is the other side of the Building reference in TIBF_File and is mapped by that name.
    // The cascades are spelled out: saving, updating and merging a building extend to its files,
    // and deletion is not among the named operations. Keep that in mind before widening the set,
    // since a file is an entity with its own areas and lists.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_Building"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_Building_ID"_s)
        .Property(u"Longitude"_s, &C::FLongitude, &C::SetLongitude)
        .Property(u"Latitude"_s, &C::FLatitude, &C::SetLatitude)
        .Property(u"GoogleAddress"_s, &C::FGoogleAddress, &C::SetGoogleAddress)
        .List(u"Files"_s, &C::FFiles).MappedBy(u"Building"_s).Cascades(rtti::CascadeSaveUpdate | rtti::CascadeMerge)
        .Build());
    return info;
}

const rtti::ClassInfo& TIBF_Project::StaticClassInfo()
{
    using C = TIBF_Project;
    // FullProjectID has a row of its own next to the stored ProjectID, so code that works through
    // the description can read it by name like a property, but has no setter for it.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TIBF_Project"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, u"IBF_Project_ID"_s)
        .Property(u"ProjectID"_s, &C::FProjectID, &C::SetProjectID)
        .Property(u"Description"_s, &C::FDescription, &C::SetDescription)
        .Property(u"Name"_s, &C::FName, &C::SetName)
        .Computed(u"FullProjectID"_s, &C::FullProjectID)
        .Build());
    return info;
}

QString TIBF_Project::FullProjectID() const
{
    // "77" gives "77/PR". The suffix is added even to an empty ProjectID, which gives "/PR".
    return FProjectID + u"/PR"_s;
}
