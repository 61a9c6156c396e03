// GUID text helpers: braced, upper case, 38 characters.
#pragma once

#include <QString>
#include <QUuid>

namespace guid {
QString ToText(const QUuid& id);          // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
QUuid FromText(const QString& text);      // null GUID when the text is not a GUID
// A new random (version 4) GUID. Drawn from the process's generator, which the system's seeds:
// QUuid::createUuid asks the system's (the CPU's random instruction) anew for every id, about half
// a microsecond each, and a first save draws one for each of thousands of objects.
QUuid New();
QString NewText();                        // a new GUID as text
}
