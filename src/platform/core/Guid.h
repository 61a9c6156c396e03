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
// A new random GUID as text of the origin's kin: it carries the origin's family (for a kin id the
// family it carries, so a kin of a kin stays of the first origin's) and a check that marks it as
// made here. The copies of one thing, made one from another, know each other by their ids wherever
// they go; ids made elsewhere are each a family of their own, however much of their text they share.
QString NewKinText(const QString& origin);
// Whether two ids are of one thing: the same text, or of one family (see NewKinText). A GUID is
// taken by its value, whatever its letter case and braces.
bool AreKin(const QString& a, const QString& b);
}
