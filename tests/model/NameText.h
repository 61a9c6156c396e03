// Names as one readable text, so that a failed comparison of name lists shows the names.
#pragma once

#include <QStringList>
#include <string>

inline std::string NameText(const QStringList& names)
{
    return names.join(u", ").toStdString();
}
