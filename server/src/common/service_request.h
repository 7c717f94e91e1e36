#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ReelvaultServer {

// Header names compare without case, as HTTP says.
struct CaseInsensitiveLess
{
    using is_transparent = void;
    bool operator()(std::string_view i_left, std::string_view i_right) const;
};

// One request as the services see it, whatever HTTP library received it: the path without its query,
// the query's and a form body's parameters decoded, the headers by name, the raw body.
struct ServiceRequest
{
    std::string method;
    std::string path;
    std::multimap<std::string, std::string> params;
    std::multimap<std::string, std::string, CaseInsensitiveLess> headers;
    std::string body;
    std::string remoteAddress;
    std::vector<std::string> matches; // the route's captured path segments, [0] being the whole path

    // The first value of a header or parameter; empty when absent.
    std::string Header(std::string_view i_name) const;
    std::string Param(std::string_view i_name) const;
    bool HasHeader(std::string_view i_name) const;
};

// "a=1&b=x%20y" into its decoded pairs (a '+' is a space, as forms write it); a malformed escape is kept
// as it stands.
void ParseUrlEncoded(std::string_view i_text, std::multimap<std::string, std::string>& o_params);
std::string PercentDecode(std::string_view i_text, bool i_plusIsSpace);

} // namespace ReelvaultServer
