/*
 * Turns an entity graph into JSON and then Base64, and reads such text back into newly created
 * objects; the two writers differ only in the member names they exclude.
 */
#include "orm/AreaItemStrings.h"

#include "model/Entities.h"
#include "orm/CorvaneJsonDeserializer.h"
#include "orm/CorvaneJsonSerializer.h"
#include "orm/EntityJsonErrors.h"
#include "platform/core/Base64.h"

namespace {

QString Base64OfDocument(const rtti::ObjectPtr& entity, const QStringList& excluded)
{
    TCorvaneJsonSerializer writer;
    writer.excludedPropertyNames = excluded;
    const std::string json = writer.ToJson(entity);
    // The byte array borrows the buffer of json, which must outlive this call.
    return BytesToBase64(QByteArray::fromRawData(json.data(), qsizetype(json.size())));
}

}

QString SerializeAreaItemToBase64(const std::shared_ptr<TIBF_AreaItem>& item)
{
    return Base64OfDocument(item, {QStringLiteral("FControlledItems"), QStringLiteral("FArea"), QStringLiteral("FOrganization")});
}

QString SerializeEntityToBase64(const rtti::ObjectPtr& entity)
{
    return Base64OfDocument(entity, {});
}

std::shared_ptr<TIBF_AreaItem> TDeSerializeStringToAreaItem::DeSerializeStringToAreaItem(const QString& JSONString)
{
    TCorvaneJsonDeserializer reader;
    // The identity is ignored, yet an identity repeated within the text yields one object, because
    // the reader asks once per class and identity.
    reader.OnFindObject = [](const rtti::ClassInfo& cls, const QString&) {
        return cls.factory ? cls.factory() : nullptr;
    };
    const QByteArray json = Base64ToBytes(JSONString);
    // Every object read is new: its writes change nothing made of the objects that exist.
    const rtti::UncountedWrites fresh;
    // The cast needs no check: FromJson throws EInvalidCast for a root of another class.
    return std::static_pointer_cast<TIBF_AreaItem>(
        reader.FromJson(std::string_view(json.constData(), size_t(json.size())), &TIBF_AreaItem::StaticClassInfo()));
}
