/*
 * Answers HTTP requests from sample data held in memory and lets tests change that data or plan
 * failures through separate control routes. A service request goes to Answer, which records it,
 * then looks for a planned fault with ApplyFault, and only without one reaches Serve. The server
 * handles requests on several threads, so one mutex guards the data, tokens, faults and request
 * list. Answer, ApplyFault and Serve lock it themselves, while TokenValid, TokenUser, FindAnswer
 * and ServeKeyed rely on the caller holding it. Bind has to succeed before Run, which blocks until
 * Stop.
 */
#include "cloudstandin/StandInService.h"

#include "platform/core/Base64.h"

#include <QUuid>
#include <chrono>
#include <thread>

namespace standin {

namespace {

// The stored case file's root "ID" names the same file as `id` (braces and case aside).
bool IsSameFile(const std::string& stored, const std::string& id)
{
    // With exceptions switched off, broken JSON gives a discarded value, which is not an object
    // and so fails the next check.
    const auto json = nlohmann::json::parse(stored, nullptr, false);
    if (!json.is_object() || !json.contains("ID") || !json["ID"].is_string())
        return false;
    // Text that is no UUID parses to the null UUID, so without the null check "FILE-1" and
    // "FILE-2" would count as the same file.
    const QUuid root = QUuid::fromString(QString::fromStdString(json["ID"].get<std::string>()));
    return !root.isNull() && root == QUuid::fromString(QString::fromStdString(id));
}

const std::string kPrefix = "/rvx/v1/";

std::string ExpectedKindOf(const std::string& body)
{
    // Only the first character decides, so an empty text counts as an object.
    return !body.empty() && body.front() == '[' ? "array" : "object";
}

}

StandInService::StandInService(SampleData sample) : data(std::move(sample))
{
    // An answer goes out in several small writes (status and headers, then the body): with Nagle's
    // rule each later write waits for the client's delayed acknowledgement, about 40 ms a request.
    server.set_tcp_nodelay(true);
    // The first capture group is the path after the prefix: "/rvx/v1/Files/File" gives the route
    // "Files/File". The query is not part of it and stays in req.params.
    auto handler = [this](const httplib::Request& req, httplib::Response& res) {
        Answer(req, res, req.matches[1].str());
    };
    const std::string pattern = kPrefix + "(.*)";
    server.Get(pattern, handler);
    server.Post(pattern, handler);
    server.Put(pattern, handler);
    server.Delete(pattern, handler);
    InstallControlRoutes();
}

int StandInService::Bind(const std::string& host, int port)
{
    // bind_to_any_port returns the port it got, or -1, while bind_to_port only tells success or
    // failure, so the second case builds the same kind of result itself.
    if (port == 0)
        return server.bind_to_any_port(host);
    return server.bind_to_port(host, port) ? port : -1;
}

void StandInService::Run()
{
    server.listen_after_bind();
}

void StandInService::Stop()
{
    // Run keeps its own thread busy, so this call comes from another one.
    server.stop();
}

// These paths lie outside the service prefix, so they need no token, never meet a planned fault
// and do not show up in the request list.
void StandInService::InstallControlRoutes()
{
    server.Post("/_standin/fault", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        Fault fault;
        fault.kind = req.get_param_value("kind");
        // Without "times" the fault strikes once.
        fault.remaining = req.has_param("times") ? std::stoi(req.get_param_value("times")) : 1;
        if (req.has_param("after"))
            fault.passing = std::stoi(req.get_param_value("after"));
        if (req.has_param("delayMs"))
            fault.delayMs = std::stoi(req.get_param_value("delayMs"));
        // The key must have one of the forms Answer looks up: "Files/File?id=FILE-2", "GET
        // Files/File" or "Files/File". A second fault under the same key replaces the first
        // together with its counters.
        faults[req.get_param_value("route")] = fault;
        res.set_content("{}", "application/json");
    });
    server.Delete("/_standin/fault", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex);
        faults.clear();
        res.set_content("{}", "application/json");
    });
    server.Put("/_standin/answer", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        // Serve looks the key up afresh for each request, so the new text counts from the next
        // request on.
        data.answers[req.get_param_value("key")] = req.body;
        res.set_content("{}", "application/json");
    });
    server.Put("/_standin/catalogue", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        data.catalogueZip = req.body;
        res.set_content("{}", "application/json");
    });
    server.Put("/_standin/photo", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        data.photos[req.get_param_value("name")] = req.body;
        res.set_content("{}", "application/json");
    });
    server.Post("/_standin/account", [this](const httplib::Request& req, httplib::Response& res) {
        std::lock_guard lock(mutex);
        // The values follow the field order of Account. The null at the end drops a record posted
        // earlier, so Serve builds the user's record from the sample again.
        data.accounts[req.get_param_value("name")] = {req.get_param_value("password"), req.get_param_value("id"),
                                                      req.get_param_value("fullName"), req.get_param_value("externalID"),
                                                      nullptr};
        res.set_content("{}", "application/json");
    });
    server.Get("/_standin/requests", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex);
        res.set_content(requests.dump(), "application/json");
    });
    server.Delete("/_standin/requests", [this](const httplib::Request&, httplib::Response& res) {
        std::lock_guard lock(mutex);
        // An empty array rather than null, so that the list still reads as "[]".
        requests = nlohmann::ordered_json::array();
        res.set_content("{}", "application/json");
    });
}

void StandInService::Answer(const httplib::Request& req, httplib::Response& res, const std::string& route)
{
    {
        // The lock covers the recording only. ApplyFault and Serve lock the same mutex, which is
        // not recursive, so holding it any longer would deadlock. Recording first also means that
        // requests answered by a fault appear in the list.
        std::lock_guard lock(mutex);
        nlohmann::ordered_json entry;
        entry["method"] = req.method;
        entry["route"] = route;
        nlohmann::ordered_json params = nlohmann::ordered_json::object();
        for (const auto& [name, value] : req.params)
            params[name] = value;
        entry["params"] = params;
        entry["bodySize"] = req.body.size();
        // Whose session the request came in: the user its token was issued to.
        entry["user"] = TokenUser(req);
        // What was sent up (files, photos, activities) is kept for tests to read.
        if (req.method == "POST" || req.method == "PUT")
            entry["body"] = req.body;
        requests.push_back(entry);
    }
    // A fault set for one id of the route ("Files/File?id=FILE-2") comes first, then one set for
    // one method of the route, then one set for the whole route.
    for (const auto& [name, value] : req.params)
        if (name != "accessToken" && ApplyFault(route + "?" + name + "=" + value, res))
            return;
    // A fault that returns false, being slow or still letting requests pass, does not end the
    // search, so a request can use up counts of several faults.
    if (ApplyFault(req.method + " " + route, res) || ApplyFault(route, res))
        return;
    Serve(req, res, route);
}

// Returns true when the response is complete and false when the search, and in the end Serve,
// should go on. With passing 2 and remaining 1, the first two requests only lower passing, the
// third gets the fault, and from the fourth on remaining is 0 and the route answers as usual.
bool StandInService::ApplyFault(const std::string& route, httplib::Response& res)
{
    Fault fault;
    {
        std::lock_guard lock(mutex);
        const auto found = faults.find(route);
        if (found == faults.end() || found->second.remaining <= 0)
            return false;
        if (found->second.passing > 0) {
            --found->second.passing;
            return false;
        }
        // The copy lets the rest run without the lock, so a slow fault does not hold up other
        // requests while it sleeps.
        fault = found->second;
        --found->second.remaining;
    }
    if (fault.kind == "slow") {
        // The answer comes, but later than a short client time-out allows.
        std::this_thread::sleep_for(std::chrono::milliseconds(fault.delayMs));
        return false;
    }
    if (fault.kind == "close") {
        // Headers promise a body that never comes: the connection is closed half-way.
        res.set_content_provider(1000, "application/json",
                                 [](size_t, size_t, httplib::DataSink&) { return false; });
        return true;
    }
    if (fault.kind == "wrongkind" || fault.kind == "empty") {
        res.status = 200;
        std::string normal;
        {
            std::lock_guard lock(mutex);
            // The "?" belongs to the prefix, so "Programs/Program" finds "Programs/Program?id=..."
            // but not "Programs/ProgramCompressed?id=...". The first match in key order decides;
            // without a match the normal answer counts as an object, and "wrongkind" sends an
            // array.
            for (const auto& [key, body] : data.answers)
                if (key == route || key.rfind(route + "?", 0) == 0) {
                    normal = body;
                    break;
                }
        }
        if (fault.kind == "empty")
            res.set_content("", "application/json");
        else
            res.set_content(ExpectedKindOf(normal) == "array" ? "{\"unexpected\":true}" : "[1,2,3]",
                            "application/json");
        return true;
    }
    if (fault.kind.rfind("huge", 0) == 0) {
        // "huge200", "huge500": that status with a body larger than any answer a client takes; it
        // is sent only as long as the client reads it.
        constexpr size_t kHugeBytes = size_t(1) << 30;
        res.status = std::stoi(fault.kind.substr(4));
        // The server calls this again until the promised length is reached. At 64 KiB a call, the
        // full 1 GiB would take 16384 calls, yet memory holds one block at a time. A failed write
        // returns false and ends the transfer.
        res.set_content_provider(kHugeBytes, "application/json", [](size_t, size_t length, httplib::DataSink& sink) {
            const std::string block(std::min<size_t>(length, 64 * 1024), ' ');
            return sink.write(block.data(), block.size());
        });
        return true;
    }
    if (fault.kind == "notjson") {
        // A page of a proxy or a maintenance notice where JSON belongs.
        res.status = 200;
        res.set_content("<html><body>Service maintenance</body></html>", "text/html");
        return true;
    }
    // What is left must be a plain status such as "404". This stays behind the named kinds because
    // stoi throws on a word.
    res.status = std::stoi(fault.kind);
    res.set_content("", "application/json");
    return true;
}

bool StandInService::TokenValid(const httplib::Request& req) const
{
    return req.has_param("accessToken") && tokens.count(req.get_param_value("accessToken")) > 0;
}

std::string StandInService::TokenUser(const httplib::Request& req) const
{
    // A missing parameter and an unknown token both end at tokens.end(), and so give an empty user
    // id.
    const auto found = req.has_param("accessToken") ? tokens.find(req.get_param_value("accessToken")) : tokens.end();
    return found == tokens.end() ? std::string() : found->second;
}

std::map<std::string, std::string>::const_iterator StandInService::FindAnswer(const httplib::Request& req,
                                                                              const std::string& key) const
{
    // For user U1 the key "Programs/Program?id=P1" is tried as "Programs/Program?id=P1@U1" first.
    // The iterator points into data.answers, so it is to be used under the same lock and compared
    // with that map's end.
    if (const auto own = data.answers.find(key + "@" + TokenUser(req)); own != data.answers.end())
        return own;
    return data.answers.find(key);
}

void StandInService::Json(httplib::Response& res, const std::string& text)
{
    res.status = 200;
    res.set_content(text, "application/json; charset=utf-8");
}

void StandInService::ServeKeyed(const httplib::Request& req, httplib::Response& res, const std::string& route,
                                const std::string& keyParam)
{
    // A missing parameter reads as empty text, so the lookup uses a key ending in "=" and gives
    // 404 unless an answer is stored under it.
    const auto found = FindAnswer(req, route + "?" + keyParam + "=" + req.get_param_value(keyParam));
    if (found == data.answers.end()) {
        res.status = 404;
        return;
    }
    Json(res, found->second);
}

// Holds the lock for the whole answer. Signing in comes before the token check, since a client has
// no token yet; the routes below that check all need one.
void StandInService::Serve(const httplib::Request& req, httplib::Response& res, const std::string& route)
{
    std::lock_guard lock(mutex);
    if (route == "Tokens/Token" && req.method == "POST") {
        const auto body = nlohmann::json::parse(req.body, nullptr, false);
        const std::string name = body.is_object() ? body.value("userName", "") : std::string();
        // An account added under the sample user's own name stands for that account made again.
        Account account{data.password, data.userID, data.fullName};
        // Added accounts are searched first, so one under the sample user's name takes its place.
        // An unknown name gets a blank account.
        if (const auto other = data.accounts.find(name); other != data.accounts.end())
            account = other->second;
        else if (name != data.userName)
            account = Account();
        // The test for an empty password keeps out the blank account, which would otherwise match
        // a request that sends no password.
        if (!body.is_object() || account.password.empty() || body.value("passWord", "") != account.password) {
            res.status = 401;
            return;
        }
        // Tokens hold characters that must be encoded wherever they enter a URL.
        const std::string token = "T+" + std::to_string(++issued) + "/k=v&w";
        // The counter never goes back, so each sign-in gets a new token ("T+1/k=v&w", then
        // "T+2/k=v&w") and a user can have several sessions at once.
        tokens[token] = account.userID;
        Json(res, nlohmann::ordered_json{{"token", token}, {"userID", account.userID}, {"fullName", account.fullName}}.dump());
        return;
    }
    if (!TokenValid(req)) {
        res.status = 401;
        return;
    }
    if (route == "Tokens/Token" && req.method == "DELETE") {
        tokens.erase(req.get_param_value("accessToken"));
        res.status = 200;
        return;
    }
    if (route == "Users/User") {
        if (req.method == "POST") {
            // The ordered type keeps the fields in the order they were posted when the record is
            // sent back.
            const auto body = nlohmann::ordered_json::parse(req.body, nullptr, false);
            if (!body.is_object()) {
                res.status = 400;
                return;
            }
            // A session changes its own user's record only.
            const std::string poster = TokenUser(req);
            // The id decides, not the name, so an account sharing the sample user's id receives
            // the record as well.
            if (poster == data.userID)
                data.user = body;
            for (auto& [name, account] : data.accounts)
                if (account.userID == poster)
                    account.posted = body;
            res.status = 200;
            return;
        }
        const std::string id = req.get_param_value("id");
        if (id == data.userID) {
            Json(res, data.user.dump());
            return;
        }
        for (const auto& [name, account] : data.accounts)
            if (account.userID == id) {
                // A record posted in the user's own session goes before the one derived from the
                // sample.
                if (!account.posted.is_null()) {
                    Json(res, account.posted.dump());
                    return;
                }
                // The sample user's record, under this user's name.
                nlohmann::ordered_json user = data.user;
                // These fields are changed in a copy, so the sample user's own record stays as it
                // is.
                user["userName"] = name;
                user["fullName"] = account.fullName;
                user["id"] = account.userID;
                user["ExternalSystemUserID"] = account.externalID;
                Json(res, user.dump());
                return;
            }
        res.status = 404;
        return;
    }
    if (route == "AreaItems/AreaItemsForUserAsZIP") {
        res.status = 200;
        res.set_content(data.catalogueZip, "application/zip");
        return;
    }
    if (route == "Photos/Photo") {
        if (req.method == "PUT") {
            const auto body = nlohmann::json::parse(req.body, nullptr, false);
            if (!body.is_object()) {
                res.status = 400;
                return;
            }
            const std::string name = body.value("name", "");
            // A photo already held is not replaced here; the control route for photos does
            // overwrite.
            if (data.photos.count(name)) {
                res.status = 409;
                return;
            }
            // The temporary string lives until the end of the statement, so the view stays valid
            // during the call.
            const QByteArray bytes = Base64ToBytes(std::string_view(body.value("data", "")));
            data.photos[name] = bytes.toStdString();
            res.status = 200;
            return;
        }
        std::string name = req.get_param_value("photoURI");
        const std::string portal = "portal://";
        if (name.rfind(portal, 0) == 0)
            name = name.substr(portal.size());
        const auto found = data.photos.find(name);
        if (found == data.photos.end()) {
            res.status = 404;
            return;
        }
        std::string encoded;
        AppendBase64(encoded, found->second, Base64LineBreaks::Between);
        Json(res, nlohmann::ordered_json{{"name", req.get_param_value("photoURI")}, {"data", encoded}}.dump());
        return;
    }
    if (route == "Files/PostOrPutFile" || route == "Files/PutFailedFile") {
        // An upload is an entity graph whose root is a case file; anything else is refused.
        const auto body = nlohmann::json::parse(req.body, nullptr, false);
        const std::string id = req.get_param_value("id");
        if (!body.is_object() || body.value("$typename", "") != "IBF_File" || id.empty()
            || !req.has_param("markAsDone") || !req.has_param("isFileChanged")) {
            res.status = 400;
            return;
        }
        // The failed files keep their copy for support (the requests list holds it); the file the
        // service hands out stays as it was.
        if (route == "Files/PutFailedFile") {
            Json(res, nlohmann::ordered_json{{"ID", id}}.dump());
            return;
        }
        // Adds the key if the id is new. The loop below also reaches keys ending in "@" and a user
        // id, which FindAnswer prefers, so those sessions get the new text too when the stored
        // root ID matches.
        data.answers["Files/File?id=" + id] = req.body;
        // The file as the service now holds it is what it sends next, under whichever id it lists it.
        for (auto& [key, answer] : data.answers)
            if (key.rfind("Files/File?id=", 0) == 0 && IsSameFile(answer, id))
                answer = req.body;
        Json(res, nlohmann::ordered_json{{"ID", id}}.dump());
        return;
    }
    if (route == "FileActivities/Activity") {
        const auto body = nlohmann::json::parse(req.body, nullptr, false);
        if (!body.is_object() || !body.contains("fileID") || !body.contains("activity")) {
            res.status = 400;
            return;
        }
        // The activity is not stored in the sample data; it can be read back only from the request
        // list.
        res.status = body.value("fileID", "").empty() ? 404 : 200;
        return;
    }
    // Maps each route that answers per id to the query parameter that completes its key, as in
    // "ValueListItems?classIdentifier=...".
    static const std::map<std::string, std::string> keyed = {
        {"ValueListItems", "classIdentifier"},     {"Programs/Program", "id"},
        {"Programs/ProgramCompressed", "id"},      {"Files/File", "id"},
        {"AreaItems/ListHash", "classIdentifier"}, {"AreaItems/AreaItemSearchAndPage", "classIdentifier"}};
    if (const auto key = keyed.find(route); key != keyed.end()) {
        ServeKeyed(req, res, route, key->second);
        return;
    }
    // The remaining routes are looked up by route alone, whatever their other parameters say.
    const auto found = FindAnswer(req, route);
    if (found == data.answers.end()) {
        res.status = 404;
        return;
    }
    Json(res, found->second);
}

}
