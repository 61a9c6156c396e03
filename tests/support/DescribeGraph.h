// Every stored member of an object and of everything it owns, as text lines: a whole graph
// compared member by member in one assertion.
#pragma once

#include "platform/db/ColumnValues.h"
#include "platform/rtti/ClassInfo.h"

#include <QSet>
#include <QStringList>

// Walks the graph depth first, writing an object's lines in the order AllMembers gives and putting
// those of list items and owned targets right after the member that leads to them. The overload
// without `seen` starts the walk with an empty set, which the recursion shares.
inline QStringList DescribeGraph(const rtti::Object& object, QSet<const rtti::Object*>& seen)
{
    QStringList lines;
    if (seen.contains(&object))
        return lines;
    // Marked before its members are read, so a cycle back to this object ends there.
    seen.insert(&object);
    for (const rtti::MemberInfo* m : object.GetClassInfo().AllMembers()) {
        const QString prefix = object.GetClassInfo().name + u'.' + m->fieldName + u'=';
        if (m->kind == rtti::Kind::List) {
            const auto& items = m->GetListSlot(object)->GetItems();
            // The count keeps an empty list visible, as a line ending in "=0".
            lines.append(prefix + QString::number(items.size()));
            for (const auto& item : items)
                lines += DescribeGraph(*item, seen);
        } else if (m->kind == rtti::Kind::Reference) {
            lines.append(prefix + m->GetReferenceSlot(object)->Id().toString());
            if (auto target = std::get<rtti::ObjectPtr>(m->read(object)); target && m->GetReferenceSlot(object)->IsOwned())
                lines += DescribeGraph(*target, seen);
        } else if (m->stored) {
            const rtti::Value v = m->read(object);
            // The variant index tells apart values of different types whose text is the same.
            lines.append(prefix + QString::number(v.index()) + u':' + db::ValueText(v));
        }
    }
    return lines;
}

inline QStringList DescribeGraph(const rtti::Object& object)
{
    QSet<const rtti::Object*> seen;
    return DescribeGraph(object, seen);
}
