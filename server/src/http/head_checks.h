#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ReelvaultServer {

// The refusals of a request head that Beast 1.81's parser lets through, each a way for two HTTP parsers
// (a proxy's and ours) to read one request differently. Beast itself refuses control characters in names
// and values, two different Content-Lengths, Content-Length after a chunked Transfer-Encoding and
// malformed chunk sizes; http_front_test pins that.

// i_head is the raw head up to and with its blank line. Beast folds an obs-fold (a line starting with a
// space or tab) into the previous value; it is refused instead.
std::optional<std::string> RefuseRawHead(std::string_view i_head);

// i_transferEncodings is every Transfer-Encoding value joined with ", ", i_hasTransferEncoding whether there
// was one. Beast accepts a Transfer-Encoding other than chunked beside a Content-Length, and ignores one
// that does not end in chunked; only "chunked" alone is accepted.
std::optional<std::string> RefuseFraming(bool i_hasContentLength, bool i_hasTransferEncoding,
                                         std::string_view i_transferEncodings);

} // namespace ReelvaultServer
