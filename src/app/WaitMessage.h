// The application's wait text, shown while a screen switch does its work behind the wait message.
#pragma once

#include <QString>

inline QString ApplicationWaitMessage()
{
    return QStringLiteral("Processing...\nThis may take a few moments.");
}
