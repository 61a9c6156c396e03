#include "report/ReportRESTServer.h"

#include "cloud/LogoHelper.h"
#include "report/BoundedHttpServer.h"

#include <sys/socket.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>

namespace {

const char* kHost = "127.0.0.1";
// How much of a streamed answer is made at a time.
constexpr std::size_t kStreamedPiece = 64 * 1024;

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TRouteRequest FromHttp(const httplib::Request& in, std::string body)
{
    TRouteRequest out;
    out.method = in.method;
    out.path = in.path;
    for (const auto& [name, value] : in.headers)
        out.headers.emplace(Lower(name), value);
    out.body = std::move(body);
    return out;
}

// The body is moved over: an answer of many megabytes is never held twice.
void ToHttp(TRouteResponse&& in, httplib::Response& out)
{
    out.status = in.status;
    for (const auto& [name, value] : in.headers)
        out.set_header(name, value);
    if (!in.cacheControl.empty())
        out.set_header("Cache-Control", in.cacheControl);
    std::string type = in.contentType;
    if (!type.empty() && !in.charset.empty())
        type += "; charset=" + in.charset;
    if (in.streamedBody) {
        out.set_content_provider(std::size_t(in.streamedBody->Length()), type,
                                 [body = in.streamedBody](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     std::string piece;
                                     return body->Read(offset, std::min(length, kStreamedPiece), piece) &&
                                            sink.write(piece.data(), piece.size());
                                 });
    } else if (!in.body.empty() || !type.empty()) {
        out.body = std::move(in.body);
        out.headers.erase("Content-Type");
        out.set_header("Content-Type", type.empty() ? "text/plain" : type);
    }
}

}

QByteArray StoredLogoData(const QString& utilityName)
{
    TLogoHelper helper;
    helper.Initialize();
    return helper.GetLogoData(utilityName);
}

TReportRESTServer::TReportRESTServer(TRouterOptions options, std::function<QByteArray(const QString&)> logoData)
    : router(options)
{
    services.handOver = &handOver;
    services.logoData = std::move(logoData);
    DeclareReportRoutes(router, services);
}

TReportRESTServer::~TReportRESTServer()
{
    StopServer();
}

bool TReportRESTServer::IsRunning() const
{
    std::lock_guard guard(lifecycle);
    return server != nullptr;
}

void TReportRESTServer::StartServer()
{
    std::lock_guard guard(lifecycle);
    if (server)
        return;
    const TRouterOptions& options = router.Options();
    auto next = std::make_unique<TBoundedHttpServer>(
        // Each connection's first bytes of a body: a data body at its limit.
        options.connections, options.HeldBodiesBound(), options.maxDataBody,
        [this](const httplib::Request& head, std::uint64_t bodyLength, httplib::Response& out) -> std::optional<std::uint64_t> {
            TRouteRequest request = FromHttp(head, {});
            auto verdict = router.JudgeBeforeBody(request, bodyLength, head.has_header("Transfer-Encoding"));
            if (!verdict.refusal)
                return verdict.maxBody;
            ToHttp(std::move(*verdict.refusal), out);
            return std::nullopt;
        },
        [this](const httplib::Request& head, std::string body, httplib::Response& out) {
            TRouteRequest request = FromHttp(head, std::move(body));
            ToHttp(router.Handle(request), out);
        });
    // Only this address: another program that already listens on the port must make the start
    // fail, not share the port.
    next->set_socket_options([](socket_t sock) {
        int yes = 1;
        setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    if (!next->Bind(kHost, options.port))
        throw EReportServerError("The port " + std::to_string(options.port) + " is taken.");
    handOver.Open();
    TBoundedHttpServer* running = next.get();
    listener = std::thread([running] { running->listen_after_bind(); });
    // A stop reaches only a server that has begun to listen: without this wait, a stop right
    // after the start would leave the listener waiting for a connection forever.
    while (!running->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    server = std::move(next);
}

void TReportRESTServer::StopServer()
{
    std::lock_guard guard(lifecycle);
    if (!server)
        return;
    handOver.CancelAll();
    server->StopAll();
    if (listener.joinable())
        listener.join();
    server.reset();
}
