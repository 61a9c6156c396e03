/*
 * Walks an object graph depth-first and writes it as JSON text, numbering objects as it meets
 * them. The ToJson calls for entities reset the per-document state, then WriteObject writes an
 * object's header and hands its members to WriteMember, which calls WriteObject again for
 * references and list elements. The shared number table turns a repeated object into a
 * back-reference, which also ends cycles. What is written for a class is worked out once per
 * document and kept as a plan.
 */
#include "orm/CorvaneJsonSerializer.h"

#include "model/BOAttributes.h"
#include "model/ObjectCloner.h"
#include "orm/EntityJsonEmitter.h"
#include "orm/EntityJsonFormat.h"
#include "platform/core/Base64.h"
#include "platform/core/Guid.h"

namespace {

// These are built once at program start because Key() takes finished text. The names are
// constexpr, so this does not depend on the order in which other files' globals are initialised.
const std::string kTypeNameKey = EntityJsonEmitter::QuotedKey(QString::fromLatin1(entityjson::kTypeName));
const std::string kIdKey = EntityJsonEmitter::QuotedKey(QString::fromLatin1(entityjson::kId));
const std::string kSelfContainedKey = EntityJsonEmitter::QuotedKey(QString::fromLatin1(entityjson::kSelfContained));
const std::string kRefKey = EntityJsonEmitter::QuotedKey(QString::fromLatin1(entityjson::kRef));

// The caller has already written the key, so a scalar kind must emit exactly one value here, with
// null standing for an empty one.
void WriteScalar(EntityJsonEmitter& out, const rtti::MemberInfo& member, const rtti::Value& value)
{
    if (rtti::IsNull(value)) {
        out.Null();
        return;
    }
    switch (member.kind) {
    case rtti::Kind::Text: out.String(std::get<QString>(value)); break;
    case rtti::Kind::Integer: out.Integer(std::get<qint32>(value)); break;
    case rtti::Kind::Int64: out.Integer(std::get<qint64>(value)); break;
    case rtti::Kind::Double: out.Number(std::get<double>(value)); break;
    // Currency is held as a whole number of ten-thousandths: a scaled value of 125000 is written
    // as 12.5.
    case rtti::Kind::Currency: out.Number(double(std::get<rtti::Currency>(value).scaled) / 10000.0); break;
    case rtti::Kind::Boolean: out.Bool(std::get<bool>(value)); break;
    case rtti::Kind::Enumeration: out.String(member.enumeration->NameOf(std::get<qint32>(value))); break;
    case rtti::Kind::DateTime: {
        std::string text;
        entityjson::AppendDateTimeText(text, std::get<TDateTime>(value));
        out.Utf8String(text);
        break;
    }
    case rtti::Kind::Guid: {
        const QUuid& id = std::get<QUuid>(value);
        if (id.isNull())
            out.Null();
        else
            out.String(guid::ToText(id));
        break;
    }
    case rtti::Kind::Reference:
    case rtti::Kind::List: break;  // associations are written by the walk
    }
}

void WriteBase64Text(EntityJsonEmitter& out, const rtti::Value& value)
{
    if (rtti::IsNull(value)) {
        out.Null();
        return;
    }
    const QByteArray utf8 = std::get<QString>(value).toUtf8();
    std::string text;
    // The line breaks and any solidus in the Base64 text are escaped by Utf8String, so the result
    // stays a valid JSON string.
    AppendBase64(text, std::string_view(utf8.constData(), size_t(utf8.size())), Base64LineBreaks::AfterEveryFullLine);
    out.Utf8String(text);
}

}

std::string TCorvaneJsonSerializer::ToJson(const rtti::ObjectPtr& entity)
{
    BeginDocument();
    EntityJsonEmitter out;
    WriteObject(out, entity.get(), true, false);
    return out.Take();
}

std::string TCorvaneJsonSerializer::ToJson(const std::vector<rtti::ObjectPtr>& entities)
{
    // One reset covers the whole list, so numbers run on across its elements and an entity listed
    // twice is a back-reference the second time.
    BeginDocument();
    EntityJsonEmitter out;
    out.BeginArray();
    for (const rtti::ObjectPtr& entity : entities)
        WriteObject(out, entity.get(), false, false);
    out.EndArray();
    return out.Take();
}

std::string TCorvaneJsonSerializer::ToJson(const TJsonProxyInfo& proxyInfo)
{
    return entityjson::ProxyInfoText(proxyInfo);
}

std::string TCorvaneJsonSerializer::ToJson(const TJsonBlobInfo& blobInfo)
{
    return entityjson::BlobInfoText(blobInfo);
}

void TCorvaneJsonSerializer::BeginDocument()
{
    // The table is keyed by object address, and a later object may reuse the address of a freed
    // one, so old entries must not survive into a new document.
    m_numbers.clear();
    m_currentNumber = 0;
    m_plans.clear();  // the exclusion list may have changed since the last document
}

bool TCorvaneJsonSerializer::IsWritten(const rtti::MemberInfo& member) const
{
    return IsMappedMember(member) && !excludedPropertyNames.contains(member.fieldName, Qt::CaseInsensitive)
        && !member.FindFieldAttribute<MobileNoSyncAttribute>();
}

// The returned reference stays valid while nested objects add further plans, because
// std::unordered_map does not move its elements on rehashing. WriteObject relies on this: it loops
// over a plan while the recursion inserts others.
const TCorvaneJsonSerializer::ClassPlan& TCorvaneJsonSerializer::PlanOf(const rtti::ClassInfo& cls)
{
    auto found = m_plans.find(&cls);
    if (found != m_plans.end())
        return found->second;
    ClassPlan plan;
    plan.typeName = cls.TypeName();
    for (const rtti::MemberInfo* member : cls.AllMembers()) {
        if (!IsWritten(*member))
            continue;
        // Base64 is limited to Text members because WriteBase64Text reads the value as a QString.
        const MemberForm form = member->FindFieldAttribute<SyncOIDOnlyAttribute>() ? MemberForm::ReferenceOnly
                                : member->kind == rtti::Kind::Text && entityjson::IsBase64Carried(*member)
                                    ? MemberForm::Base64Text
                                    : MemberForm::Value;
        plan.members.push_back({member, EntityJsonEmitter::QuotedKey(member->StoredName()), form});
    }
    return m_plans.emplace(&cls, std::move(plan)).first->second;
}

void TCorvaneJsonSerializer::WriteObject(EntityJsonEmitter& out, const rtti::Object* object, bool selfContained,
                                         bool referenceOnly)
{
    if (!object) {
        out.Null();
        return;
    }
    out.BeginObject();
    if (const auto number = m_numbers.constFind(object); number != m_numbers.constEnd()) {
        out.Key(kRefKey);
        out.Integer(*number);
        out.EndObject();
        return;
    }
    // The number must be entered before the members are walked. If object 1 holds object 2 and
    // that one refers back to 1, the inner visit finds the entry and writes {"$ref":1}; without it
    // the recursion would not end.
    m_numbers.insert(object, ++m_currentNumber);
    const ClassPlan& plan = PlanOf(object->GetClassInfo());
    out.Key(kTypeNameKey);
    out.String(plan.typeName);
    out.Key(kIdKey);
    out.Integer(m_currentNumber);
    if (selfContained) {
        out.Key(kSelfContainedKey);
        out.Bool(true);
    }
    // A reference-only object keeps its type name and number but has just its identity members
    // written.
    for (const WrittenMember& written : plan.members)
        if (!referenceOnly || written.member->isId)
            WriteMember(out, *object, written);
    out.EndObject();
}

void TCorvaneJsonSerializer::WriteMember(EntityJsonEmitter& out, const rtti::Object& owner, const WrittenMember& written)
{
    const rtti::MemberInfo& member = *written.member;
    out.Key(written.quotedKey);
    if (member.kind == rtti::Kind::List) {
        out.BeginArray();
        for (const rtti::ObjectPtr& element : member.GetListSlot(owner)->GetItems())
            WriteObject(out, element.get(), false, false);
        out.EndArray();
        return;
    }
    const rtti::Value value = member.read(owner);
    if (member.kind == rtti::Kind::Reference) {
        // The pointer is taken from the ObjectPtr inside value, so value has to stay in scope
        // until WriteObject returns. A value without an object gives null, which is also passed to
        // referenceWrittenAs when that is set.
        const rtti::Object* held = std::get_if<rtti::ObjectPtr>(&value) ? std::get<rtti::ObjectPtr>(value).get() : nullptr;
        WriteObject(out, referenceWrittenAs ? referenceWrittenAs(held) : held, false,
                    written.form == MemberForm::ReferenceOnly);
    } else if (written.form == MemberForm::Base64Text) {
        WriteBase64Text(out, value);
    } else {
        WriteScalar(out, member, value);
    }
}
