#include "model/ObjectCloner.h"

#include <QHash>
#include <stdexcept>

namespace {

// Exception paths by declared names: each part gets its "F" ("ControlledItems.Control" ->
// "FControlledItems.FControl").
QStringList DeclaredPaths(const QStringList& jsonPaths)
{
    QStringList paths;
    for (const QString& path : jsonPaths) {
        QStringList parts = path.split(u'.');
        for (QString& part : parts)
            part.prepend(u'F');
        paths.append(parts.join(u'.'));
    }
    return paths;
}

void ClearIdentity(rtti::Object& object)
{
    if (const rtti::MemberInfo* id = object.GetClassInfo().IdMember())
        id->store(object, QUuid());
}

class Copier {
public:
    explicit Copier(const QStringList& exceptions) : m_exceptions(DeclaredPaths(exceptions)) {}

    // Copies into a new object, which loses its identity at the end.
    void CopyAsNew(const rtti::Object& source, rtti::Object& target, const QString& prefix)
    {
        if (m_copies.contains(&source))
            return;  // a cycle through owned associations
        CopyMembers(source, target, prefix, true);
        ClearIdentity(target);
    }

    // Copies into an existing object, which keeps its identity.
    void CopyInto(const rtti::Object& source, rtti::Object& target, const QString& prefix)
    {
        if (!m_copies.contains(&source))
            CopyMembers(source, target, prefix, false);
    }

    std::vector<rtti::ObjectPtr> TakeDropped() { return std::move(m_dropped); }

private:
    rtti::ObjectPtr NewCopy(const rtti::Object& source, const QString& prefix)
    {
        rtti::ObjectPtr copy = source.GetClassInfo().factory();
        CopyAsNew(source, *copy, prefix);
        return copy;
    }

    void CopyMembers(const rtti::Object& source, rtti::Object& target, const QString& prefix, bool withIdentity)
    {
        m_copies.insert(&source, &target);
        for (const rtti::MemberInfo* member : source.GetClassInfo().AllMembers()) {
            if (!IsMappedMember(*member) || (!withIdentity && member->fieldName == QLatin1String("ID")))
                continue;
            const QString path = prefix + member->fieldName;
            if (m_exceptions.contains(path, Qt::CaseInsensitive))
                continue;
            if (member->kind == rtti::Kind::List)
                CopyList(source, target, *member, path + u'.', !withIdentity);
            else if (member->kind == rtti::Kind::Reference)
                CopyReference(source, target, *member, path + u'.', !withIdentity);
            else
                member->store(target, member->read(source));
        }
        m_copies.remove(&source);
    }

    void CopyList(const rtti::Object& source, rtti::Object& target, const rtti::MemberInfo& member,
                  const QString& childPrefix, bool targetExists)
    {
        const rtti::ListSlot::Items from = member.GetListSlot(source)->GetItems();
        auto& to = member.listSlot(target)->MutableItems();
        if (!IsOwnedAssociation(member)) {
            to = from;
            return;
        }
        // An existing target keeps its own elements, paired by position: new ones in their place
        // would leave the former ones stored under the target.
        const rtti::ListSlot::Items former = targetExists ? to : rtti::ListSlot::Items();
        rtti::ListSlot::Items copies;
        for (size_t i = 0; i < from.size(); ++i) {
            const rtti::ObjectPtr& element = from[i];
            if (i < former.size() && &former[i]->GetClassInfo() == &element->GetClassInfo()) {
                CopyInto(*element, *former[i], childPrefix);
                copies.push_back(former[i]);
            } else {
                if (i < former.size())
                    m_dropped.push_back(former[i]);
                copies.push_back(NewCopy(*element, childPrefix));
            }
        }
        for (size_t i = from.size(); i < former.size(); ++i)
            m_dropped.push_back(former[i]);
        member.listSlot(target)->MutableItems() = std::move(copies);
    }

    // An owned object is copied into the one an existing target already holds, else into a new one.
    void CopyReference(const rtti::Object& source, rtti::Object& target, const rtti::MemberInfo& member,
                       const QString& childPrefix, bool targetExists)
    {
        if (IsOwnedAssociation(member)) {
            if (const rtti::ObjectPtr owned = std::get<rtti::ObjectPtr>(member.read(source))) {
                const rtti::ObjectPtr existing = targetExists ? std::get<rtti::ObjectPtr>(member.read(target)) : nullptr;
                if (existing && &existing->GetClassInfo() == &owned->GetClassInfo()) {
                    CopyInto(*owned, *existing, childPrefix);
                } else {
                    if (existing)
                        m_dropped.push_back(existing);
                    member.store(target, NewCopy(*owned, childPrefix));
                }
                return;
            }
        }
        // A shared reference is copied as it stands (loaded or only known by identity); one that
        // names an object being copied names its copy instead.
        const rtti::ReferenceSlot* from = member.GetReferenceSlot(source);
        rtti::ReferenceSlot* to = member.referenceSlot(target);
        if (const rtti::ObjectPtr object = from->Peek()) {
            const auto copy = m_copies.constFind(object.get());
            to->Set(copy != m_copies.constEnd() ? (*copy)->shared_from_this() : object);
        } else if (rtti::Object* copy = CopyOfId(from->Id())) {
            // A back reference not loaded yet (an item read from the store) names its owner by
            // identity only; it must name the copy all the same.
            to->Set(copy->shared_from_this());
        } else {
            to->SetId(from->Id());
        }
    }

    rtti::Object* CopyOfId(const QUuid& id) const
    {
        if (!id.isNull())
            for (auto it = m_copies.constBegin(); it != m_copies.constEnd(); ++it)
                if (rtti::ObjectId(*it.key()) == id)
                    return it.value();
        return nullptr;
    }

    const QStringList m_exceptions;
    // The objects being copied on the current path, with the object each is copied into.
    QHash<const rtti::Object*, rtti::Object*> m_copies;
    // The owned objects an existing target no longer holds.
    std::vector<rtti::ObjectPtr> m_dropped;
};

}

bool IsMappedMember(const rtti::MemberInfo& member)
{
    return member.stored && !member.secret && !member.fieldName.isEmpty();
}

bool IsOwnedAssociation(const rtti::MemberInfo& member)
{
    return member.cascade == rtti::CascadeAll && member.lazy;
}

rtti::ObjectPtr TObjectCloner::Clone(const rtti::Object* source, const QStringList& propertyExceptions)
{
    if (!source)
        throw std::invalid_argument("TObjectCloner.Clone: source is not assigned");
    rtti::ObjectPtr target = source->GetClassInfo().factory();
    Copier(propertyExceptions).CopyAsNew(*source, *target, QString());
    return target;
}

std::vector<rtti::ObjectPtr> TObjectCloner::CopyContent(const rtti::Object* source, rtti::Object* target,
                                                        const QStringList& propertyExceptions)
{
    if (!source || !target)
        throw std::invalid_argument("TObjectCloner.Clone: source or destinationis not assigned");
    if (!target->GetClassInfo().InheritsFrom(source->GetClassInfo()))
        throw std::invalid_argument("TObjectCloner.CopyContent: the target is not of the source's class");
    Copier copier(propertyExceptions);
    copier.CopyInto(*source, *target, QString());
    return copier.TakeDropped();
}
