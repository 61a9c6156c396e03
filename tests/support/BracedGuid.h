// The identifier form new records get: an upper-case GUID in braces.
#pragma once

#include <QRegularExpression>
#include <QString>

inline bool IsBracedUpperGuid(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"));
    return pattern.match(text).hasMatch();
}
