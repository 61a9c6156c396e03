#include "platform/core/Guid.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <array>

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

// What kin share: the last group of a GUID (six random bytes); for an id that is no GUID, the
// first six bytes of its text's MD5 digest.
constexpr std::size_t kKinStart = 2;
constexpr std::size_t kKinSize = sizeof QUuid::data4 - kKinStart;
using TKinMark = std::array<uchar, kKinSize>;

TKinMark KinMark(const QString& id)
{
    TKinMark mark;
    const QUuid uuid = FromText(id);
    if (!uuid.isNull()) {
        std::memcpy(mark.data(), uuid.data4 + kKinStart, kKinSize);
        return mark;
    }
    const QByteArray digest = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Md5);
    std::memcpy(mark.data(), digest.constData(), kKinSize);
    return mark;
}

}

QString NewKinText(const QString& origin)
{
    QUuid id = New();
    const TKinMark mark = KinMark(origin);
    std::memcpy(id.data4 + kKinStart, mark.data(), kKinSize);
    return ToText(id);
}

bool AreKin(const QString& a, const QString& b)
{
    return a == b || KinMark(a) == KinMark(b);
}

}
