#include "platform/core/Guid.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <cstring>

namespace guid {

QString ToText(const QUuid& id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

QUuid FromText(const QString& text)
{
    return QUuid::fromString(text);
}

QUuid New()
{
    // A generator of this thread's own, seeded from the system's: nothing else can reseed it, and
    // drawing needs no lock.
    thread_local QRandomGenerator generator = QRandomGenerator::securelySeeded();
    quint32 words[4];
    generator.fillRange(words);
    QUuid id;
    id.data1 = words[0];
    id.data2 = quint16(words[1] >> 16);
    id.data3 = quint16((words[1] & 0x0FFF) | 0x4000);  // version 4
    std::memcpy(id.data4, &words[2], sizeof id.data4);
    id.data4[0] = uchar((id.data4[0] & 0x3F) | 0x80);  // the RFC 4122 variant
    return id;
}

QString NewText()
{
    return ToText(New());
}

namespace {

// A kin id is a random version 4 GUID that carries its family in its last group and, in its first,
// a check over the rest of its bytes; only an id whose check holds is taken for one (a GUID made
// elsewhere passes by chance once in 2^32). Every other id is the root of a family of its own,
// named by a digest of the whole id, whatever scheme made it: ids drawn in sequence or by time
// share long stretches of their text without being of one thing.
constexpr qsizetype kCheckSize = 4;   // bytes 0 to 3
constexpr qsizetype kFamilyAt = 10;   // bytes 10 to 15
constexpr qsizetype kFamilySize = 6;
constexpr char kCheckTag[] = "QIRA kin id";

QByteArray Digest(QByteArrayView tag, QByteArrayView data)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(tag);
    hash.addData(data);
    return hash.result();
}

QByteArray Check(const QByteArray& bytes)
{
    return Digest(kCheckTag, QByteArrayView(bytes).sliced(kCheckSize)).left(kCheckSize);
}

QByteArray Family(const QString& id)
{
    const QUuid uuid = FromText(id);
    if (uuid.isNull())  // no GUID: the text as it stands
        return Digest("text", id.toUtf8()).left(kFamilySize);
    // A GUID by its value, so that the service's lower-case or unbraced form of an id is that id.
    const QByteArray bytes = uuid.toRfc4122();
    if (uuid.version() == QUuid::Random && uuid.variant() == QUuid::DCE && bytes.left(kCheckSize) == Check(bytes))
        return bytes.mid(kFamilyAt, kFamilySize);
    return Digest("guid", bytes).left(kFamilySize);
}

}

QString NewKinText(const QString& origin)
{
    QByteArray bytes = New().toRfc4122();
    bytes.replace(kFamilyAt, kFamilySize, Family(origin));
    bytes.replace(0, kCheckSize, Check(bytes));
    return ToText(QUuid::fromRfc4122(bytes));
}

bool AreKin(const QString& a, const QString& b)
{
    return a == b || Family(a) == Family(b);
}

}
