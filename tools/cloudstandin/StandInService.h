// A stand-in of the cloud service on cpp-httplib: answers every route under "/rvx/v1/" from a set
// of sample data, checks the session token, records every request, and fails a route on request
// (server error, closed connection, slow answer, a chosen status, wrong JSON, empty body), so the
// program's synchronisation can be tried and tested without the real service.
#pragma once

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace standin {

// A user the service knows besides the sample's own, added by a test.
struct Account {
    std::string password;
    std::string userID;
    std::string fullName;
    std::string externalID;        // the External User ID the service holds for the user
    nlohmann::ordered_json posted;  // the user record last posted in this user's session; null before
};

// The data the stand-in serves. `answers` holds JSON answer texts by route, or by route, "?",
// key parameter, "=" and its value for routes that answer per id ("Programs/Program?id=..."); an
// answer kept under such a key followed by "@" and a user's id goes to that user's sessions only.
struct SampleData {
    std::string userName;
    std::string password;
    std::string userID;
    std::string fullName;
    nlohmann::ordered_json user;
    std::map<std::string, std::string> answers;
    std::string catalogueZip;
    std::map<std::string, std::string> photos;  // file name -> bytes (photos and logos)
    // user name -> another user who may sign in; under the sample user's name, that account made again
    std::map<std::string, Account> accounts;
};

// The generated sample: a user, definitions, value lists, item classes and their catalogue, two
// programs with measure library, funding sources, lookup tables, report and logos, two case files.
SampleData MakeSampleData();

struct Fault {
    std::string kind;  // "500", "close", "slow", "401", "400", "404", "409", "wrongkind", "empty", "notjson"
    int passing = 0;   // requests answered as usual before the fault starts
    int remaining = 0;
    int delayMs = 2000;
};

class StandInService {
public:
    explicit StandInService(SampleData data);
    // Binds to the address on the port (0: a free one) and answers the port; -1 when binding failed.
    int Bind(const std::string& host, int port);
    // Serves until Stop.
    void Run();
    void Stop();

private:
    void Answer(const httplib::Request& req, httplib::Response& res, const std::string& route);
    bool ApplyFault(const std::string& route, httplib::Response& res);
    void Serve(const httplib::Request& req, httplib::Response& res, const std::string& route);
    bool TokenValid(const httplib::Request& req) const;
    // The id of the user the request's token was issued to; empty without a valid token.
    std::string TokenUser(const httplib::Request& req) const;
    // The answer under the key for the user of the request's token, else the one for everybody.
    std::map<std::string, std::string>::const_iterator FindAnswer(const httplib::Request& req, const std::string& key) const;
    void Json(httplib::Response& res, const std::string& text);
    void ServeKeyed(const httplib::Request& req, httplib::Response& res, const std::string& route,
                    const std::string& keyParam);
    void InstallControlRoutes();

    httplib::Server server;
    std::mutex mutex;
    SampleData data;
    std::map<std::string, std::string> tokens;  // token -> the id of the user it was issued to
    int issued = 0;
    std::map<std::string, Fault> faults;
    nlohmann::ordered_json requests = nlohmann::ordered_json::array();
};

}
