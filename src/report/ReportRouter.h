// The request matching of the report service, apart from any socket so that it can be driven
// directly: which requests the service answers at all (the key of the run, its own Host, the
// report page's origin, body sizes), the route table with first-match dispatch, 404 against 405, and the header sets.
#pragma once

#include "report/ConnectionLimits.h"
#include "report/ServiceKey.h"

#include <QString>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// One request as the router sees it: the path already percent-decoded, header names lower case.
struct TRouteRequest {
    std::string method;
    std::string path;
    // Lower-case names, each value in the order sent; a name may come more than once.
    std::multimap<std::string, std::string> headers;
    std::string body;
    std::map<std::string, std::string> params;   // filled from "{name}" placeholders

    // The header's first value, or nothing when the request does not carry it.
    const std::string* Header(const std::string& lowerName) const;
    QString Param(const std::string& name) const;
};

// An answer's body written piece by piece as the client takes it, never held whole.
class TStreamedBody {
public:
    virtual ~TStreamedBody() = default;
    virtual std::uint64_t Length() const = 0;
    // Appends up to `most` bytes of the body from `offset` on; false when its source fails.
    virtual bool Read(std::uint64_t offset, std::size_t most, std::string& piece) = 0;
};

struct TRouteResponse {
    int status = 200;
    std::string body;
    std::shared_ptr<TStreamedBody> streamedBody;  // when set, the body instead of `body`
    std::string contentType;  // none: the answer carries no type of its own
    std::string charset;
    std::string cacheControl;
    std::vector<std::pair<std::string, std::string>> headers;

    bool HasHeader(const std::string& name) const;
    void SetHeader(const std::string& name, const std::string& value);
    // The header sets of the page's reads and of its preflights (and writes).
    void AddReadSet();
    void AddPreflightSet();
    // A JSON text in UTF-8, taken over as the body without a copy.
    void SetJson(std::string json);
    // The charset UTF-8 and no text.
    void SetStatus(int code);
};

// A handler may take the request's body for itself: a posted document is let go of as soon as it
// has been read.
using TRouteHandler = std::function<void(TRouteRequest&, TRouteResponse&)>;

// A request body its route cannot read: not JSON at all, or JSON of another shape than the route
// takes (null, an array, a number or a text where an object is due, or a member of the wrong
// kind). The client's fault, answered 400 with this plain text.
class EMalformedBody : public std::runtime_error {
public:
    enum class TKind { NotJson, WrongShape };
    explicit EMalformedBody(TKind kind = TKind::NotJson)
        : std::runtime_error(kind == TKind::NotJson ? "The request body is not valid JSON."
                                                    : "The request body is JSON, but not the object this request takes."),
          kind(kind)
    {
    }
    TKind Kind() const { return kind; }

private:
    TKind kind;
};

struct TRoute {
    std::string method;
    std::vector<std::string> segments;  // "{name}" matches any one segment
    std::string consumes;               // empty: any Content-Type
    std::string produces;               // empty: any Accept
    TRouteHandler handler;
    std::size_t maxBody = 0;            // larger bodies are refused with 413
};

struct TRouterOptions {
    int port = 31500;
    // The secret that only the report page presents: a new one for each service, unless a test
    // or a fuzz target sets its own.
    std::string serviceKey = NewServiceKey();
    // Pictures and PDFs of documents posted by the page; everything else is small JSON.
    std::size_t maxDocumentBody = 64u * 1024 * 1024;
    std::size_t maxDataBody = 1024u * 1024;
    TConnectionLimits connections;

    // The most the bodies of all connections hold at once: a document at its limit beside a data
    // body at its limit on every other connection. A body holds room only for the bytes it has
    // read, and a data body's never wait, so a page that posts one document at a time never waits
    // for room, whatever heads other clients have sent or data bodies they send; beside another
    // document being read, from any client, it waits only while the bytes that one has read leave
    // it too little room, until that one is done.
    std::uint64_t HeldBodiesBound() const
    {
        const std::uint64_t others = std::max<std::size_t>(connections.maxConnections, 1) - 1;
        return std::max(maxDocumentBody, maxDataBody) + others * maxDataBody;
    }
};

class TReportRouter {
public:
    explicit TReportRouter(TRouterOptions options = {}) : options(options) {}

    const TRouterOptions& Options() const { return options; }
    // Declares a route of a group ("/report", "/photos"); routes match in the order declared.
    // Routes that take a posted document allow the document size, all others the data size.
    void Add(const std::string& group, const std::string& method, const std::string& path, const std::string& consumes,
             const std::string& produces, TRouteHandler handler, bool takesDocument = false);
    // Answers one request; never throws. A handler's failure is answered 500 without naming it.
    TRouteResponse Handle(TRouteRequest& request) const;
    // What a request's head decides before its body is read, given the body's length (announced,
    // or as far as its chunks have announced it).
    struct TBodyVerdict {
        // The answer when the body is not to be read (any further): the door's or the route
        // table's refusal, answered as Handle would, or one longer than its route takes (413).
        // None when the body is to be read, or when there is none: Handle then answers.
        std::optional<TRouteResponse> refusal;
        // Otherwise the most the body may hold: its route's limit.
        std::size_t maxBody = 0;
    };
    TBodyVerdict JudgeBeforeBody(TRouteRequest& head, std::uint64_t length, bool chunked = false) const;
    const std::vector<TRoute>& Routes() const { return routes; }

    // The answer header Access-Control-Allow-Origin for the request: the report page is a local
    // file shown by the embedded browser (Origin "file://") or sends no Origin; any other origin is
    // refused, "null" included: a sandboxed frame of any web page can send that one.
    static bool IsAllowedOrigin(const TRouteRequest& request);

private:
    bool IsOwnHost(const TRouteRequest& request) const;
    bool Matches(const TRoute& route, const std::vector<std::string>& segments, const TRouteRequest& request,
                 std::map<std::string, std::string>* params) const;
    // Whether the request gets past the door: its refusal (400, 403, 404) in the answer when not.
    // `hasBody`: the request carries a body, read or still to be read.
    bool PassesDoor(const TRouteRequest& request, bool hasBody, TRouteResponse& response) const;
    bool PresentsKey(const TRouteRequest& request) const;
    // The route that takes the request, or none with its refusal (404, 405) in the answer.
    const TRoute* Find(TRouteRequest& request, TRouteResponse& response) const;
    void Run(const TRoute& route, TRouteRequest& request, TRouteResponse& response) const;
    // The origin headers every answer ends with.
    static void NameOrigin(const TRouteRequest& request, TRouteResponse& response);

    TRouterOptions options;
    std::vector<TRoute> routes;
};

// The short HTML page of an error answer.
void SetErrorPage(TRouteResponse& response, int status, const std::string& detail = {});
