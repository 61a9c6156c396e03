#include "report/ReportRouter.h"

#include <algorithm>

namespace {

const char* kAllowOrigin = "Access-Control-Allow-Origin";

std::vector<std::string> SplitPath(const std::string& path)
{
    std::vector<std::string> segments;
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

std::string EscapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

const char* ReasonOf(int status)
{
    switch (status) {
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 409: return "Conflict";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Error";
    }
}

bool IsPlaceholder(const std::string& segment)
{
    return segment.size() >= 2 && segment.front() == '{' && segment.back() == '}';
}

}

const std::string* TRouteRequest::Header(const std::string& lowerName) const
{
    auto it = headers.lower_bound(lowerName);
    return it == headers.end() || it->first != lowerName ? nullptr : &it->second;
}

QString TRouteRequest::Param(const std::string& name) const
{
    auto it = params.find(name);
    return it == params.end() ? QString() : QString::fromStdString(it->second);
}

bool TRouteResponse::HasHeader(const std::string& name) const
{
    return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return h.first == name; });
}

void TRouteResponse::SetHeader(const std::string& name, const std::string& value)
{
    for (auto& h : headers) {
        if (h.first == name) {
            h.second = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

void TRouteResponse::AddReadSet()
{
    SetHeader("Access-Control-Allow-Credentials", "true");
    SetHeader(kAllowOrigin, "*");
    SetHeader("Access-Control-Allow-Methods", "GET");
    cacheControl = "no-store";
}

void TRouteResponse::AddPreflightSet()
{
    SetHeader("Access-Control-Allow-Credentials", "true");
    SetHeader(kAllowOrigin, "*");
    SetHeader("Access-Control-Allow-Methods", "POST, GET, OPTIONS, PUT, DELETE");
    SetHeader("Access-Control-Allow-Headers", "Content-Type");
}

void TRouteResponse::SetJson(std::string json)
{
    body = std::move(json);
    charset = "UTF-8";
}

void TRouteResponse::SetStatus(int code)
{
    status = code;
    body.clear();
    charset = "UTF-8";
}

void SetErrorPage(TRouteResponse& response, int status, const std::string& detail)
{
    response.status = status;
    std::string title = std::to_string(status) + " " + ReasonOf(status);
    response.body = "<html><head><title>" + title + "</title></head><body><h1>" + title + "</h1>";
    if (!detail.empty())
        response.body += "<p>" + EscapeHtml(detail) + "</p>";
    response.body += "</body></html>";
    response.contentType = "text/html";
    response.charset.clear();
}

void TReportRouter::Add(const std::string& group, const std::string& method, const std::string& path,
                        const std::string& consumes, const std::string& produces, TRouteHandler handler,
                        bool takesDocument)
{
    TRoute route;
    route.method = method;
    route.segments = SplitPath(group + path);
    route.consumes = consumes;
    route.produces = produces;
    route.handler = std::move(handler);
    route.maxBody = takesDocument ? options.maxDocumentBody : options.maxDataBody;
    routes.push_back(std::move(route));
}

bool TReportRouter::IsAllowedOrigin(const TRouteRequest& request)
{
    const std::string* origin = request.Header("origin");
    // The embedded browser names a local file's origin "file://".
    return !origin || *origin == "file://";
}

bool TReportRouter::IsOwnHost(const TRouteRequest& request) const
{
    // A page of another site that has its name resolve to this device (DNS rebinding) still
    // sends its own name as Host.
    const std::string* host = request.Header("host");
    if (!host)
        return false;
    const std::string port = std::to_string(options.port);
    return *host == "127.0.0.1:" + port || *host == "localhost:" + port;
}

bool TReportRouter::Matches(const TRoute& route, const std::vector<std::string>& segments,
                            const TRouteRequest& request, std::map<std::string, std::string>* params) const
{
    if (route.segments.size() != segments.size())
        return false;
    for (std::size_t i = 0; i < segments.size(); ++i) {
        if (!IsPlaceholder(route.segments[i]) && route.segments[i] != segments[i])
            return false;
    }
    if (!route.consumes.empty()) {
        const std::string* type = request.Header("content-type");
        if (!type || *type != route.consumes)
            return false;
    }
    if (!route.produces.empty()) {
        // A request without Accept takes anything.
        const std::string* accept = request.Header("accept");
        if (accept && accept->find(route.produces) == std::string::npos && accept->find("*/*") == std::string::npos)
            return false;
    }
    if (params) {
        for (std::size_t i = 0; i < segments.size(); ++i) {
            const std::string& s = route.segments[i];
            if (IsPlaceholder(s))
                (*params)[s.substr(1, s.size() - 2)] = segments[i];
        }
    }
    return true;
}

bool TReportRouter::PresentsKey(const TRouteRequest& request) const
{
    std::vector<std::string_view> cookies;
    for (auto [it, end] = request.headers.equal_range("cookie"); it != end; ++it)
        cookies.emplace_back(it->second);
    return PresentsServiceKey(options.serviceKey, cookies);
}

bool TReportRouter::PassesDoor(const TRouteRequest& request, bool hasBody, TRouteResponse& response) const
{
    // Only the report page's browser knows the key of the run: any other program on the device is
    // refused before its body is read. The browser's preflights never carry the key; one without
    // a body reads and changes nothing, and is answered by the route table as before.
    if (!PresentsKey(request) && !(request.method == "OPTIONS" && !hasBody)) {
        SetErrorPage(response, 403);
        return false;
    }
    if (request.path.find('\0') != std::string::npos) {
        SetErrorPage(response, 404);
        return false;
    }
    // Which of two hosts or origins counts would be a guess, and a guess one way lets a foreign
    // page through behind the service's own name.
    if (request.headers.count("host") > 1 || request.headers.count("origin") > 1) {
        SetErrorPage(response, 400, "The request names more than one host or origin.");
        return false;
    }
    if (!IsOwnHost(request) || !IsAllowedOrigin(request)) {
        // Nothing else on the device may read or change the report data through the service.
        SetErrorPage(response, 403);
        return false;
    }
    return true;
}

const TRoute* TReportRouter::Find(TRouteRequest& request, TRouteResponse& response) const
{
    const std::vector<std::string> segments = SplitPath(request.path);
    bool otherMethod = false;
    for (const TRoute& route : routes) {
        if (route.method == request.method) {
            if (Matches(route, segments, request, &request.params))
                return &route;
        } else if (!otherMethod && Matches(route, segments, request, nullptr)) {
            otherMethod = true;
        }
    }
    SetErrorPage(response, otherMethod ? 405 : 404);
    return nullptr;
}

void TReportRouter::Run(const TRoute& route, TRouteRequest& request, TRouteResponse& response) const
{
    try {
        route.handler(request, response);
        if (request.method == "GET" && !route.produces.empty())
            response.contentType = route.produces;
    } catch (const EMalformedBody& e) {
        response = TRouteResponse();
        SetErrorPage(response, 400, e.what());
    } catch (...) {
        response = TRouteResponse();
        SetErrorPage(response, 500);
    }
}

void TReportRouter::NameOrigin(const TRouteRequest& request, TRouteResponse& response)
{
    // Without the origin header the browser hides the answer of a write from the page, so that
    // it could tell neither a success nor why a write was refused.
    if (request.method == "PUT" || request.method == "POST" || request.method == "DELETE")
        response.SetHeader(kAllowOrigin, "*");
    // The page's own origin (a local file's) is named back; a request without Origin is
    // not a cross-origin read, so the wildcard does no harm there.
    const std::string* origin = request.Header("origin");
    for (auto& h : response.headers) {
        if (h.first == kAllowOrigin)
            h.second = origin ? *origin : "*";
    }
}

TRouteResponse TReportRouter::Handle(TRouteRequest& request) const
{
    TRouteResponse response;
    if (!PassesDoor(request, !request.body.empty(), response))
        return response;
    if (const TRoute* route = Find(request, response)) {
        if (request.body.size() > route->maxBody)
            SetErrorPage(response, 413);
        else
            Run(*route, request, response);
    }
    NameOrigin(request, response);
    return response;
}

TReportRouter::TBodyVerdict TReportRouter::JudgeBeforeBody(TRouteRequest& head, std::uint64_t length, bool chunked) const
{
    if (length == 0 && !chunked)
        return {};
    TRouteResponse response;
    const bool passes = PassesDoor(head, true, response);
    const TRoute* route = passes ? Find(head, response) : nullptr;
    if (route && length <= route->maxBody)
        return {std::nullopt, route->maxBody};
    if (passes) {
        if (route)
            SetErrorPage(response, 413);
        NameOrigin(head, response);
    }
    return {std::move(response)};
}
