// Names of the values of an enumeration, by ordinal; declared once per enumeration type.
#pragma once

#include <QString>
#include <QStringList>

namespace rtti {

struct EnumInfo {
    QString typeName;
    QStringList names;  // index = ordinal

    QString NameOf(int ordinal) const { return ordinal >= 0 && ordinal < names.size() ? names[ordinal] : QString(); }
    // The ordinal of a name (exact), or -1.
    int OrdinalOf(const QString& name) const { return int(names.indexOf(name)); }
};

// Specialised for each enumeration with `static const EnumInfo& Info()`.
template <class E>
struct EnumTraits;

}
