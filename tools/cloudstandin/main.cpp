// The stand-in of the cloud service: qira-cloud-standin [--host 127.0.0.1] [--port 0]
// [--user NAME] [--password SECRET]. Prints "listening on http://HOST:PORT" once it accepts requests.
#include "cloudstandin/StandInService.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

// Reads options as name and value pairs, binds, reports the address and serves. It returns 2 for
// an unknown option, 1 when binding fails and 0 once Run ends.
int main(int argc, char** argv)
{
    std::string host = "127.0.0.1";
    int port = 0;
    standin::SampleData data = standin::MakeSampleData();
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const std::string value = argv[i + 1];
        if (option == "--host")
            host = value;
        else if (option == "--port")
            port = std::stoi(value);
        else if (option == "--user")
            data.userName = value;
        else if (option == "--password")
            data.password = value;
        else {
            std::cerr << "unknown option " << option << "\n";
            return 2;
        }
    }
    standin::StandInService service(std::move(data));
    // Binding comes before the message because with port 0 the real port is known only now.
    const int bound = service.Bind(host, port);
    if (bound < 0) {
        std::cerr << "cannot listen on " << host << ":" << port << "\n";
        return 1;
    }
    // std::endl flushes, so a program reading this output through a pipe gets the port before Run
    // blocks.
    std::cout << "listening on http://" << host << ":" << bound << std::endl;
    service.Run();
    return 0;
}
