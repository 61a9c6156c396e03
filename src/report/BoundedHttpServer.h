// The HTTP server under the report service: the library's request parsing and answers, but each
// connection on a thread of its own, one deadline for reading a whole request and one for writing
// its answer, a bound on served connections beyond which new ones wait for a place (a connection
// idle for a grace, whether it has sent nothing since it opened or waits after an answer, and a
// stalled request give their places up, a request that arrives steadily never does, a connection
// that gets no place is answered 503, one that gives its place up before its first request 408),
// each head read strictly before the library parses it (RequestHead.h: a line the library would
// drop or misread, or a Content-Length or Transfer-Encoding that does not say where the body ends,
// is answered 400, a method it does not hand to this server 501, and a body the library would
// inflate as it reads it 415, so that no body is ever inflated), a chunked body's framing followed as it is read (a break in it is answered
// 400, chunks that announce more than the head allowed are answered as a length announced that
// long would be, before their data is read), a refusal from a request's head before its body is
// read and before any "100 Continue" (400 for a body on a request that takes none, 411 for a body
// without a length), a final answer for every request (408 for one whose time runs out, its head
// or its body short) and none where no request began (empty lines are none), and a stop that
// does not wait for slow clients. A body is read once, into the text handed to the handler; no byte
// of it is ever read as a request. The bodies of all connections together hold no more than a
// bound (BodyBudget.h): a body holds room for the bytes it has read, each connection's first
// bytes of a body never wait for room, and a larger body waits only for the bytes other bodies
// have read; one that finds no room within the wait for a place is answered 503 as a connection
// that finds none is, and its bytes are free again before its answer is written. After a break in
// a chunked body's framing (a size line past its bound among them) the connection closes on what
// has arrived, however much more the client sends. An answer after which the connection closes
// says so, gives its body a length and offers no Keep-Alive.
#pragma once

#include "report/BodyBudget.h"
#include "report/ConnectionLimits.h"

#include <httplib.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <set>
#include <string>

class TBoundedHttpServer : public httplib::Server {
public:
    // Decides from a request's head and its body's length (its Content-Length, or what its chunks
    // have announced so far) before the body is read (any further): fills the answer and returns
    // nothing to refuse the request, or returns the most its body may hold. A refused body is read
    // no further, and the connection closes after the answer.
    using THeadCheck =
        std::function<std::optional<std::uint64_t>(const httplib::Request& head, std::uint64_t bodyLength, httplib::Response&)>;
    // Answers one request; its body has been read whole and is handed over as is.
    using TRequestHandler = std::function<void(const httplib::Request& head, std::string body, httplib::Response&)>;

    // Why a request is refused before its body is read because where it ends cannot be told, as
    // a status and a text; no status when it can.
    struct TUnclearEnd {
        int status = 0;
        const char* why = "";
    };

    // `heldBodies`: the most the bodies of all connections may hold at once; `bodyShare`: of it, the
    // room kept for the first bytes of a body on each connection, whatever the others hold.
    TBoundedHttpServer(TConnectionLimits limits, std::uint64_t heldBodies, std::uint64_t bodyShare, THeadCheck headCheck,
                       TRequestHandler handler);

    // Opens the port; false when it cannot be opened. A burst of connections waits in the port's
    // queue for the listening thread rather than retrying its connects seconds later.
    bool Bind(const std::string& host, int port);

    // Ends every open or waiting connection however far its request has come (an answer being
    // made or written gets a second to reach its client), refuses new ones and closes the port.
    // The listening thread returns when every connection's thread has ended.
    void StopAll();

private:
    // Waiting for a place, for a first request, for a further one (idle), reading a request,
    // serving it, or dropping what is left unread after a refusal. Connections waiting for a first
    // or further request and stalled requests may be cut to make room; serving is cut short only
    // after a stop's grace.
    enum class TPhase { Queued, Waiting, Idle, Reading, Serving, Draining };
    enum class TAdmission { Placed, Refused, Overflow, Stopping };
    struct TConnection;

    bool process_and_close_socket(socket_t sock) override;
    // Waits for a place among the served connections, first come first served.
    TAdmission Admit(TConnection& connection);
    // A place for the first waiting connection: a free one, or that of a connection idle for the
    // grace or of a stalled request, cut.
    bool MakeRoom();
    bool IsIdle(const TConnection& connection) const;
    bool IsStalled(const TConnection& connection) const;
    void WakeFirstInQueue();
    void Leave(TConnection& connection);
    // False once the server stops: the connection is to end.
    bool EnterPhase(TConnection& connection, TPhase phase);
    // The connection's next request line has begun: false when the connection is to end (cut to
    // make room, or the server stops).
    bool BeginReading(TConnection& connection, bool first);
    // A connection whose first request never began is told so: its time ran out or it was cut.
    bool OwesNoRequestAnswer(const TConnection& connection);
    bool ServeRequests(TConnection& connection);
    // The most the request's body may hold, or nothing when it is refused from its head. The
    // connection holds room for its body from then until Serve ends.
    std::optional<std::uint64_t> AllowedBody(const httplib::Request& head, httplib::Response& response);
    bool RefusedAsUnclear(TUnclearEnd unclear, httplib::Response& response);
    // The connection closes after this answer: what follows on it is not read as a request.
    void CloseAfter();
    void Serve(const httplib::Request& head, httplib::Response& response, const httplib::ContentReader* body);

    // The connection served on this thread, for the request handler.
    static thread_local TConnection* current;

    const TConnectionLimits limits;
    const THeadCheck headCheck;
    const TRequestHandler handler;
    TBodyBudget bodies;
    std::mutex lock;
    std::condition_variable ended;    // a connection has left
    bool stopping = false;
    std::list<TConnection*> open;     // every connection with a thread, placed or not
    std::list<TConnection*> queue;    // the ones waiting for a place, in the order they were accepted
    std::uint64_t accepted = 0;       // the last ticket given to an accepted connection
    std::set<std::uint64_t> arriving; // tickets of accepted connections whose thread is yet to ask for a place
};
