/*
 * Builds runs of numbered names from one prefix.
 */
#include "platform/rtti/ClassBuilder.h"

namespace rtti {

QStringList FamilyNames(const QString& prefix, int count)
{
    QStringList names;
    names.reserve(count);
    // Numbering starts at 1: "Lamp" with 2 gives Lamp1, Lamp2; 0 gives none.
    for (int n = 1; n <= count; ++n)
        names.append(prefix + QString::number(n));
    return names;
}

}
