// Which cloud service addresses the program sends a user's password to: https anywhere, plain
// http only to this machine (to any other host the password would travel in clear).
#pragma once

#include <QString>

// Empty when the address may be used; otherwise why not.
QString ServiceAddressProblem(const QString& address);

// An IPv4 address written in its IPv6 form ("::ffff:127.0.0.1", as a URL reads "[::ffff:7f00:1]")
// as the plain IPv4 address; any other host as it is.
QString PlainIPv4Host(const QString& host);
