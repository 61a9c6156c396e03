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
// A new GUID as text of the origin's kin: it ends as the origin does (its last group, 48 random
// bits; for an origin that is no GUID, a mark taken from its text). The copies of one thing, made
// one from another, know each other by their ids wherever they go.
QString NewKinText(const QString& origin);
// Whether two ids are of one thing: the same text, or one kin (see NewKinText).
bool AreKin(const QString& a, const QString& b);
}
