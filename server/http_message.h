#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace norva::server {

// One request as the routes see it, whatever read it off the connection: the
// path and query decoded, the headers as sent.
struct HttpRequest {
    std::string method;
    // The request target as sent, path and query undecoded.
    std::string target;
    std::string path;
    std::multimap<std::string, std::string> query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string remoteAddress;
    std::string body;

    // The first header of that name, matched without regard to case.
    std::optional<std::string> header(std::string_view name) const;
    // The first value of a query parameter, "" when there is none.
    std::string queryValue(const std::string& name) const;
    bool hasQuery(const std::string& name) const { return query.count(name) > 0; }

    // Sets the target, its decoded path and its query; false when the target
    // is not an origin-form path ("/...").
    bool setTarget(std::string_view sent);
};

// One answer, written on the connection by what read the request.
struct HttpResponse {
    int status = 200;
    std::string contentType;
    std::string body;
    std::vector<std::pair<std::string, std::string>> headers;
    // The connection ends once this is written: the answer was given with
    // part of the request unread, whose rest could not be told from a next
    // request.
    bool endsConnection = false;
};

} // namespace norva::server
