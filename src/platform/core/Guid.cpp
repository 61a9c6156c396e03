#include "platform/core/Guid.h"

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

}
