/*
 * Keeps the routes in the order they were added and walks them for each request; the first that
 * fits both method and path wins. The handler returned is a pointer into the table, so add every
 * route before serving: a later Add could move them.
 */
#include "http/router.h"

namespace ReelvaultServer {

void Router::Add(std::string_view i_method, std::string i_pattern, Handler i_handler)
{
    Route route;
    route.method = i_method;
    // "/items/([0-9]+)" becomes an expression with the prefix "/items/", while "/health" stays a
    // literal.
    auto special = i_pattern.find_first_of("()[]{}*+?.\\^$|");
    route.literal = special == std::string::npos;
    route.prefix = i_pattern.substr(0, special);
    if (!route.literal) route.expression = std::regex(i_pattern, std::regex::ECMAScript);
    route.pattern = std::move(i_pattern);
    route.handler = std::move(i_handler);
    routes.push_back(std::move(route));
}

bool Router::Matches(const Route& i_route, const std::string& i_path,
                     std::vector<std::string>* o_matches) const
{
    if (i_route.literal) {
        if (i_path != i_route.pattern) return false;
        if (o_matches) *o_matches = {i_path};
        return true;
    }
    // The prefix spares the expression for most paths.
    if (i_path.compare(0, i_route.prefix.size(), i_route.prefix) != 0) return false;
    std::smatch match;
    if (!std::regex_match(i_path, match, i_route.expression)) return false;
    if (o_matches) {
        o_matches->clear();
        // Entry 0 is the whole path and the groups follow, in line with a literal route, whose
        // single entry is the path.
        for (const auto& group : match)
            o_matches->push_back(group.str());
    }
    return true;
}

Router::Found Router::Find(ServiceRequest& io_request) const
{
    std::string allowed;
    for (const auto& route : routes) {
        if (route.method == io_request.method) {
            if (Matches(route, io_request.path, &io_request.matches)) return {&route.handler, {}};
        } else if (allowed.find(route.method) == std::string::npos &&
                   Matches(route, io_request.path, nullptr)) {
            allowed += (allowed.empty() ? "" : ", ") + route.method;
        }
    }
    if (allowed.empty()) return {nullptr, ErrorAnswer(404, ErrorCode::NotFound, "no such endpoint")};
    Found found{nullptr, ErrorAnswer(405, ErrorCode::MethodNotAllowed, "method not allowed")};
    found.refusal.headers.emplace_back("Allow", allowed);
    return found;
}

} // namespace ReelvaultServer
