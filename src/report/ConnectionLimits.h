// How long and how many clients the report service's HTTP server serves at once. A client that
// sends slowly or not at all holds only its own connection, and only until these run out.
#pragma once

#include <chrono>
#include <cstddef>

struct TConnectionLimits {
    // The whole request, line, headers and body together; the largest document the page posts
    // takes a fraction of a second on the loopback.
    std::chrono::milliseconds requestRead{30000};
    // The whole answer, once the handler has made it.
    std::chrono::milliseconds answerWrite{30000};
    // Open connections, each on a thread of its own. The report page uses a few; when a new one
    // would exceed this, the connection that has waited longest for or in its request makes room.
    std::size_t maxConnections = 32;
};
