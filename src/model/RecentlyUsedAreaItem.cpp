/*
 * Describes the recently used area item to the run-time type system as a stand-alone entity, in a
 * static built on first use.
 */
#include "model/Entities.h"

using namespace Qt::StringLiterals;

// The description holds no reference to the area item: its content and class name are plain text,
// so a record can be read without the original item, and later changes to that item do not reach
// it.
const rtti::ClassInfo& TFORecentlyUsedAreaItem::StaticClassInfo()
{
    using C = TFORecentlyUsedAreaItem;
    static const rtti::ClassDeclaration info(rtti::ClassBuilder<C>(u"TFORecentlyUsedAreaItem"_s, &TBOBaseObject::StaticClassInfo())
        .Entity()
        .ClassAttributes({attr::Make<StandAlonePersistenceAttribute>()})
        .Id(&C::FID, u"FORecentlyUsedAreaItem_ID"_s)
        .Property(u"Detail2"_s, &C::FDetail2, &C::SetDetail2)
        .Property(u"Detail1"_s, &C::FDetail1, &C::SetDetail1)
        .Property(u"Title"_s, &C::FTitle, &C::SetTitle)
        .Property(u"Tag"_s, &C::FTag, &C::SetTag)
        .Property(u"LastUsed"_s, &C::FLastUsed, &C::SetLastUsed)
        .Property(u"IsControlItem"_s, &C::FIsControlItem, &C::SetIsControlItem)
        .Property(u"JSONContent"_s, &C::FJSONContent, &C::SetJSONContent)
        .Property(u"HashID"_s, &C::FHashID, &C::SetHashID)
        .Property(u"ItemClassName"_s, &C::FItemClassName, &C::SetItemClassName)
        .Build());
    return info;
}
