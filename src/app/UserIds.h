// The one rule for whether two of the service's user ids name the same user.
#pragma once

#include <QString>

// The service writes a user's id as a GUID in braces and capitals; a store may hold the same id
// written otherwise (small letters, no braces). Two ids name the same user when they are the same
// GUID, or, when either is no GUID, the same text but for letter case. An empty id names nobody.
bool IsSameUser(const QString& one, const QString& other);
