// How long and how many clients the report service's HTTP server serves at once. A client that
// sends slowly or not at all holds only its own connection, and only until these run out.
#pragma once

#include <chrono>
#include <cstddef>

struct TConnectionLimits {
    // The whole request, line, headers and body together; the largest document the page posts
    // takes a fraction of a second on the loopback. A connection's first request has this long
    // from the moment the connection gets its place, the wait for its first byte included: a
    // browser may open a connection well ahead of the request it is meant for.
    std::chrono::milliseconds requestRead{30000};
    // After an answer, how long the connection waits for a further request before it closes.
    std::chrono::milliseconds keepAlive{1000};
    // The whole answer, once the handler has made it.
    std::chrono::milliseconds answerWrite{30000};
    // Open connections, each on a thread of its own. The report page uses a few.
    std::size_t maxConnections = 32;
    // When all are taken, new connections wait for a place, first come first served, at most this
    // many and this long; one that gets no place is answered 503. A body waits as long for room
    // beside the bodies held on all connections, and is answered 503 likewise when it finds none.
    std::size_t maxWaiting = 256;
    std::chrono::milliseconds placeWait{5000};
    // A request that has been arriving for longer than the grace, slower than this many bytes a
    // second on average, gives its place to a waiting connection while the server waits for more
    // of it; a request arriving faster keeps its place to the end, and so does one read whole.
    std::size_t minArrivalRate = 32 * 1024;
    std::chrono::milliseconds arrivalGrace{1000};
    // A connection that has sent nothing of a request for this long (since it opened, or since
    // its last answer) gives its place to a waiting connection; one yet to send its first request
    // is answered 408 before it closes. Never sooner: a client sends its request a moment after
    // its connection opens, and the connection would be taken from it for nothing.
    std::chrono::milliseconds idleGrace{500};
    // After an answer that leaves (part of) the request unread, the rest is taken and dropped at
    // most this long before the connection closes: closing on unread bytes would reset the
    // connection, and the client could lose the answer.
    std::chrono::milliseconds drainAfterRefusal{2000};
};
