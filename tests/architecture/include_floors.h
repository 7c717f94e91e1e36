#pragma once

// The floors of a source tree: each top folder has a floor, and a file may include (with a quoted path
// that names a top folder) only its own folder and folders on lower floors.
#include <filesystem>
#include <string>
#include <vector>

namespace Architecture {

struct Floors
{
    std::string treeName;             // "src", "server/src": for the messages
    std::vector<std::string> folders; // lowest floor first
};

struct Violation
{
    std::string file; // relative to the tree
    int line = 0;
    std::string message;
};

// Every quoted include of the tree's files that climbs a floor or names a folder the table lacks.
std::vector<Violation> UpwardIncludes(const std::filesystem::path& i_tree, const Floors& i_floors);

// Every include of one of i_headers (a prefix such as "SDL" or "curl/") in a file outside i_allowed
// (folders relative to the tree, such as "engine/sdl").
std::vector<Violation> HeadersOutside(const std::filesystem::path& i_tree,
                                      const std::vector<std::string>& i_headers,
                                      const std::vector<std::string>& i_allowed);

std::string Describe(const std::vector<Violation>& i_violations);

} // namespace Architecture
