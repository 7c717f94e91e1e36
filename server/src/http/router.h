#pragma once

#include "common/answer.h"
#include "common/service_request.h"

#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace ReelvaultServer {

using Handler = std::function<Answer(const ServiceRequest&)>;

// The route table: a method and a path pattern per handler. A pattern is a literal path or, when it holds
// a group, an ECMAScript regular expression matched against the whole path, its groups captured.
class Router
{
public:
    void Add(std::string_view i_method, std::string i_pattern, Handler i_handler);

    struct Found
    {
        const Handler* handler = nullptr; // null: refusal holds the answer
        Answer refusal;
    };
    // The handler for i_request's method and path, its captures put in i_request.matches; otherwise 404,
    // or 405 when only the method is wrong.
    Found Find(ServiceRequest& io_request) const;

private:
    struct Route
    {
        std::string method;
        std::string pattern;
        std::string prefix; // the literal start of the pattern, checked before the expression
        bool literal = true;
        std::regex expression;
        Handler handler;
    };
    bool Matches(const Route& i_route, const std::string& i_path, std::vector<std::string>* o_matches) const;

    std::vector<Route> routes;
};

} // namespace ReelvaultServer
