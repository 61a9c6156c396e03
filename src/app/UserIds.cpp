/*
 * Compares two user ids by value, falling back to their text.
 */
#include "app/UserIds.h"

#include <QUuid>

bool IsSameUser(const QString& one, const QString& other)
{
    const QString a = one.trimmed();
    const QString b = other.trimmed();
    // Without this test two blank ids would compare equal below.
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QUuid idA = QUuid::fromString(a);
    const QUuid idB = QUuid::fromString(b);
    if (!idA.isNull() && !idB.isNull())
        return idA == idB;
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
