#include "report/BoundedHttpServer.h"

#include "report/RequestHead.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Each connection on a thread of its own: a client that is slow to send holds no one else up.
// Threads that have ended are joined as new ones start; the library calls both from its listening
// thread, the last after the port has closed. Each connection takes the ticket of its place in
// the order of acceptance with it onto its thread: threads start in no particular order.
class TThreadPerConnection : public httplib::TaskQueue {
public:
    using TTicketing = std::function<std::uint64_t()>;
    using TWithdrawal = std::function<void(std::uint64_t)>;
    TThreadPerConnection(TTicketing issue, TWithdrawal withdraw) : issue(std::move(issue)), withdraw(std::move(withdraw)) {}

    // The ticket of the connection served on this thread.
    static thread_local std::uint64_t ticket;

    void enqueue(std::function<void()> fn) override
    {
        JoinEnded();
        auto ended = std::make_shared<std::atomic<bool>>(false);
        const std::uint64_t accepted = issue();
        try {
            running.push_back({std::thread([fn = std::move(fn), ended, accepted] {
                                   ticket = accepted;
                                   fn();
                                   *ended = true;
                               }),
                               ended});
        } catch (...) {
            withdraw(accepted);
            throw;
        }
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
    const TTicketing issue;
    const TWithdrawal withdraw;
    std::list<TRunning> running;
};

thread_local std::uint64_t TThreadPerConnection::ticket = 0;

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

// Takes and drops what the client still sends, once the server's half of the connection has
// closed, until the client closes its half or the time is up.
void DrainUnread(socket_t sock, std::chrono::milliseconds limit)
{
    ::shutdown(sock, SHUT_WR);
    const auto deadline = Clock::now() + limit;
    char dropped[16 * 1024];
    while (WaitReady(sock, POLLIN, deadline)) {
        const ssize_t n = ::recv(sock, dropped, sizeof(dropped), 0);
        if (n == 0 || (n < 0 && errno != EINTR))
            break;
    }
}

// How the reading of a request's head ended: read whole, refused, or not whole when its time ran
// out or the connection ended; or no request line began before either (empty lines are no request).
enum class THeadRead { Read, Refused, TimedOut, Ended, Absent };

// A connection's socket with deadlines over whole requests and answers rather than over each read.
// Each request's head is read here, strictly, before the library parses it from what was read; a
// chunked body's framing is followed as the library reads it, and a break in it fails the read.
class TDeadlineStream : public httplib::Stream {
public:
    TDeadlineStream(socket_t sock, const TConnectionLimits& limits) : sock(sock), limits(limits) {}

    // Starts waiting for a request, whose request line must begin by `until`.
    void AwaitRequest(Clock::time_point until)
    {
        readDeadline = until;
        writing = false;
        received = 0;
        timedOut = false;
        head.clear();
        headTaken = 0;
        chunks.reset();
        relay.clear();
        relayTaken = 0;
    }
    // The request line has begun: the rest of the request must arrive by `until`.
    void BeginRequest(Clock::time_point until) { readDeadline = until; }
    // Reads the request's head line by line, never a byte beyond it, into the reader; what it read
    // whole and sound is what the library then parses. Once the request line begins (empty lines
    // before it do not count), asks `begin` whether to go on.
    THeadRead ReadHead(TRequestHeadReader& reader, const std::function<bool()>& begin)
    {
        std::string line;
        char buffer[4096];
        bool begun = false;
        while (!reader.Done()) {
            const std::size_t room = reader.LineRoom(line.size());
            if (room == 0) {
                reader.RefuseOverlongLine();
                return THeadRead::Refused;
            }
            if (!is_readable())
                return TimedOutNow() ? (begun ? THeadRead::TimedOut : THeadRead::Absent) : Ending(begun);
            // Up to the line's end: the rest is the body's, or the next request's.
            ssize_t n = Retried([&] { return ::recv(sock, buffer, std::min(room, sizeof(buffer)), MSG_PEEK); });
            if (n <= 0)
                return Ending(begun);
            // Empty lines before the request line begin no request: taken all at once, however many.
            if (!begun && line.empty()) {
                if (const std::size_t empty = EmptyLinesAtStart(buffer, std::size_t(n)); empty > 0) {
                    if (Retried([&] { return ::recv(sock, buffer, empty, 0); }) <= 0)
                        return THeadRead::Absent;
                    continue;
                }
            }
            const void* end = std::memchr(buffer, '\n', std::size_t(n));
            const std::size_t take = end ? std::size_t(static_cast<const char*>(end) - buffer) + 1 : std::size_t(n);
            n = Retried([&] { return ::recv(sock, buffer, take, 0); });
            if (n <= 0)
                return Ending(begun);
            line.append(buffer, std::size_t(n));
            if (!begun && line != "\r" && line != "\r\n") {
                begun = true;
                if (!begin())
                    return THeadRead::Absent;
            }
            received.fetch_add(std::uint64_t(n), std::memory_order_relaxed);
            if (line.back() != '\n')
                continue;
            if (!reader.TakeLine(line))
                return THeadRead::Refused;
            line.clear();
        }
        head = reader.Head().bytes;
        // No chunk is taken until the request's head has been judged and its body allowed.
        if (reader.Head().chunked)
            chunks.emplace(0);
        return THeadRead::Read;
    }
    // A chunked body's chunks may announce at most this many bytes.
    void LimitChunks(std::uint64_t maxBody)
    {
        if (chunks)
            chunks.emplace(maxBody);
    }
    // A chunked body's framing broke: where the request ends cannot be told.
    bool FramingBroken() const { return chunks && !chunks->Sound() && !chunks->TooLong(); }
    // The chunks announced more than their limit: what they announced, none when they did not.
    std::optional<std::uint64_t> ChunksPastLimit() const
    {
        return chunks && chunks->TooLong() ? std::optional(chunks->Announced()) : std::nullopt;
    }
    // The present request's time ran out while its bytes were awaited.
    bool TimedOut() const { return timedOut; }
    // The answer's deadline starts with its first byte, after a "100 Continue" too.
    void BeginAnswer() { writing = false; }
    // The bytes of the present request read so far; read by other connections' threads.
    std::uint64_t Received() const { return received.load(std::memory_order_relaxed); }
    // Whether the thread waits for the client to send more of the request; read by other
    // connections' threads. A request read whole, or bytes the thread has yet to take, wait for
    // this server, not for the client.
    bool AwaitsClient() const { return awaitingClient.load(std::memory_order_relaxed); }

    bool is_readable() const override
    {
        awaitingClient.store(true, std::memory_order_relaxed);
        const bool ready = WaitReady(sock, POLLIN, readDeadline);
        awaitingClient.store(false, std::memory_order_relaxed);
        return ready;
    }
    bool is_writable() const override
    {
        return WaitReady(sock, POLLOUT, writing ? writeDeadline : Clock::now() + limits.answerWrite);
    }
    ssize_t read(char* ptr, size_t size) override
    {
        if (headTaken < head.size()) {
            const std::size_t n = head.copy(ptr, size, headTaken);
            headTaken += n;
            return ssize_t(n);
        }
        if (chunks)
            return ReadChunked(ptr, size);
        if (!is_readable()) {
            TimedOutNow();
            return -1;
        }
        const ssize_t n = Retried([&] { return ::recv(sock, ptr, size, 0); });
        if (n > 0)
            received.fetch_add(std::uint64_t(n), std::memory_order_relaxed);
        return n;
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

    static THeadRead Ending(bool begun) { return begun ? THeadRead::Ended : THeadRead::Absent; }

    // The bytes at the start that make whole empty lines, each ending in CR LF or a bare LF.
    static std::size_t EmptyLinesAtStart(const char* bytes, std::size_t length)
    {
        std::size_t at = 0;
        while (at < length) {
            if (bytes[at] == '\n')
                at += 1;
            else if (bytes[at] == '\r' && at + 1 < length && bytes[at + 1] == '\n')
                at += 2;
            else
                break;
        }
        return at;
    }

    // A chunked body reaches the library as its data in chunks of the size it arrived in, never a
    // byte past its end, its framing followed here (a break in it fails the read: the library
    // would end the body early and read what follows as a request) and its trailer fields
    // dropped. However small the client's chunks, the library takes a few large ones: its own
    // reading of a chunk's size line costs a call a byte.
    ssize_t ReadChunked(char* ptr, std::size_t size)
    {
        // Room for the size line in front of the data, its digits written once the data is in.
        constexpr std::string_view kSizeLine = "00000000\r\n";
        while (relayTaken == relay.size()) {
            if (chunks->Ended())
                return 0;
            if (!is_readable()) {
                TimedOutNow();
                return -1;
            }
            arrived.resize(64 * 1024);
            const ssize_t n = Retried([&] { return ::recv(sock, arrived.data(), arrived.size(), MSG_PEEK); });
            if (n <= 0)
                return n;
            relay.assign(kSizeLine);
            relayTaken = 0;
            const std::size_t taken = chunks->Decode(arrived.data(), std::size_t(n), relay);
            if (!chunks->Sound())
                return -1;
            // What was looked at is there: taking it waits for nothing.
            for (std::size_t left = taken; left > 0;) {
                const ssize_t got = Retried([&] { return ::recv(sock, arrived.data(), left, 0); });
                if (got <= 0)
                    return -1;
                left -= std::size_t(got);
            }
            received.fetch_add(taken, std::memory_order_relaxed);
            if (const std::size_t data = relay.size() - kSizeLine.size(); data > 0) {
                char digits[24];
                std::snprintf(digits, sizeof(digits), "%08zx", data);
                relay.replace(0, 8, digits, 8);
                relay.append("\r\n");
            } else {
                relay.clear();
            }
            if (chunks->Ended())
                relay.append("0\r\n\r\n");
        }
        const std::size_t n = relay.copy(ptr, size, relayTaken);
        relayTaken += n;
        return ssize_t(n);
    }

    bool TimedOutNow()
    {
        timedOut = Clock::now() >= readDeadline;
        return timedOut;
    }

    const socket_t sock;
    const TConnectionLimits& limits;
    Clock::time_point readDeadline;
    bool timedOut = false;
    std::string head;  // the present request's head, as read
    std::size_t headTaken = 0;
    std::optional<TChunkFraming> chunks;
    std::string arrived;  // a chunked body's bytes as they arrived, before they are taken
    std::string relay;    // what the library is to read of a chunked body
    std::size_t relayTaken = 0;
    Clock::time_point writeDeadline;
    bool writing = false;
    std::atomic<std::uint64_t> received{0};
    mutable std::atomic<bool> awaitingClient{false};
};

// Whether bytes the client sent wait unread on the socket.
bool HasUnread(socket_t sock)
{
    pollfd entry{sock, POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

// Takes and drops what the client has sent so far, without waiting for more: closing on unread
// bytes would reset the connection, and the client could lose the answer already sent.
void DropArrived(socket_t sock)
{
    char dropped[16 * 1024];
    while (::recv(sock, dropped, sizeof(dropped), MSG_DONTWAIT) > 0) {
    }
}

// How long a client the service is too busy for is told to wait before it asks again.
constexpr const char* kRetryAfterSeconds = "1";
// Answers given before any of a request is read, each closing the connection: to a connection
// that found no place, and to one that sent no request in its time or was cut before it did.
const std::string kBusy = std::string("HTTP/1.1 503 Service Unavailable\r\nRetry-After: ") + kRetryAfterSeconds +
                          "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
constexpr std::string_view kNoRequest = "HTTP/1.1 408 Request Timeout\r\n"
                                        "Content-Length: 0\r\nConnection: close\r\n\r\n";

void AnswerUnread(TDeadlineStream& stream, std::string_view answer)
{
    stream.write(answer.data(), answer.size());
}

// The answer to a head refused before the library saw it, closing the connection.
std::string RefusalAnswer(const THeadRefusal& refusal)
{
    const char* reason = refusal.status == 414   ? "URI Too Long"
                         : refusal.status == 415 ? "Unsupported Media Type"
                         : refusal.status == 431 ? "Request Header Fields Too Large"
                         : refusal.status == 501 ? "Not Implemented"
                                                 : "Bad Request";
    return "HTTP/1.1 " + std::to_string(refusal.status) + " " + reason +
           "\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(refusal.why.size()) +
           "\r\nConnection: close\r\n\r\n" + refusal.why;
}

using TUnclearEnd = TBoundedHttpServer::TUnclearEnd;

// Whether the library hands the handler a reader of the body: it does for these methods, and reads
// no body of any other.
bool TakesBody(const std::string& method)
{
    return method == "POST" || method == "PUT" || method == "PATCH" || method == "DELETE";
}

// A request of clear framing whose body the library would not read where it ought to: a body
// declared on a request that the library hands over without reading it (it would be read as the
// next request), or none declared on one whose body the library would read to the connection's
// end. Even with a reader handed over, the library reads a DELETE's body by its Content-Length
// alone, and takes none without one.
TUnclearEnd UnclearBody(const httplib::Request& head)
{
    const bool readerHandedOver = TakesBody(head.method);
    const bool hasLength = head.has_header("Content-Length");
    const bool chunked = head.has_header("Transfer-Encoding");
    const std::string length = head.get_header_value("Content-Length");
    const bool declared = chunked || std::any_of(length.begin(), length.end(), [](char c) { return c != '0'; });
    const bool read = readerHandedOver && (head.method != "DELETE" || hasLength);
    if (!read && declared)
        return {400, "This request takes no body."};
    if (read && !hasLength && !chunked)
        return {411, "The request's body has no Content-Length."};
    return {};
}

// How often a connection waiting for a place looks again for a connection that has been idle
// long enough meanwhile, or a request that has stalled.
constexpr auto kLookAgainInterval = std::chrono::milliseconds(100);

}

struct TBoundedHttpServer::TConnection {
    socket_t sock;
    TDeadlineStream& stream;
    std::uint64_t ticket;  // its place in the order the connections were accepted
    // All guarded by the server's lock: other connections choose one to cut, and count places.
    TPhase phase = TPhase::Queued;
    // When the present phase began; for a connection yet to send its first request, when it
    // opened, however long it then waited for a place.
    Clock::time_point since = Clock::now();
    bool placed = false;
    bool cut = false;  // shut down to make room, ending
    // The connection thread's own. The request was answered before all of it was read (refused,
    // or its body did not arrive whole): the rest must not be read as the next request.
    bool closeAfterAnswer = false;
    // The present request reached this server's code, not only the library's.
    bool reachedHandler = false;
    // The present request leaves the connection open after its answer (by its version, its
    // Connection options and the number of requests served), and it came in HTTP/1.0.
    bool keepAlive = false;
    bool http10 = false;
    // The room the present request's body holds, until it is served.
    TBodyBudget::TRoom body;
    // The request's framing broke: what follows has no end to wait for.
    bool unframed = false;
    // Notified when this connection, waiting for a place, may find one.
    std::condition_variable turn{};
};

thread_local TBoundedHttpServer::TConnection* TBoundedHttpServer::current = nullptr;

TBoundedHttpServer::TBoundedHttpServer(TConnectionLimits limits, std::uint64_t heldBodies, std::uint64_t bodyShare,
                                       THeadCheck headCheck, TRequestHandler handler)
    : limits(limits), headCheck(std::move(headCheck)), handler(std::move(handler)),
      bodies(heldBodies, bodyShare, limits.maxConnections)
{
    new_task_queue = [this] {
        return new TThreadPerConnection(
            [this] {
                std::lock_guard guard(lock);
                arriving.insert(++accepted);
                return accepted;
            },
            [this](std::uint64_t ticket) {
                std::lock_guard guard(lock);
                arriving.erase(ticket);
                WakeFirstInQueue();
            });
    };
    // Only what the answers' Keep-Alive header tells the client: the wait itself is the limit's.
    set_keep_alive_timeout(std::max<time_t>(1, std::chrono::ceil<std::chrono::seconds>(limits.keepAlive).count()));
    // The library would name the exception in a header of the answer.
    set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content("Internal Server Error", "text/plain");
    });
    // A client that asks before it sends its body is refused from the head as any other.
    set_expect_100_continue_handler([this](const httplib::Request& head, httplib::Response& response) {
        return AllowedBody(head, response) ? 100 : response.status;
    });
    // Every answer says whether the connection stays open as this server decides it, and an
    // answer's body has its length whichever way the library came to write it.
    set_post_routing_handler([](const httplib::Request&, httplib::Response& response) {
        if (!current)
            return;
        // An answer the library gave on its own (to a request line it could not read): what
        // follows on the connection cannot be told from a next request.
        if (!current->reachedHandler)
            current->closeAfterAnswer = true;
        response.headers.erase("Connection");
        if (current->closeAfterAnswer || !current->keepAlive) {
            response.headers.erase("Keep-Alive");
            response.set_header("Connection", "close");
        } else if (current->http10) {
            response.set_header("Connection", "keep-alive");
        }
        // The library gives a refusal before the body (to a request that expects "100 Continue")
        // no length of its own.
        if (!response.body.empty() && !response.has_header("Content-Length") && !response.content_provider_)
            response.set_header("Content-Length", std::to_string(response.body.size()));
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

bool TBoundedHttpServer::Bind(const std::string& host, int port)
{
    // The library listens with a queue of five.
    return bind_to_port(host, port) && ::listen(svr_sock_, SOMAXCONN) == 0;
}

void TBoundedHttpServer::StopAll()
{
    std::unique_lock guard(lock);
    stopping = true;
    bodies.Close();
    for (TConnection* connection : open) {
        if (connection->phase != TPhase::Serving)
            ::shutdown(connection->sock, SHUT_RDWR);
    }
    for (TConnection* waiting : queue)
        waiting->turn.notify_one();
    guard.unlock();
    stop();
    // An answer being made or written (a cancelled hand-over's 503, say) gets a moment to reach
    // its client; a client that does not take it holds the stop up no longer.
    guard.lock();
    ended.wait_for(guard, std::chrono::seconds(1), [&] { return open.empty(); });
    for (TConnection* connection : open)
        ::shutdown(connection->sock, SHUT_RDWR);
}

TBoundedHttpServer::TAdmission TBoundedHttpServer::Admit(TConnection& connection)
{
    std::unique_lock guard(lock);
    arriving.erase(connection.ticket);
    if (stopping)
        return TAdmission::Stopping;
    const auto unplaced = std::count_if(open.begin(), open.end(), [](const TConnection* c) { return !c->placed; });
    if (std::size_t(unplaced) >= limits.maxWaiting) {
        WakeFirstInQueue();
        return TAdmission::Overflow;
    }
    open.push_back(&connection);
    queue.insert(std::find_if(queue.begin(), queue.end(), [&](const TConnection* c) { return c->ticket > connection.ticket; }),
                 &connection);
    // The first may have waited for this one to arrive, or be this one now.
    WakeFirstInQueue();
    const auto giveUp = Clock::now() + limits.placeWait;
    for (;;) {
        if (stopping) {
            queue.remove(&connection);
            return TAdmission::Stopping;
        }
        // A connection accepted earlier whose thread has yet to arrive comes first.
        const bool first = queue.front() == &connection && (arriving.empty() || *arriving.begin() > connection.ticket);
        if (first && MakeRoom()) {
            queue.pop_front();
            connection.placed = true;
            connection.phase = TPhase::Waiting;
            WakeFirstInQueue();
            return TAdmission::Placed;
        }
        const auto now = Clock::now();
        if (now >= giveUp) {
            queue.remove(&connection);
            WakeFirstInQueue();
            return TAdmission::Refused;
        }
        // Only the first looks again and again.
        connection.turn.wait_until(guard, first ? std::min(giveUp, now + kLookAgainInterval) : giveUp);
    }
}

void TBoundedHttpServer::WakeFirstInQueue()
{
    if (!queue.empty())
        queue.front()->turn.notify_one();
}

bool TBoundedHttpServer::IsIdle(const TConnection& connection) const
{
    // A connection that has sent nothing since it opened is as idle as one after an answer:
    // otherwise connections that open and never send would keep the page out until they time out.
    if (connection.phase != TPhase::Idle && connection.phase != TPhase::Waiting)
        return false;
    if (Clock::now() - connection.since < limits.idleGrace)
        return false;
    // Nothing of a request has arrived for the whole grace: a client that sends one at this very
    // moment gets a 408 on a connection that has served nothing yet, and sees one that has close
    // before any answer, as on any keep-alive connection.
    return !HasUnread(connection.sock);
}

bool TBoundedHttpServer::IsStalled(const TConnection& connection) const
{
    if (connection.phase != TPhase::Reading)
        return false;
    const auto arriving = Clock::now() - connection.since;
    if (arriving <= limits.arrivalGrace)
        return false;
    // A thread that is not waiting for the client, or bytes waiting unread, are held up by this
    // server (a loaded machine may keep a thread from running for seconds), not by the client.
    return double(connection.stream.Received()) <
               double(limits.minArrivalRate) * std::chrono::duration<double>(arriving).count()
           && connection.stream.AwaitsClient() && !HasUnread(connection.sock);
}

bool TBoundedHttpServer::MakeRoom()
{
    std::vector<TConnection*> placed;
    for (TConnection* c : open) {
        if (c->placed && !c->cut)
            placed.push_back(c);
    }
    if (placed.size() < limits.maxConnections)
        return true;
    // The connection idle longest, else the request stalled longest.
    auto longest = [&](auto&& qualifies) {
        TConnection* found = nullptr;
        for (TConnection* c : placed) {
            if (qualifies(*c) && (!found || c->since < found->since))
                found = c;
        }
        return found;
    };
    TConnection* room = longest([&](const TConnection& c) { return IsIdle(c); });
    if (!room)
        room = longest([&](const TConnection& c) { return IsStalled(c); });
    if (!room)
        return false;
    room->cut = true;
    // One yet to send its first request wakes and answers before it closes; the rest close.
    ::shutdown(room->sock, room->phase == TPhase::Waiting ? SHUT_RD : SHUT_RDWR);
    return true;
}

void TBoundedHttpServer::Leave(TConnection& connection)
{
    std::lock_guard guard(lock);
    open.remove(&connection);
    WakeFirstInQueue();
    ended.notify_all();
}

bool TBoundedHttpServer::EnterPhase(TConnection& connection, TPhase phase)
{
    std::lock_guard guard(lock);
    if (connection.phase != phase) {
        connection.phase = phase;
        connection.since = Clock::now();
    }
    return !stopping;
}

bool TBoundedHttpServer::process_and_close_socket(socket_t sock)
{
    TDeadlineStream stream(sock, limits);
    TConnection connection{sock, stream, TThreadPerConnection::ticket};
    bool served = false;
    switch (Admit(connection)) {
    case TAdmission::Placed:
        served = ServeRequests(connection);
        break;
    case TAdmission::Refused:
        AnswerUnread(stream, kBusy);
        connection.closeAfterAnswer = true;
        break;
    case TAdmission::Overflow:  // too many wait already: no time for this one's request either
        AnswerUnread(stream, kBusy);
        DropArrived(sock);
        break;
    case TAdmission::Stopping:
        break;
    }
    if (connection.closeAfterAnswer && EnterPhase(connection, TPhase::Draining)) {
        // A client whose framing broke may send without end: each byte more would cost as much as
        // those before the break. Only what has arrived is dropped, after the answer's end.
        if (connection.unframed) {
            ::shutdown(sock, SHUT_WR);
            DropArrived(sock);
        } else {
            DrainUnread(sock, limits.drainAfterRefusal);
        }
    }
    Leave(connection);
    ::shutdown(sock, SHUT_RDWR);
    ::close(sock);
    return served;
}

bool TBoundedHttpServer::BeginReading(TConnection& connection, bool first)
{
    std::lock_guard guard(lock);
    if (stopping || connection.cut)
        return false;
    connection.phase = TPhase::Reading;
    connection.since = Clock::now();
    // A further request had to begin within the keep-alive time, and now has the whole time.
    if (!first)
        connection.stream.BeginRequest(connection.since + limits.requestRead);
    return true;
}

bool TBoundedHttpServer::OwesNoRequestAnswer(const TConnection& connection)
{
    std::lock_guard guard(lock);
    return !stopping && (connection.cut || connection.stream.TimedOut());
}

bool TBoundedHttpServer::ServeRequests(TConnection& connection)
{
    current = &connection;
    bool served = false;
    for (std::size_t left = keep_alive_max_count_; left > 0; --left) {
        const bool first = left == keep_alive_max_count_;
        if (!EnterPhase(connection, first ? TPhase::Waiting : TPhase::Idle))
            break;
        // The first request's time starts with the connection's place, the wait for it included; a
        // further one must begin within the keep-alive time.
        connection.stream.AwaitRequest(Clock::now() + (first ? limits.requestRead : limits.keepAlive));
        connection.reachedHandler = false;
        TRequestHeadReader head;
        const THeadRead read = connection.stream.ReadHead(head, [&] { return BeginReading(connection, first); });
        if (read == THeadRead::Absent) {
            // A client that opened the connection for a request learns that it will not be read; one
            // kept open after an answer closes quietly, as the answer's Keep-Alive told it.
            if (first && OwesNoRequestAnswer(connection)) {
                AnswerUnread(connection.stream, kNoRequest);
                connection.closeAfterAnswer = true;
            }
            break;
        }
        if (read != THeadRead::Read) {
            // A head that arrived whole but unsound, or not whole in its time, is answered; one
            // the client ended, or whose connection was cut to make room, is not.
            if (read != THeadRead::Ended) {
                AnswerUnread(connection.stream,
                             read == THeadRead::Refused ? RefusalAnswer(head.Refusal()) : std::string(kNoRequest));
                connection.closeAfterAnswer = true;
            }
            break;
        }
        connection.keepAlive = head.Head().keepAlive && left > 1;
        connection.http10 = head.Head().http10;
        // The library's own reading of the Connection header is exact-case; this server's rules.
        bool closedByLibrary = false;
        served = process_request(connection.stream, !connection.keepAlive, closedByLibrary, nullptr);
        // Granted when the library asked for a "100 Continue" and then never handed the body over.
        connection.body = {};
        if (!served || !connection.keepAlive || connection.closeAfterAnswer)
            break;
    }
    current = nullptr;
    return served;
}

std::optional<std::uint64_t> TBoundedHttpServer::AllowedBody(const httplib::Request& head, httplib::Response& response)
{
    current->reachedHandler = true;
    if (RefusedAsUnclear(UnclearBody(head), response))
        return std::nullopt;
    const std::uint64_t length = head.get_header_value<std::uint64_t>("Content-Length");
    const std::optional<std::uint64_t> allowed = headCheck(head, length, response);
    if (!allowed) {
        CloseAfter();
        return std::nullopt;
    }
    // Asked once per request: before a "100 Continue", or else when the body is handed over. Chunks
    // may come to the route's limit.
    if (!current->body.Opened())
        current->body = bodies.Open(head.has_header("Transfer-Encoding") ? *allowed : length);
    return allowed;
}

bool TBoundedHttpServer::RefusedAsUnclear(TUnclearEnd unclear, httplib::Response& response)
{
    if (unclear.status == 0)
        return false;
    // Where this request ends, and the next one begins, is anybody's guess.
    response.status = unclear.status;
    response.set_content(unclear.why, "text/plain");
    CloseAfter();
    return true;
}

void TBoundedHttpServer::CloseAfter()
{
    current->closeAfterAnswer = true;
    // The answer has its own time, however long the request took (after a "100 Continue" too).
    current->stream.BeginAnswer();
}

void TBoundedHttpServer::Serve(const httplib::Request& head, httplib::Response& response, const httplib::ContentReader* body)
{
    const std::optional<std::uint64_t> maxBody = AllowedBody(head, response);
    if (!maxBody)
        return;
    TConnection& connection = *current;
    // Free again once the handler is done with the body, before its answer is written.
    TBodyBudget::TRoom room = std::move(connection.body);
    std::string text;
    if (body) {
        // As much as the body may come to (a length announced, or the route's limit for chunks, which
        // are held to it as their sizes arrive), so that the text never moves: a growing text would
        // hold up to twice its bytes. Pages not yet written take no memory; room is held for the
        // bytes read.
        const bool chunked = head.has_header("Transfer-Encoding");
        text.reserve(chunked ? *maxBody : head.get_header_value<std::uint64_t>("Content-Length"));
        connection.stream.LimitChunks(*maxBody);
        bool roomFound = true;
        const bool whole = (*body)([&](const char* data, std::size_t length) {
            roomFound = room.Grow(length, Clock::now() + limits.placeWait);
            if (roomFound)
                text.append(data, length);
            return roomFound;
        });
        if (!roomFound) {
            // The bodies held leave no room for the rest of this one: refused as a connection that
            // finds no place is.
            response.status = 503;
            response.set_header("Retry-After", kRetryAfterSeconds);
            CloseAfter();
            return;
        }
        if (!whole) {
            connection.unframed = connection.stream.FramingBroken();
            if (const auto announced = connection.stream.ChunksPastLimit()) {
                // Answered as a body announced that long from the head would be.
                if (headCheck(head, *announced, response))
                    response.status = 413;
            } else {
                // Not in its time, or not framed as it said.
                response.status = connection.stream.TimedOut() ? 408 : 400;
            }
            CloseAfter();
            return;
        }
        room.Complete();
    } else {
        text = head.body;
    }
    EnterPhase(connection, TPhase::Serving);
    connection.stream.BeginAnswer();
    handler(head, std::move(text), response);
}
