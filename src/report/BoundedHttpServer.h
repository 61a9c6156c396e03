// The HTTP server under the report service: the library's request parsing and answers, but each
// connection on a thread of its own, one deadline for reading a whole request and one for writing
// its answer, a bound on open connections that lets a new connection take the place of the one
// that has waited longest for or in its request, and a stop that does not wait for slow clients.
// A body is read once, into the text handed to the handler.
#pragma once

#include "report/ConnectionLimits.h"

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <string>

class TBoundedHttpServer : public httplib::Server {
public:
    // Answers one request; its body has been read whole and is handed over as is.
    using TRequestHandler = std::function<void(const httplib::Request& head, std::string body, httplib::Response&)>;

    TBoundedHttpServer(TConnectionLimits limits, std::size_t maxBody, TRequestHandler handler);

    // Ends every open connection however far its request has come (an answer being made gets a
    // second to reach its client), refuses new ones and closes the port. The listening thread
    // returns when every connection's thread has ended.
    void StopAll();

private:
    // Waiting for a request and reading one may be cut short to make room; serving may not.
    enum class TPhase { Waiting, Reading, Serving };
    struct TConnection;

    bool process_and_close_socket(socket_t sock) override;
    // Registers the connection; false when stopping, or when every connection is busy serving.
    bool Admit(TConnection& connection);
    void Leave(TConnection& connection);
    // False once the server stops: the connection is to end after its answer.
    bool EnterPhase(TConnection& connection, TPhase phase);
    void Serve(const httplib::Request& head, httplib::Response& response, const httplib::ContentReader* body);

    // The connection served on this thread, for the request handler.
    static thread_local TConnection* current;

    const TConnectionLimits limits;
    const TRequestHandler handler;
    std::mutex lock;
    std::condition_variable ended;  // a connection has left
    bool stopping = false;
    std::list<TConnection*> open;
};
