/*
 * Describes to the rtti layer how each test entity maps to a table, its columns and its links to
 * other entities. Each StaticClassInfo builds its declaration once, on the first call, in a
 * function-local static and returns that same object from then on. StoreClasses gathers them into
 * one list. The names given here decide the column names that SchemaTest and the raw SQL in the
 * other tests spell out, so renaming a field or a join column means changing those too.
 */
#include "StoreEntities.h"

// Pastes its argument into QStringLiteral, so it takes string literals only, not variables.
#define S QStringLiteral

// The id column is named outright, while a plain field's column is derived: FName becomes NAME,
// without the F and in capitals.
const rtti::ClassInfo& TST_Program::StaticClassInfo()
{
    using C = TST_Program;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(S("TST_Program"), nullptr)
        .Entity()
        .Id(&C::FID, S("ST_Program_ID"))
        .Field(S("FName"), &C::FName)
        .Build());
    return info;
}

// The reference name Control is what the ControlledItems list of TST_Item gives in MappedBy, so
// the two must change together. FAreaItemLinkID is declared as a plain field holding an id, not as
// a reference.
const rtti::ClassInfo& TST_ControlLink::StaticClassInfo()
{
    using C = TST_ControlLink;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(S("TST_ControlLink"), nullptr)
        .Entity()
        .Id(&C::FID, S("ST_ControlLink_ID"))
        .Field(S("FControlledCount"), &C::FControlledCount)
        .Reference<TST_Item, false>(S("Control"), &C::FControl, nullptr).Join(S("ST_ControlLink_Control_ID"))
        .Field(S("FAreaItemLinkID"), &C::FAreaItemLinkID)
        .Build());
    return info;
}

// Field order shows in the table: SchemaTest expects ST_Item_ID, NAME, COUNT and AMOUNT as the
// first four columns. A family makes one column per slot from its prefix, so the three slots of
// FS100_ end at S100_3.
const rtti::ClassInfo& TST_Item::StaticClassInfo()
{
    using C = TST_Item;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(S("TST_Item"), nullptr)
        .Entity()
        .Id(&C::FID, S("ST_Item_ID"))
        .Field(S("FName"), &C::FName)
        .Field(S("FCount"), &C::FCount)
        .Field(S("FAmount"), &C::FAmount)
        .Field(S("FFlag"), &C::FFlag)
        .Field(S("FMaybe"), &C::FMaybe)
        .Field(S("FKind"), &C::FKind)
        .Field(S("FWhen"), &C::FWhen)
        .Field(S("FNote"), &C::FNote).Length(-1)
        .Field(S("FLink"), &C::FLink)
        .Field(S("FPrice"), &C::FPrice)
        .Field(S("FBig"), &C::FBig)
        .Field(S("FRatio"), &C::FRatio)
        .Reference<TST_Area, false>(S("Area"), &C::FArea, nullptr).Join(S("ST_Item_Area_ID"))
        .List(S("ControlledItems"), &C::FControlledItems).MappedBy(S("Control"))
        .Family(S("S100_"), &C::FS100_, nullptr)
        .Family(S("F"), &C::FF, nullptr)
        .Family(S("I"), &C::FI, nullptr)
        .Build());
    return info;
}

// The reference is called _File but lives in the member FFile, so FieldName states the member's
// name. The Areas list of TST_File refers to it as _File.
const rtti::ClassInfo& TST_Area::StaticClassInfo()
{
    using C = TST_Area;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(S("TST_Area"), nullptr)
        .Entity()
        .Id(&C::FID, S("ST_Area_ID"))
        .Field(S("FName"), &C::FName)
        .List(S("AreaItems"), &C::FAreaItems).MappedBy(S("Area"))
        .Reference<TST_File, false>(S("_File"), &C::FFile, nullptr).FieldName(S("FFile")).Join(S("ST_Area_File_ID"))
        .Build());
    return info;
}

const rtti::ClassInfo& TST_ClientInfo::StaticClassInfo()
{
    using C = TST_ClientInfo;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(S("TST_ClientInfo"), nullptr)
        .Entity()
        .Id(&C::FID, S("ST_ClientInfo_ID"))
        .Field(S("FCompany"), &C::FCompany)
        .Build());
    return info;
}

// The second template argument tells an owned reference from a shared one: true for the client
// info that belongs to this file, false for the program that several files may share. The join
// columns also appear in index names, as in IX_ST_FILE_ST_File_Program_ID.
const rtti::ClassInfo& TST_File::StaticClassInfo()
{
    using C = TST_File;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(S("TST_File"), nullptr)
        .Entity()
        .Id(&C::FID, S("ST_File_ID"))
        .Field(S("FFileID"), &C::FFileID)
        .List(S("Areas"), &C::FAreas).MappedBy(S("_File"))
        .Reference<TST_ClientInfo, true>(S("ClientInfo"), &C::FClientInfo, nullptr).Join(S("ST_File_ClientInfo_ID"))
        .Reference<TST_Program, false>(S("_Program"), &C::FProgram, nullptr).FieldName(S("FProgram")).Join(S("ST_File_Program_ID"))
        .Build());
    return info;
}

const rtti::ClassInfo& TST_BaseUser::StaticClassInfo()
{
    using C = TST_BaseUser;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(S("TST_BaseUser"), nullptr)
        .Entity()
        .Id(&C::FID, S("ST_BaseUser_ID"))
        .Field(S("FLogin"), &C::FLogin)
        .Build());
    return info;
}

// Declares no Id of its own; its table is keyed by the base's ST_BaseUser_ID. Asking for the
// base's info here builds that first, so the base must never ask for this one in turn.
// TransferFiles has neither MappedBy nor Join, so its foreign column goes into ST_FILE under the
// derived name LIST_ST_Anchor_TransferFiles_ID.
const rtti::ClassInfo& TST_Anchor::StaticClassInfo()
{
    using C = TST_Anchor;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(S("TST_Anchor"), &TST_BaseUser::StaticClassInfo())
        .Entity()
        .Field(S("FTitle"), &C::FTitle)
        .List(S("TransferFiles"), &C::FTransferFiles)
        .Build());
    return info;
}

// ST_FILE_STATE has one column more than is declared here: the foreign column of the FileStates
// list in TST_Settings.
const rtti::ClassInfo& TST_FileState::StaticClassInfo()
{
    using C = TST_FileState;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(S("TST_FileState"), nullptr)
        .Entity()
        .Id(&C::FID, S("ST_FileState_ID"))
        .Field(S("FFileOid"), &C::FFileOid)
        .Field(S("FMarkedAsDone"), &C::FMarkedAsDone)
        .Build());
    return info;
}

// A Secret field gets no column: ST_SETTINGS has no PASSWORD, and the value goes to the secrets
// store once the save has committed. The explicit Join replaces the derived list column name,
// which by the pattern of TST_Anchor would be LIST_ST_Settings_FileStates_ID.
const rtti::ClassInfo& TST_Settings::StaticClassInfo()
{
    using C = TST_Settings;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(S("TST_Settings"), nullptr)
        .Entity()
        .Id(&C::FID, S("ST_Settings_ID"))
        .Field(S("FUsername"), &C::FUsername)
        .Field(S("FPassword"), &C::FPassword).Secret()
        .List(S("FileStates"), &C::FFileStates).Join(S("LIST_ST_FileState_States_ID")).Eager()
        .Build());
    return info;
}

// The first call builds every declaration in the list. The pointers stay valid because they point
// to statics, and callers get a reference to one shared vector. A new entity class has to be added
// here by hand.
const std::vector<const rtti::ClassInfo*>& StoreClasses()
{
    static const std::vector<const rtti::ClassInfo*> classes{
        &TST_Program::StaticClassInfo(), &TST_ControlLink::StaticClassInfo(), &TST_Item::StaticClassInfo(),
        &TST_Area::StaticClassInfo(), &TST_ClientInfo::StaticClassInfo(), &TST_File::StaticClassInfo(),
        &TST_BaseUser::StaticClassInfo(), &TST_Anchor::StaticClassInfo(), &TST_FileState::StaticClassInfo(),
        &TST_Settings::StaticClassInfo()};
    return classes;
}
