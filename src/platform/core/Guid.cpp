#include "platform/core/Guid.h"

namespace guid {

QString ToText(const QUuid& id)
{
    return id.toString(QUuid::WithBraces).toUpper();
}

QUuid FromText(const QString& text)
{
    return QUuid::fromString(text);
}

QString NewText()
{
    return ToText(QUuid::createUuid());
}

}
