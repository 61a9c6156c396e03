// A small case-file-like graph of entities for the store tests: anchor (derived from a mapped
// base) -> files -> areas -> items -> control links, an owned client info, a shared program, and
// a settings row with a secret and an eagerly loaded list. Fields are public: tests set them
// directly and then mark the object changed, as any code that writes past the accessors must.
#pragma once

#include "platform/rtti/ClassBuilder.h"

#include <array>
#include <vector>

enum class StoreKind { Alpha, Beta, Gamma };
template <>
struct rtti::EnumTraits<StoreKind> {
    static const EnumInfo& Info()
    {
        static const EnumInfo info{QStringLiteral("StoreKind"), {QStringLiteral("Alpha"), QStringLiteral("Beta"), QStringLiteral("Gamma")}};
        return info;
    }
};

#define STORE_CLASS(Class)                                                             \
public:                                                                                \
    static const rtti::ClassInfo& StaticClassInfo();                                   \
    const rtti::ClassInfo& GetClassInfo() const override { return StaticClassInfo(); }

class TST_Area;
class TST_File;
class TST_Item;

class TST_Program : public rtti::Object {
    STORE_CLASS(TST_Program)
    QUuid FID;
    QString FName;
};

class TST_ControlLink : public rtti::Object {
    STORE_CLASS(TST_ControlLink)
    QUuid FID;
    NInt FControlledCount;
    rtti::Ref<TST_Item, false> FControl;
    QUuid FAreaItemLinkID;
};

class TST_Item : public rtti::Object {
    STORE_CLASS(TST_Item)
    QUuid FID;
    QString FName;
    NInt FCount;
    NDouble FAmount;
    bool FFlag = false;
    NBool FMaybe;
    StoreKind FKind = StoreKind::Alpha;
    TDateTime FWhen;
    NString FNote;
    NGuid FLink;
    rtti::Currency FPrice;
    qint64 FBig = 0;
    double FRatio = 0;
    rtti::Ref<TST_Area, false> FArea;
    rtti::EntityList<TST_ControlLink> FControlledItems;
    std::array<NString, 3> FS100_{};
    std::array<NDouble, 3> FF{};
    rtti::SlotFamily<NInt, 12> FI;  // in blocks: the first made by every item, the second by none
};

class TST_Area : public rtti::Object {
    STORE_CLASS(TST_Area)
    QUuid FID;
    QString FName;
    rtti::EntityList<TST_Item> FAreaItems;
    rtti::Ref<TST_File, false> FFile;
};

class TST_ClientInfo : public rtti::Object {
    STORE_CLASS(TST_ClientInfo)
    QUuid FID;
    QString FCompany;
};

class TST_File : public rtti::Object {
    STORE_CLASS(TST_File)
    QUuid FID;
    QString FFileID;
    rtti::EntityList<TST_Area> FAreas;
    rtti::Ref<TST_ClientInfo, true> FClientInfo;
    rtti::Ref<TST_Program, false> FProgram;
};

class TST_BaseUser : public rtti::Object {
    STORE_CLASS(TST_BaseUser)
    QUuid FID;
    QString FLogin;
};

class TST_Anchor : public TST_BaseUser {
    STORE_CLASS(TST_Anchor)
    QString FTitle;
    rtti::EntityList<TST_File> FTransferFiles;
};

class TST_FileState : public rtti::Object {
    STORE_CLASS(TST_FileState)
    QUuid FID;
    NGuid FFileOid;
    bool FMarkedAsDone = false;
};

class TST_Settings : public rtti::Object {
    STORE_CLASS(TST_Settings)
    QUuid FID;
    QString FUsername;
    QString FPassword;
    rtti::EntityList<TST_FileState> FFileStates;
};

// Every class above, in declaration order.
const std::vector<const rtti::ClassInfo*>& StoreClasses();
