// A TCP port on 127.0.0.1 that nothing listens on at the moment of asking, for a server a test starts.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <random>
#include <stdexcept>

// The port is taken below the range the system hands out for outgoing connections and for servers
// that ask for any port: a server often starts seconds after the asking, and meanwhile any
// connection of this or another test process could be given a port from that range and keep the
// server out. The start is random so that test processes running side by side rarely meet.
inline int FreePort()
{
    int ephemeralStart = 32768;
    std::ifstream("/proc/sys/net/ipv4/ip_local_port_range") >> ephemeralStart;
    const int lowest = 10000;
    const int highest = ephemeralStart > lowest + 1000 ? ephemeralStart - 1 : 29999;
    std::mt19937 pick{std::random_device{}()};
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int port = std::uniform_int_distribution<int>(lowest, highest)(pick);
        const int sock = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(std::uint16_t(port));
        const bool free = bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(sock);
        if (free)
            return port;
    }
    throw std::runtime_error("no free port below the ephemeral range");
}
