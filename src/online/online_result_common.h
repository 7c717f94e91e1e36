#pragma once

#include <string>

namespace Online {

// Base of every request message sent to the services.
struct OnlineRequestCommon
{
};

// Base of every result message: where the answer came from (the final address after redirects).
// Filled in by SessionApi once the answer was read; never part of any JSON.
struct OnlineResultCommon
{
    std::string uri;
};

} // namespace Online
