/*
 * Moves secret members between an object and the secret store. Loading, writing and removal build
 * the key through one function, so a changed key format would leave stored secrets unreachable.
 * The key needs the entry's mapping and the object's id, so ForgetRemoved removes the secrets
 * before it forgets the entry.
 */
#include "platform/db/ObjectSecrets.h"

#include "platform/core/Guid.h"
#include "platform/db/ColumnValues.h"

namespace db {

using rtti::MemberInfo;
using rtti::Value;

namespace {

QString SecretKey(const Entry& entry, const MemberInfo& member)
{
    const QString property = member.HasProperty() ? member.propertyName : member.StoredName();
    return entry.mapping->cls->name + u'/' + guid::ToText(rtti::ObjectId(*entry.object)) + u'/' + property;
}

}

void LoadSecrets(SecretStore* store, const Entry& entry)
{
    if (store)
        for (const MemberInfo* secret : entry.mapping->secrets) {
            const auto value = store->Read(SecretKey(entry, *secret));
            secret->store(*entry.object, value ? Value(*value) : Value());
        }
}

void WriteSecrets(SecretStore* store, const Entry& entry)
{
    if (!store)
        return;
    for (const MemberInfo* secret : entry.mapping->secrets) {
        const Value value = secret->read(*entry.object);
        // Removed, so that the next load finds nothing and gives null again.
        if (IsNull(value))
            store->Remove(SecretKey(entry, *secret));
        else
            store->Write(SecretKey(entry, *secret), ValueText(value));
    }
}

void RemoveSecrets(SecretStore* store, const Entry& entry)
{
    if (store)
        for (const MemberInfo* secret : entry.mapping->secrets)
            store->Remove(SecretKey(entry, *secret));
}

}
