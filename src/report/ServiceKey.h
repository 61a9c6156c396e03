// The secret of a run that only the report page presents to the report service. The program makes
// it, hands it to the page's process over the process's input (never on its command line, which
// every local user can read), and the page's browser adds it to each request to the service as a
// cookie; the service answers nothing to a request without it. A cookie, because the browser asks
// no preflight for a header a page script cannot set itself: with a header of its own, every read
// of the page would need a preflight, which never carries the secret.
#pragma once

#include <string>
#include <string_view>
#include <vector>

inline constexpr char kServiceKeyCookie[] = "qira-report-key";

// A new secret: 256 random bits from the system's source, as hexadecimal digits.
std::string NewServiceKey();

// Whether the request's cookie headers name the key exactly once, with exactly `key` as its value
// (compared in constant time); never for an empty key.
bool PresentsServiceKey(std::string_view key, const std::vector<std::string_view>& cookieHeaders);
