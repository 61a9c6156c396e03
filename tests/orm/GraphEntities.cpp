/*
 * Describes a small set of linked entity classes to the run-time type system and builds the sample
 * graph that the reader and writer tests share. Each class info is a static made on first use, so
 * its address stays the same and can identify the class. The registry collects these infos for the
 * reader, while the writer starts from an object. The order of the declarations is also the order
 * of the members in the text. The sample objects have fixed identities, so two calls give separate
 * objects that count as versions of one another.
 */
#include "GraphEntities.h"

#include "orm/CorvaneJsonSerializer.h"

// The position in the list is the number behind the name: Open 0, Closed 1, Archived 2. It has to
// follow the order of the enum, since JSON carries the name.
const rtti::EnumInfo& rtti::EnumTraits<TJTState>::Info()
{
    static const EnumInfo info{QStringLiteral("TJTState"),
                               {QStringLiteral("Open"), QStringLiteral("Closed"), QStringLiteral("Archived")}};
    return info;
}

const rtti::ClassInfo& TIJT_Plan::StaticClassInfo()
{
    using C = TIJT_Plan;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(QStringLiteral("TIJT_Plan"), &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, QStringLiteral("IJT_Plan_ID"))
        .Property(QStringLiteral("Name"), &C::FName, &C::SetName)
        .Build());
    return info;
}

const rtti::ClassInfo& TIJT_Detail::StaticClassInfo()
{
    using C = TIJT_Detail;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(QStringLiteral("TIJT_Detail"), &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, QStringLiteral("IJT_Detail_ID"))
        .Property(QStringLiteral("Note"), &C::FNote, &C::SetNote)
        .Build());
    return info;
}

const rtti::ClassInfo& TIJT_Case::StaticClassInfo()
{
    using C = TIJT_Case;
    // A member's JSON name is its field name without the leading F, so _Plan is written as Plan.
    // OidOnly makes that reference travel by identity, NoSync keeps Owner out of the text, and the
    // computed Area is not written either. MappedBy names the member of the room that points back
    // to the case.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(QStringLiteral("TIJT_Case"), &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, QStringLiteral("IJT_Case_ID"))
        .Property(QStringLiteral("Title"), &C::FTitle, &C::SetTitle)
        .Property(QStringLiteral("State"), &C::FState, &C::SetState)
        .List(QStringLiteral("Rooms"), &C::FRooms).MappedBy(QStringLiteral("_Case"))
        .Reference(QStringLiteral("_Plan"), &C::FPlan, &C::Set_Plan).FieldName(QStringLiteral("FPlan")).FieldAttributes({attr::OidOnly()})
        .Reference(QStringLiteral("Owner"), &C::FOwner, &C::SetOwner).FieldAttributes({attr::NoSync()})
        .Reference(QStringLiteral("Detail"), &C::FDetail, &C::SetDetail)
        .Property(QStringLiteral("FileMeasures"), &C::FFileMeasures, &C::SetFileMeasures)
        .Property(QStringLiteral("Count"), &C::FCount, &C::SetCount)
        .Property(QStringLiteral("Big"), &C::FBig, &C::SetBig)
        .Property(QStringLiteral("Amount"), &C::FAmount, &C::SetAmount)
        .Property(QStringLiteral("Price"), &C::FPrice, &C::SetPrice)
        .Property(QStringLiteral("Flag"), &C::FFlag, &C::SetFlag)
        .Property(QStringLiteral("Maybe"), &C::FMaybe, &C::SetMaybe)
        .Property(QStringLiteral("When"), &C::FWhen, &C::SetWhen)
        .Property(QStringLiteral("Link"), &C::FLink, &C::SetLink)
        .Computed(QStringLiteral("Area"), &C::Area)
        .Build());
    return info;
}

const rtti::ClassInfo& TIJT_Room::StaticClassInfo()
{
    using C = TIJT_Room;
    // The family S100_ stands for numbered members, written as S100_1 and S100_2. FTags is
    // declared as a bare field, so tests reach it through FindField.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(QStringLiteral("TIJT_Room"), &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, QStringLiteral("IJT_Room_ID"))
        .Property(QStringLiteral("Name"), &C::FName, &C::SetName)
        .Reference(QStringLiteral("_Case"), &C::FCase, &C::Set_Case).FieldName(QStringLiteral("FCase"))
        .List(QStringLiteral("Devices"), &C::FDevices).MappedBy(QStringLiteral("Room"))
        .Property(QStringLiteral("Width"), &C::FWidth, &C::SetWidth)
        .Family(QStringLiteral("S100_"), &C::FS100_, &C::SetS100_)
        .Field(QStringLiteral("FTags"), &C::FTags)
        .Build());
    return info;
}

const rtti::ClassInfo& TIJT_Device::StaticClassInfo()
{
    using C = TIJT_Device;
    // The JSON name follows the field, so the property JSONData is written as JSONDatd.
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(QStringLiteral("TIJT_Device"), &TBOBaseObject::StaticClassInfo())
        .Entity()
        .Id(&C::FID, QStringLiteral("IJT_Device_ID"))
        .Property(QStringLiteral("Name"), &C::FName, &C::SetName)
        .Reference(QStringLiteral("Room"), &C::FRoom, &C::SetRoom)
        .Reference(QStringLiteral("Plan"), &C::FPlan, &C::SetPlan)
        .Property(QStringLiteral("JSONData"), &C::FJSONDatd, &C::SetJSONData).FieldName(QStringLiteral("FJSONDatd"))
        .Build());
    return info;
}

const rtti::Registry& GraphRegistry()
{
    // A new entity class has to be added to this loop, ahead of Freeze, for the reader to know it
    // by name.
    static const rtti::Registry registry = [] {
        rtti::Registry r;
        for (const rtti::ClassInfo* c : {&TIJT_Plan::StaticClassInfo(), &TIJT_Detail::StaticClassInfo(),
                                         &TIJT_Case::StaticClassInfo(), &TIJT_Room::StaticClassInfo(),
                                         &TIJT_Device::StaticClassInfo()})
            r.Add(*c);
        r.Freeze();
        return r;
    }();
    return registry;
}

std::string WriteJson(const rtti::ObjectPtr& root, const QStringList& excluded)
{
    // A new writer for each call keeps the excluded names from carrying over to the next document.
    TCorvaneJsonSerializer writer;
    writer.excludedPropertyNames = excluded;
    return writer.ToJson(root);
}

QUuid RepeatedUuid(char digit)
{
    // Eight digits give the first group, four the middle ones, and eight plus four the last group
    // of twelve: '4' gives {44444444-4444-4444-4444-444444444444}. A character that is no
    // hexadecimal digit would give a null QUuid.
    const QString d(8, QLatin1Char(digit));
    return QUuid::fromString(QStringLiteral("{%1-%2-%2-%2-%1%3}").arg(d, d.left(4), d.left(4)));
}

SampleGraph MakeSampleCase()
{
    auto plan = TBOBaseObject::Create<TIJT_Plan>();
    plan->SetID(RepeatedUuid('4'));
    plan->SetName(QStringLiteral("Plan A"));
    auto detail = TBOBaseObject::Create<TIJT_Detail>();
    detail->SetID(RepeatedUuid('5'));
    detail->SetNote(NString(QStringLiteral("n")));

    auto file = TBOBaseObject::Create<TIJT_Case>();
    file->SetID(RepeatedUuid('1'));
    file->SetTitle(QStringLiteral("A \"q\"/p\tb"));
    file->SetState(TJTState::Closed);
    // One plan fills both members, so a test can see it written by identity here and left out as
    // Owner.
    file->Set_Plan(plan);
    file->SetOwner(plan);
    file->SetDetail(detail);
    file->SetFileMeasures(NString(QStringLiteral("[]")));
    file->SetCount(NInt(3));
    file->SetBig(9007199254740993);
    file->SetAmount(NDouble(1.5));
    file->SetPrice(rtti::Currency{123456});
    file->SetFlag(true);
    // Maybe and Link stay unset and come out as null; the all-or-nothing test swaps that null of
    // Link for a faulty value.
    file->SetWhen(TDateTime::FromQDateTime(QDateTime(QDate(2021, 3, 4), QTime(10, 11, 12, 345))));

    auto room = TBOBaseObject::Create<TIJT_Room>();
    room->SetID(RepeatedUuid('2'));
    room->SetName(QStringLiteral("Kitchen"));
    // Both directions of the link are set, here and with Add below, so the text holds the room
    // inside the case and a back-reference to the case inside the room.
    room->Set_Case(file);
    room->SetS100_(1, NString(QStringLiteral("x")));
    file->Rooms().Add(room);

    auto device = TBOBaseObject::Create<TIJT_Device>();
    device->SetID(RepeatedUuid('3'));
    device->SetName(QStringLiteral("Lamp"));
    device->SetRoom(room);
    room->Devices().Add(device);
    return {file, plan};
}
