// Names of the values of an enumeration, by ordinal; declared once per enumeration type.
#pragma once

#include <QString>
#include <QStringList>
#include <span>
#include <string_view>

namespace rtti {

struct EnumInfo {
    QString typeName;
    QStringList names;  // index = ordinal

    static EnumInfo From(const char* typeName, std::span<const std::string_view> valueNames)
    {
        EnumInfo info{QString::fromLatin1(typeName), {}};
        for (std::string_view name : valueNames)
            info.names.append(QString::fromLatin1(name.data(), qsizetype(name.size())));
        return info;
    }

    QString NameOf(int ordinal) const { return ordinal >= 0 && ordinal < names.size() ? names[ordinal] : QString(); }
    // The ordinal of a name (exact), or -1.
    int OrdinalOf(const QString& name) const { return int(names.indexOf(name)); }
};

// Specialised for each enumeration with `static const EnumInfo& Info()`.
template <class E>
struct EnumTraits;

}
