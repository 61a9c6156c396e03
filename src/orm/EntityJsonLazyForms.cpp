/*
 * Describes unloaded associations and blobs as small JSON objects and reads such objects back.
 * ProxyInfoOf fills a record from the state of an owner's member, ProxyInfoText and BlobInfoText
 * turn records into text, and ReadProxyInfo and ReadBlobInfo rebuild them from parsed JSON. Both
 * forms differ in their first key and share the rest, which WriteNamedTail writes and KeyOf partly
 * reads. The type of a key is not recorded, so a GUID or date-time key comes back as plain text.
 */
#include "orm/EntityJsonLazyForms.h"

#include "orm/EntityJsonEmitter.h"
#include "orm/EntityJsonErrors.h"
#include "orm/EntityJsonFormat.h"
#include "platform/core/Guid.h"

namespace {

const std::string kKeyKey = EntityJsonEmitter::QuotedKey(QString::fromLatin1(entityjson::kKey));
const std::string kClassKey = EntityJsonEmitter::QuotedKey(QString::fromLatin1(entityjson::kClass));
const std::string kMemberKey = EntityJsonEmitter::QuotedKey(QString::fromLatin1(entityjson::kMember));

void WriteKey(EntityJsonEmitter& out, const rtti::Value& key)
{
    // std::visit needs a fitting overload for each alternative of rtti::Value. The exact overloads
    // also keep a Boolean from being written as a number.
    struct Writer {
        EntityJsonEmitter& out;
        void operator()(std::monostate) const { out.Null(); }
        void operator()(bool v) const { out.Bool(v); }
        void operator()(qint32 v) const { out.Integer(v); }
        void operator()(qint64 v) const { out.Integer(v); }
        void operator()(double v) const { out.Number(v); }
        void operator()(rtti::Currency v) const { out.Number(double(v.scaled) / 10000.0); }
        void operator()(const QString& v) const { out.String(v); }
        void operator()(const QUuid& v) const { v.isNull() ? out.Null() : out.String(guid::ToText(v)); }
        void operator()(TDateTime v) const
        {
            std::string text;
            entityjson::AppendDateTimeText(text, v);
            out.Utf8String(text);
        }
        void operator()(const rtti::ObjectPtr&) const
        {
            // The emitter is local to the function that builds the text, so the half-written
            // object is dropped with the exception and no caller receives it.
            throw EVariantTypeNotSupported("Could not convert variant of type object to a Json value");
        }
    };
    std::visit(Writer{out}, key);
}

// Completes an object the caller has opened: the caller writes the opening brace and the key that
// tells the two forms apart, and the closing brace is written here.
void WriteNamedTail(EntityJsonEmitter& out, const rtti::Value& key, const QString& cls, const QString& member)
{
    out.Key(kKeyKey);
    WriteKey(out, key);
    out.Key(kClassKey);
    out.String(cls);
    out.Key(kMemberKey);
    out.String(member);
    out.EndObject();
}

// A missing key and one of another JSON type, such as null or an array, both give an empty value
// rather than an error.
rtti::Value KeyOf(const entityjson::Json& object)
{
    const auto key = object.find(entityjson::kKey);
    if (key == object.end())
        return {};
    if (key->is_string())
        return entityjson::ToQString(*key);
    // Integers must be tested before numbers in general, since is_number() is true for them too.
    // Read as a double, 9007199254740993 would turn into 9007199254740992.
    if (entityjson::IsInteger(*key))
        return key->get<qint64>();
    if (key->is_number())
        return key->get<double>();
    if (key->is_boolean())
        return key->get<bool>();
    return {};
}

}

std::optional<TJsonProxyInfo> ProxyInfoOf(const rtti::Object& owner, const rtti::MemberInfo& member)
{
    TJsonProxyInfo info;
    if (member.kind == rtti::Kind::List) {
        // A loaded list needs no proxy. For an unloaded one the elements are not known yet, so the
        // key is the owner's identity.
        if (member.GetListSlot(owner)->IsLoaded())
            return std::nullopt;
        info.ProxyType = TProxyType::List;
        info.Key = guid::ToText(rtti::ObjectId(owner));
    } else if (member.kind == rtti::Kind::Reference) {
        const rtti::ReferenceSlot* slot = member.GetReferenceSlot(owner);
        // Either the object is already present or there is no identity to load it by; in both
        // cases there is nothing to defer. Otherwise ProxyType keeps its default, Single.
        if (slot->Peek() || slot->Id().isNull())
            return std::nullopt;
        info.Key = guid::ToText(slot->Id());
    } else {
        return std::nullopt;
    }
    // Class and member name the owning side for both kinds, even where the key is the identity of
    // the referenced object.
    info.ProxyClass = owner.GetClassInfo().TypeName();
    info.ProxyMember = member.StoredName();
    return info;
}

namespace entityjson {

std::string ProxyInfoText(const TJsonProxyInfo& info)
{
    EntityJsonEmitter out;
    out.BeginObject();
    out.Key(EntityJsonEmitter::QuotedKey(QString::fromLatin1(kProxy)));
    // "list" is the word ReadProxyInfo looks for, so the two must stay in step.
    out.Utf8String(info.ProxyType == TProxyType::List ? "list" : "single");
    WriteNamedTail(out, info.Key, info.ProxyClass, info.ProxyMember);
    return out.Take();
}

std::string BlobInfoText(const TJsonBlobInfo& info)
{
    EntityJsonEmitter out;
    out.BeginObject();
    out.Key(EntityJsonEmitter::QuotedKey(QString::fromLatin1(kLazyBlob)));
    out.Bool(true);
    WriteNamedTail(out, info.Key, info.BlobClass, info.BlobMember);
    return out.Take();
}

TJsonProxyInfo ReadProxyInfo(const Json& value)
{
    if (!value.is_object())
        throw EIncompatibleJsonValueType(QStringLiteral("(ProxyInfo): Expected JSON Object"));
    const auto proxy = value.find(kProxy);
    if (proxy == value.end())
        throw EIncompatibleJsonValueType(QStringLiteral("(ProxyInfo): Proxy property not found"));
    // These checks have to come before value[...] below: on a constant JSON object, operator[]
    // with a missing name is undefined behaviour. The key is not checked because KeyOf copes with
    // its absence.
    if (!value.contains(kClass))
        throw EIncompatibleJsonValueType(QStringLiteral("(ProxyInfo): ProxyClass property not found"));
    if (!value.contains(kMember))
        throw EIncompatibleJsonValueType(QStringLiteral("(ProxyInfo): ProxyMember property not found"));
    TJsonProxyInfo info;
    // Case is ignored, and text other than "list" is taken as a single association.
    info.ProxyType = TextOf(*proxy).compare(QLatin1String("list"), Qt::CaseInsensitive) == 0 ? TProxyType::List : TProxyType::Single;
    info.ProxyClass = TextOf(value[kClass]);
    info.ProxyMember = TextOf(value[kMember]);
    info.Key = KeyOf(value);
    return info;
}

TJsonBlobInfo ReadBlobInfo(const Json& value)
{
    if (!value.is_object())
        throw EIncompatibleJsonValueType(QStringLiteral("(BlobInfo): Not a JSON object"));
    if (!value.contains(kClass))
        throw EIncompatibleJsonValueType(QStringLiteral("(BlobInfo): ProxyClass property not found"));
    if (!value.contains(kMember))
        throw EIncompatibleJsonValueType(QStringLiteral("(BlobInfo): ProxyMember property not found"));
    // Just the presence of the marker is tested; its value is not looked at.
    if (!value.contains(kLazyBlob))
        throw EIncompatibleJsonValueType(QStringLiteral("(BlobInfo): Blob property not found"));
    TJsonBlobInfo info;
    info.BlobClass = TextOf(value[kClass]);
    info.BlobMember = TextOf(value[kMember]);
    info.Key = KeyOf(value);
    return info;
}

}
