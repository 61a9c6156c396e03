// GUID text helpers: braced, upper case, 38 characters.
#pragma once

#include <QString>
#include <QUuid>

namespace guid {
QString ToText(const QUuid& id);          // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
QUuid FromText(const QString& text);      // null GUID when the text is not a GUID
QString NewText();                        // a new GUID as text
}
