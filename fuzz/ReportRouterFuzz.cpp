// libFuzzer target: the report service's request matching must answer any request (method, path,
// headers, body) without a crash, an exception or a sanitizer report, and keep its rules: a request
// that does not present the page's key exactly once is refused 403 (a preflight without a body
// aside), only its own Host and the page's origin get past the door, a request naming two hosts or two origins
// never does, a handler runs only for a route of the request's
// method within that route's body limit, the origin header is named back as the rules say, an
// error page shows no markup it was given, a request refused from its head alone gets the
// answer it would get with its body, and one let through from its head is within its route's limit.
//
// An input is text: "METHOD PATH", then header lines "Name: value", an empty line, and the body.
#include "FuzzCheck.h"
#include "report/ReportRouter.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <cstdio>

namespace {

constexpr int kPort = 31500;
constexpr char kKey[] = "fuzzkey";

struct TRouted {
    const TRoute* route = nullptr;
    bool ran = false;
};

TRouted routed;

// Answers like the service's handlers do; a body that starts with "throw" raises its own text.
void Stub(const TRouteRequest& request, TRouteResponse& response, bool preflight)
{
    routed.ran = true;
    for (const auto& [name, value] : request.params)
        if (name.empty() || value.empty() || value.find('/') != std::string::npos)
            std::abort();
    if (request.body.rfind("throw", 0) == 0)
        throw std::runtime_error(request.body);
    if (preflight)
        response.AddPreflightSet();
    else
        response.AddReadSet();
    response.SetJson(request.Param("id").toStdString());
}

// The shapes of the service's own route table: media types, placeholders, every method, a route
// that takes a document, a group with more than one segment.
const TReportRouter& Router()
{
    static const TReportRouter router = [] {
        TRouterOptions options;
        options.port = kPort;
        options.serviceKey = kKey;
        options.maxDataBody = 64;
        options.maxDocumentBody = 256;
        TReportRouter r(options);
        const std::string json = "application/json";
        auto read = [](const TRouteRequest& q, TRouteResponse& a) { Stub(q, a, false); };
        auto write = [](const TRouteRequest& q, TRouteResponse& a) { Stub(q, a, true); };
        r.Add("/report", "GET", "/resultProjections", "", json, read);
        r.Add("/report", "OPTIONS", "/additionalCostItems", "", "", write);
        r.Add("/report", "OPTIONS", "/additionalCostItems/{id}", "", "", write);
        r.Add("/report", "PUT", "/additionalCostItems", json, json, write);
        r.Add("/report", "POST", "/additionalCostItems", json, "", write);
        r.Add("/report", "DELETE", "/additionalCostItems/{id}", "", "", write);
        r.Add("/report", "POST", "/pdf", "", json, write, true);
        r.Add("/photos", "GET", "/photo/{fileName}", "", json, read);
        r.Add("/photos", "GET", "/logo/{utilityName}", "", json, read);
        r.Add("/photos", "POST", "/photo", json, "", write, true);
        r.Add("/photos/a", "PATCH", "/{id}/{id2}", "", "", write);
        return r;
    }();
    return router;
}

// Whether the cookie headers hold exactly one pair "qira-report-key=<value>", and that value is the key.
bool PresentsKey(const TRouteRequest& request)
{
    int named = 0;
    bool same = false;
    for (auto [it, end] = request.headers.equal_range("cookie"); it != end; ++it) {
        std::string rest = it->second;
        while (!rest.empty()) {
            const std::size_t semicolon = rest.find(';');
            std::string pair = rest.substr(0, semicolon);
            rest = semicolon == std::string::npos ? std::string() : rest.substr(semicolon + 1);
            const auto first = pair.find_first_not_of(" \t");
            const auto last = pair.find_last_not_of(" \t");
            pair = first == std::string::npos ? std::string() : pair.substr(first, last - first + 1);
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos)
                continue;
            std::string name = pair.substr(0, equals);
            std::string value = pair.substr(equals + 1);
            name.erase(name.find_last_not_of(" \t") + 1);
            value.erase(0, std::min(value.find_first_not_of(" \t"), value.size()));
            if (name != "qira-report-key")
                continue;
            ++named;
            same = value == kKey;
        }
    }
    return named == 1 && same;
}

std::string Lower(std::string text)
{
    for (char& c : text)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

TRouteRequest Parse(const std::string& input)
{
    TRouteRequest request;
    std::size_t end = input.find('\n');
    const std::string first = input.substr(0, end);
    const std::size_t space = first.find(' ');
    request.method = first.substr(0, space);
    request.path = space == std::string::npos ? std::string() : first.substr(space + 1);
    while (end != std::string::npos) {
        const std::size_t start = end + 1;
        end = input.find('\n', start);
        const std::string line = input.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.empty()) {
            if (end != std::string::npos)
                request.body = input.substr(end + 1);
            break;
        }
        const std::size_t colon = line.find(':');
        std::string value = colon == std::string::npos ? std::string() : line.substr(colon + 1);
        value.erase(0, std::min(value.find_first_not_of(' '), value.size()));
        request.headers.emplace(Lower(line.substr(0, colon)), value);
    }
    return request;
}

}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TRouteRequest request = Parse(std::string(reinterpret_cast<const char*>(data), size));
    const TRouteRequest sent = request;
    routed = {};
    const TRouteResponse response = Router().Handle(request);

    const int s = response.status;
    CHECK(s == 200 || s == 400 || s == 403 || s == 404 || s == 405 || s == 413 || s == 500);
    const std::string* host = sent.Header("host");
    const std::string* origin = sent.Header("origin");
    const std::string own = ":" + std::to_string(kPort);
    const bool ownHost = host && (*host == "127.0.0.1" + own || *host == "localhost" + own);
    const bool pageOrigin = !origin || *origin == "file://";
    const bool repeated = sent.headers.count("host") > 1 || sent.headers.count("origin") > 1;
    const bool keyed = PresentsKey(sent) || (sent.method == "OPTIONS" && sent.body.empty());
    if (!keyed)
        CHECK(s == 403 && !routed.ran);
    else if (sent.path.find('\0') != std::string::npos)
        CHECK(s == 404 && !routed.ran);
    else if (repeated)
        CHECK(s == 400 && !routed.ran);
    else if (!ownHost || !pageOrigin)
        CHECK(s == 403 && !routed.ran);

    for (const auto& [name, value] : response.headers) {
        if (name == "Access-Control-Allow-Origin")
            CHECK(keyed && pageOrigin && !repeated && value == (origin ? *origin : "*"));
    }
    const bool write = sent.method == "PUT" || sent.method == "POST" || sent.method == "DELETE";
    if (write && s != 403 && !repeated && sent.path.find('\0') == std::string::npos)
        CHECK(response.HasHeader("Access-Control-Allow-Origin"));

    if (routed.ran) {
        CHECK(s == 200 || s == 500);
        CHECK(sent.body.size() <= 256);
    }
    if (s == 413)
        CHECK(!routed.ran && sent.body.size() > 64);
    if (s == 500)
        CHECK(routed.ran);

    // The same request with its body announced but unread: refused exactly as with the body, a
    // 413 always so, and no handler runs.
    TRouteRequest head = sent;
    head.body.clear();
    routed = {};
    const auto verdict = Router().JudgeBeforeBody(head, sent.body.size());
    const auto& refusal = verdict.refusal;
    CHECK(!routed.ran);
    if (refusal)
        CHECK(refusal->status == s && refusal->headers == response.headers && refusal->body == response.body);
    else
        CHECK(s != 413 && sent.body.size() <= verdict.maxBody);

    // An error page names its detail without markup of its own.
    if (s >= 400) {
        CHECK(response.contentType == "text/html");
        const std::size_t p = response.body.find("<p>");
        if (p != std::string::npos) {
            const std::size_t close = response.body.find("</p>", p);
            CHECK(close != std::string::npos);
            const std::string detail = response.body.substr(p + 3, close - p - 3);
            CHECK(detail.find('<') == std::string::npos && detail.find('>') == std::string::npos);
        }
    }
    return 0;
}
