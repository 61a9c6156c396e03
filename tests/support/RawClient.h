// A client on a bare TCP connection to 127.0.0.1, for what a polite HTTP client never does: send
// a request slowly, in part or not at all, or send a large body without copying it first.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <string_view>

class TRawClient {
public:
    explicit TRawClient(int port) : sock(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        connected = ::connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
    }
    ~TRawClient() { ::close(sock); }
    TRawClient(const TRawClient&) = delete;
    TRawClient& operator=(const TRawClient&) = delete;

    bool IsConnected() const { return connected; }

    bool Send(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t sent = ::send(sock, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (sent < 0 && errno == EINTR)
                continue;
            if (sent <= 0)
                return false;
            bytes.remove_prefix(size_t(sent));
        }
        return true;
    }

    // Tells the server that nothing more comes; what it sends can still be read.
    void EndSending() { ::shutdown(sock, SHUT_WR); }

    // Takes what the server has sent so far without waiting; true once it has closed the connection.
    bool ClosedByServer() { return Drain(std::chrono::milliseconds(0)); }

    // The head of the server's answer (status line and headers), or "" when none came in time.
    std::string ReadAnswerHead(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (received.find("\r\n\r\n") == std::string::npos) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0 || Drain(left))
                break;
        }
        const size_t end = received.find("\r\n\r\n");
        return end == std::string::npos ? std::string() : received.substr(0, end);
    }

    // All the server sent until it closed the connection, or "" when it did not close in time.
    std::string ReadUntilClosed(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0)
                return {};
            if (Drain(left))
                return received;
        }
    }

    // Takes and drops all the server sends until it closes the connection or the time is up; the
    // number of bytes taken.
    std::size_t DropUntilClosed(std::chrono::milliseconds limit)
    {
        const auto deadline = std::chrono::steady_clock::now() + limit;
        std::size_t taken = received.size();
        received.clear();
        char buffer[64 * 1024];
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            pollfd entry{sock, POLLIN, 0};
            if (left.count() <= 0 || ::poll(&entry, 1, int(left.count())) <= 0)
                return taken;
            const ssize_t n = ::recv(sock, buffer, sizeof(buffer), MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR))
                return taken;
            taken += n > 0 ? std::size_t(n) : 0;
        }
    }

private:
    // Reads what arrives within the wait; true when the connection has ended.
    bool Drain(std::chrono::milliseconds wait)
    {
        pollfd entry{sock, POLLIN, 0};
        if (::poll(&entry, 1, int(wait.count())) <= 0)
            return false;
        char buffer[4096];
        const ssize_t n = ::recv(sock, buffer, sizeof(buffer), MSG_DONTWAIT);
        if (n > 0) {
            received.append(buffer, size_t(n));
            return false;
        }
        return n == 0 || (errno != EAGAIN && errno != EINTR);
    }

    int sock;
    bool connected = false;
    std::string received;
};
