// The entities at the top of a case file: the file, its areas, control links, building and project.
#pragma once

#include "model/BOBaseObject.h"
#include "model/Enumerations.h"

// Declarations are enough for the references and lists below and keep the headers of these classes
// out of this one. TIBF_File and TIBF_Area name each other, so at least one of them has to be
// declared ahead of its definition.
class TIBF_Area;
class TIBF_AreaItem;
class TIBF_BuildingInfo;
class TIBF_ClientInfo;
class TIBF_OperatingSchedule;
class TIBF_Program;
class TIBF_ToDo;
class TIBF_UserLinkAssignedToUsers;
class TIBF_UserLinkVisibleToUsers;
class TIBF_Utility;
class TIBF_Building;

// The root of a case: areas, utilities, schedules and to-do entries hang on it as lists.
// BuildingInfo and ClientInfo are declared as owned references, whereas Building and _Program are
// plain ones to objects that the file does not own. Members of type NString, NInt or NDouble can
// be without a value, which is distinct from an empty text or 0.
class TIBF_File : public TBOBaseObject {
    // A property macro yields a field with the prefix F and a setter with the prefix Set, and
    // StaticClassInfo() refers to both by these names. A member added here therefore also needs a
    // row there before the type system knows it.
    QIRA_CLASS(TIBF_File)
    QIRA_ID
    QIRA_PROPERTY(TEnumFileType, FileType)
    QIRA_LIST(TIBF_Area, Areas)
    QIRA_PROPERTY(QString, Attachments)
    QIRA_LIST(TIBF_Utility, Utilities)
    QIRA_PROPERTY(QString, TransformationGroups)
    QIRA_LIST(TIBF_UserLinkVisibleToUsers, VisibleToUsers)
    QIRA_PROPERTY(bool, Locked)
    QIRA_REFERENCE(TIBF_Building, Building)
    QIRA_LIST(TIBF_OperatingSchedule, Operating_Schedules)
    QIRA_PROPERTY(NString, FileMeasures)
    QIRA_PROPERTY(bool, IsArchived)
    QIRA_PROPERTY(QString, FileID)
    QIRA_PROPERTY(NString, FileProposals)
    QIRA_PROPERTY(QString, GoogleAddress)
    QIRA_LIST(TIBF_UserLinkAssignedToUsers, AssignedToUsers)
    QIRA_PROPERTY(NDouble, Default_Operating_Schedule)
    QIRA_LIST(TIBF_ToDo, ToDo)
    QIRA_PLAIN_PROPERTY(TDateTime, LastModifiedDate)
    QIRA_PROPERTY(NInt, FileTypeIndex)
    QIRA_REFERENCE_AS(TIBF_Program, _Program, Program, false, Assign)
    QIRA_PROPERTY(NString, SelectedPrograms)
    QIRA_OWNED_REFERENCE(TIBF_BuildingInfo, BuildingInfo)
    QIRA_PROPERTY(TEnumFileState, FileState)
    QIRA_OWNED_REFERENCE(TIBF_ClientInfo, ClientInfo)
    QIRA_PROPERTY(NString, ProposalResults)
    QIRA_PROPERTY(NString, AreaItemNotes)
    QIRA_PROPERTY(NString, FileNotes)
    QIRA_PROPERTY(NString, AreaNotes)
    QIRA_PROPERTY(NString, FileDrawings)
    QIRA_PROPERTY(NDouble, Default_Operating_ScheduleInPeak)
    QIRA_PROPERTY(NString, SignableDocuments)
    QIRA_PROPERTY(NString, SelectedFundingSources)
    QIRA_PLAIN_PROPERTY(NString, History)
    QIRA_PLAIN_PROPERTY(NString, Configuration)
public:
    // FileID "/" short code of the kind "-" FileTypeIndex + 1 ("1234/VE-1").
    QString FullFileID() const;
    QString GetRealPowerDensities() const;
};

// Part of a file through _File and owner of the list AreaItems. The four slot families have ten
// slots each, and StaticClassInfo() lists these singly, so the sizes here and the rows there have
// to change together.
class TIBF_Area : public TBOBaseObject {
    QIRA_CLASS(TIBF_Area)
    QIRA_ID
    QIRA_PROPERTY(QString, OverrideEnergyReduction)
    QIRA_PROPERTY(QString, AreaStatus)
    QIRA_PROPERTY(NInt, AreaCount)
    QIRA_REFERENCE_AS(TIBF_File, _File, File, false, Assign)
    QIRA_PROPERTY(NDouble, Default_Operating_Schedule)
    QIRA_LIST(TIBF_AreaItem, AreaItems)
    QIRA_PROPERTY(QString, Description)
    QIRA_PLAIN_PROPERTY(TDateTime, LastModifiedDate)
    QIRA_PROPERTY(NDouble, Width)
    QIRA_PROPERTY(QString, ProposedPowerDensity)
    QIRA_PROPERTY(QString, Location)
    QIRA_PROPERTY(NDouble, Height)
    QIRA_PROPERTY(QString, Name)
    QIRA_PROPERTY(QString, AreaType)
    QIRA_PROPERTY(NDouble, Depth)
    QIRA_PROPERTY(NGuid, CompareID)
    QIRA_PROPERTY(NDouble, ExistingWatts)
    QIRA_PROPERTY(QString, AreaNotes)
    QIRA_PROPERTY(NString, S8000_1)
    QIRA_PROPERTY(NString, SUnlimited_1)
    QIRA_FAMILY(NInt, I, 10, Assign)
    QIRA_FAMILY(NBool, B, 10, Assign)
    QIRA_FAMILY(NDouble, F, 10, Assign)
    QIRA_FAMILY(NString, S100_, 10, Assign)
    QIRA_PLAIN_PROPERTY(NString, History)
    QIRA_PLAIN_PROPERTY(NString, Configuration)
    QString FTags;  // stored and exchanged, without a property
public:
    // Width x Depth when both have a value, else empty.
    NDouble SquareFeet() const;
};

// A link from a control item to an item it controls.
class TIBF_ControlAreaItem : public TBOBaseObject {
    QIRA_CLASS(TIBF_ControlAreaItem)
    QIRA_ID
    QIRA_PROPERTY(NInt, ControlledCount)
    QIRA_REFERENCE(TIBF_AreaItem, Control)
    QIRA_PLAIN_PROPERTY(QUuid, AreaItemLinkID)
};

// One building can have several files. Files mirrors the Building reference of TIBF_File, so the
// link itself is stored with the file, in that reference's join column, and not with the building.
class TIBF_Building : public TBOBaseObject {
    QIRA_CLASS(TIBF_Building)
    QIRA_ID
    QIRA_PROPERTY(NDouble, Longitude)
    QIRA_PROPERTY(NDouble, Latitude)
    QIRA_PROPERTY(QString, GoogleAddress)
    QIRA_LIST(TIBF_File, Files)
};

// Has neither references nor lists, so a project leads to no files by itself; its members are
// texts, and the full identifier is derived from one of them.
class TIBF_Project : public TBOBaseObject {
    QIRA_CLASS(TIBF_Project)
    QIRA_ID
    QIRA_PROPERTY(QString, ProjectID)
    QIRA_PROPERTY(QString, Description)
    QIRA_PROPERTY(QString, Name)
public:
    // ProjectID followed by "/PR".
    QString FullProjectID() const;
};
