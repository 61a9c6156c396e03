#include "report/BoundedHttpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Each connection on a thread of its own: a client that is slow to send holds no one else up.
// Threads that have ended are joined as new ones start; the library calls both from its listening
// thread, the last after the port has closed.
class TThreadPerConnection : public httplib::TaskQueue {
public:
    void enqueue(std::function<void()> fn) override
    {
        JoinEnded();
        auto ended = std::make_shared<std::atomic<bool>>(false);
        running.push_back({std::thread([fn = std::move(fn), ended] {
                               fn();
                               *ended = true;
                           }),
                           ended});
    }
    void shutdown() override
    {
        for (TRunning& r : running)
            r.thread.join();
        running.clear();
    }

private:
    struct TRunning {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> ended;
    };
    void JoinEnded()
    {
        for (auto it = running.begin(); it != running.end();) {
            if (*it->ended) {
                it->thread.join();
                it = running.erase(it);
            } else {
                ++it;
            }
        }
    }
    std::list<TRunning> running;
};

// Waits until the socket is ready for the events or the deadline has passed. A socket shut down
// by the server (stop, or making room) is ready at once: its read then finds the end.
bool WaitReady(socket_t sock, short events, Clock::time_point deadline)
{
    for (;;) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        pollfd entry{sock, events, 0};
        const int ready = ::poll(&entry, 1, int(std::min<long long>(left, 1000 * 60)));
        if (ready > 0)
            return true;
        if (ready < 0 && errno != EINTR)
            return false;
    }
}

void AddressOf(socket_t sock, bool peer, std::string& ip, int& port)
{
    sockaddr_storage address{};
    socklen_t length = sizeof(address);
    auto* raw = reinterpret_cast<sockaddr*>(&address);
    if ((peer ? ::getpeername(sock, raw, &length) : ::getsockname(sock, raw, &length)) != 0)
        return;
    char host[NI_MAXHOST];
    char service[NI_MAXSERV];
    if (::getnameinfo(raw, length, host, sizeof(host), service, sizeof(service), NI_NUMERICHOST | NI_NUMERICSERV) != 0)
        return;
    ip = host;
    port = std::atoi(service);
}

// A connection's socket with deadlines over whole requests and answers rather than over each read.
class TDeadlineStream : public httplib::Stream {
public:
    TDeadlineStream(socket_t sock, const TConnectionLimits& limits) : sock(sock), limits(limits) {}

    bool WaitForRequest(std::chrono::seconds idle) const { return WaitReady(sock, POLLIN, Clock::now() + idle); }
    void BeginRequest()
    {
        readDeadline = Clock::now() + limits.requestRead;
        writing = false;
    }
    // The answer's deadline starts with its first byte, after a "100 Continue" too.
    void BeginAnswer() { writing = false; }

    bool is_readable() const override { return WaitReady(sock, POLLIN, readDeadline); }
    bool is_writable() const override
    {
        return WaitReady(sock, POLLOUT, writing ? writeDeadline : Clock::now() + limits.answerWrite);
    }
    ssize_t read(char* ptr, size_t size) override
    {
        if (!is_readable())
            return -1;
        return Retried([&] { return ::recv(sock, ptr, size, 0); });
    }
    ssize_t write(const char* ptr, size_t size) override
    {
        if (!writing) {
            writing = true;
            writeDeadline = Clock::now() + limits.answerWrite;
        }
        if (!is_writable())
            return -1;
        return Retried([&] { return ::send(sock, ptr, size, MSG_NOSIGNAL); });
    }
    void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(sock, true, ip, port); }
    void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(sock, false, ip, port); }
    socket_t socket() const override { return sock; }

private:
    template <class Call>
    static ssize_t Retried(Call&& call)
    {
        ssize_t n;
        do {
            n = call();
        } while (n < 0 && errno == EINTR);
        return n;
    }

    const socket_t sock;
    const TConnectionLimits& limits;
    Clock::time_point readDeadline;
    Clock::time_point writeDeadline;
    bool writing = false;
};

}

struct TBoundedHttpServer::TConnection {
    socket_t sock;
    TDeadlineStream& stream;
    // Both guarded by the server's lock: another connection may choose this one to make room.
    TPhase phase = TPhase::Waiting;
    Clock::time_point since = Clock::now();
    bool cut = false;  // shut down to make room, ending
    // The connection thread's own: the request's body did not arrive whole, so the rest of it
    // must not be read as the next request.
    bool closeAfterAnswer = false;
};

thread_local TBoundedHttpServer::TConnection* TBoundedHttpServer::current = nullptr;

TBoundedHttpServer::TBoundedHttpServer(TConnectionLimits limits, std::size_t maxBody, TRequestHandler handler)
    : limits(limits), handler(std::move(handler))
{
    new_task_queue = [] { return new TThreadPerConnection; };
    set_payload_max_length(maxBody);
    // The library would name the exception in a header of the answer.
    set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content("Internal Server Error", "text/plain");
    });
    auto serve = [this](const httplib::Request& q, httplib::Response& r) { Serve(q, r, nullptr); };
    auto serveBody = [this](const httplib::Request& q, httplib::Response& r, const httplib::ContentReader& body) {
        Serve(q, r, &body);
    };
    Get(".*", serve);
    Options(".*", serve);
    Post(".*", serveBody);
    Put(".*", serveBody);
    Patch(".*", serveBody);
    // The library may hand a DELETE without Content-Length to the plain handler.
    Delete(".*", serve).Delete(".*", serveBody);
}

void TBoundedHttpServer::StopAll()
{
    std::unique_lock guard(lock);
    stopping = true;
    for (TConnection* connection : open) {
        if (connection->phase != TPhase::Serving)
            ::shutdown(connection->sock, SHUT_RDWR);
    }
    guard.unlock();
    stop();
    // An answer being made or written (a cancelled hand-over's 503, say) gets a moment to reach
    // its client; a client that does not take it holds the stop up no longer.
    guard.lock();
    ended.wait_for(guard, std::chrono::seconds(1), [&] { return open.empty(); });
    for (TConnection* connection : open)
        ::shutdown(connection->sock, SHUT_RDWR);
}

bool TBoundedHttpServer::Admit(TConnection& connection)
{
    std::lock_guard guard(lock);
    if (stopping)
        return false;
    const auto live = std::count_if(open.begin(), open.end(), [](const TConnection* c) { return !c->cut; });
    if (std::size_t(live) >= limits.maxConnections) {
        TConnection* longest = nullptr;
        for (TConnection* c : open) {
            if (!c->cut && c->phase != TPhase::Serving && (!longest || c->since < longest->since))
                longest = c;
        }
        if (!longest)
            return false;
        longest->cut = true;
        ::shutdown(longest->sock, SHUT_RDWR);
    }
    open.push_back(&connection);
    return true;
}

void TBoundedHttpServer::Leave(TConnection& connection)
{
    std::lock_guard guard(lock);
    open.remove(&connection);
    ended.notify_all();
}

bool TBoundedHttpServer::EnterPhase(TConnection& connection, TPhase phase)
{
    std::lock_guard guard(lock);
    connection.phase = phase;
    connection.since = Clock::now();
    return !stopping;
}

bool TBoundedHttpServer::process_and_close_socket(socket_t sock)
{
    TDeadlineStream stream(sock, limits);
    TConnection connection{sock, stream};
    bool served = false;
    if (Admit(connection)) {
        current = &connection;
        for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
            if (!EnterPhase(connection, TPhase::Waiting) ||
                !stream.WaitForRequest(std::chrono::seconds(keep_alive_timeout_sec_)))
                break;
            EnterPhase(connection, TPhase::Reading);
            stream.BeginRequest();
            bool closed = false;
            served = process_request(stream, left == 1, closed, nullptr);
            if (!served || closed || connection.closeAfterAnswer)
                break;
        }
        current = nullptr;
        Leave(connection);
    }
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

void TBoundedHttpServer::Serve(const httplib::Request& head, httplib::Response& response, const httplib::ContentReader* body)
{
    TConnection& connection = *current;
    std::string text;
    if (body) {
        // Exactly the announced size (within the bound): a growing text would hold up to twice it.
        text.reserve(std::min<std::uint64_t>(head.get_header_value<std::uint64_t>("Content-Length"), payload_max_length_));
        const bool whole = (*body)([&](const char* data, std::size_t length) {
            text.append(data, length);
            return true;
        });
        if (!whole) {
            if (response.status != 413)
                response.status = 400;
            response.set_header("Connection", "close");
            connection.closeAfterAnswer = true;
            return;
        }
    } else {
        text = head.body;
    }
    EnterPhase(connection, TPhase::Serving);
    connection.stream.BeginAnswer();
    handler(head, std::move(text), response);
}
