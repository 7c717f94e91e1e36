/*
 * Looks up a request's headers and parameters, and turns URL-encoded text into decoded pairs.
 * ParseUrlEncoded cuts the raw text at its separators first and only then has PercentDecode work
 * on each piece, so an escaped "%26" stays data. A lookup that finds nothing gives an empty
 * string, so only HasHeader tells an absent header from an empty one.
 */
#include "common/service_request.h"

#include <algorithm>
#include <cctype>

namespace ReelvaultServer {
namespace {

int HexValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

bool CaseInsensitiveLess::operator()(std::string_view i_left, std::string_view i_right) const
{
    return std::lexicographical_compare(
        i_left.begin(), i_left.end(), i_right.begin(), i_right.end(), [](char a, char b) {
            // tolower is undefined for negative values other than EOF, and bytes above 127 are
            // negative where char is signed, hence the casts.
            return std::tolower(static_cast<unsigned char>(a)) < std::tolower(static_cast<unsigned char>(b));
        });
}

std::string ServiceRequest::Header(std::string_view i_name) const
{
    auto found = headers.find(i_name);
    return found == headers.end() ? std::string() : found->second;
}

bool ServiceRequest::HasHeader(std::string_view i_name) const
{
    return headers.find(i_name) != headers.end();
}

std::string ServiceRequest::Param(std::string_view i_name) const
{
    // Unlike headers, params has no transparent comparator, so find needs a real std::string.
    auto found = params.find(std::string(i_name));
    return found == params.end() ? std::string() : found->second;
}

std::string PercentDecode(std::string_view i_text, bool i_plusIsSpace)
{
    std::string out;
    out.reserve(i_text.size());
    for (std::size_t i = 0; i < i_text.size(); ++i) {
        char c = i_text[i];
        // An escape needs two more characters: "%4" at the end, like "%zz", is copied character by
        // character.
        if (c == '%' && i + 2 < i_text.size()) {
            int high = HexValue(i_text[i + 1]);
            int low = HexValue(i_text[i + 2]);
            if (high >= 0 && low >= 0) {
                out += static_cast<char>(high * 16 + low);
                i += 2;
                continue;
            }
        }
        out += (c == '+' && i_plusIsSpace) ? ' ' : c;
    }
    return out;
}

void ParseUrlEncoded(std::string_view i_text, std::multimap<std::string, std::string>& o_params)
{
    while (!i_text.empty()) {
        auto end = i_text.find('&');
        auto pair = i_text.substr(0, end);
        i_text = end == std::string_view::npos ? std::string_view() : i_text.substr(end + 1);
        if (pair.empty()) continue;
        auto equals = pair.find('=');
        // Only the first '=' splits: "a=b=c" gives "a" and "b=c", and "flag" alone gives an empty
        // value.
        auto name = pair.substr(0, equals);
        auto value = equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1);
        o_params.emplace(PercentDecode(name, true), PercentDecode(value, true));
    }
}

} // namespace ReelvaultServer
