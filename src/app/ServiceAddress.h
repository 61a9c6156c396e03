// Which cloud service addresses the program sends a user's password to: https anywhere, plain
// http only to this machine (to any other host the password would travel in clear).
#pragma once

#include <QString>

// Empty when the address may be used; otherwise why not.
QString ServiceAddressProblem(const QString& address);
