/*
 * Two checks guard the framing of a request: one scans the raw head for folded lines, the other
 * weighs the length and encoding headers found in it. Each returns the reason for a refusal, or
 * nullopt when it has no objection.
 */
#include "http/head_checks.h"

#include <algorithm>
#include <cctype>

namespace ReelvaultServer {
namespace {

std::string_view Trim(std::string_view i_text)
{
    while (!i_text.empty() && (i_text.front() == ' ' || i_text.front() == '\t'))
        i_text.remove_prefix(1);
    while (!i_text.empty() && (i_text.back() == ' ' || i_text.back() == '\t'))
        i_text.remove_suffix(1);
    return i_text;
}

bool IsChunked(std::string_view i_coding)
{
    return i_coding.size() == 7 &&
           std::equal(i_coding.begin(), i_coding.end(), "chunked",
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

} // namespace

std::optional<std::string> RefuseRawHead(std::string_view i_head)
{
    // The search also meets the closing blank line; there at + 2 equals the size, and the bound
    // check below prevents a read past the end.
    for (std::size_t at = i_head.find("\r\n"); at != std::string_view::npos;
         at = i_head.find("\r\n", at + 2)) {
        if (at + 2 < i_head.size() && (i_head[at + 2] == ' ' || i_head[at + 2] == '\t'))
            return "folded header line";
    }
    return std::nullopt;
}

std::optional<std::string> RefuseFraming(bool i_hasContentLength, bool i_hasTransferEncoding,
                                         std::string_view i_transferEncodings)
{
    if (!i_hasTransferEncoding) return std::nullopt;
    if (i_hasContentLength) return "Content-Length with Transfer-Encoding";
    // "gzip, chunked" fails the seven-character test, while " Chunked" passes once trimmed.
    if (!IsChunked(Trim(i_transferEncodings))) return "unsupported Transfer-Encoding";
    return std::nullopt;
}

} // namespace ReelvaultServer
