/*
 * Scans the C++ sources of a tree as plain text and reports includes that break its layering. One
 * check turns the folder of a file and of each quoted include into positions in an ordered table
 * and compares them; the other looks for angled includes of given headers outside the folders
 * allowed to use them. Both take files from the same sorted walk and lines from the same reader,
 * and collect violations that can be printed as text. Nothing is preprocessed, so an include in an
 * inactive #if branch counts too.
 */
#include "include_floors.h"

#include <algorithm>
#include <fstream>
#include <regex>

namespace Architecture {

namespace {

namespace fs = std::filesystem;

// The comparison is exact, so files with other endings, such as .cc or .H, are not scanned.
bool IsSource(const fs::path& i_path)
{
    const std::string extension = i_path.extension().string();
    return extension == ".h" || extension == ".cpp" || extension == ".hpp" || extension == ".inl";
}

std::vector<fs::path> SourcesOf(const fs::path& i_tree)
{
    std::vector<fs::path> files;
    // Throws a filesystem error if the tree does not exist, so a wrong path cannot pass as a tree
    // without violations.
    for (const auto& entry : fs::recursive_directory_iterator(i_tree))
        if (entry.is_regular_file() && IsSource(entry.path())) files.push_back(entry.path());
    // Directory order is unspecified; sorting gives the violations a fixed order, which callers
    // can index.
    std::sort(files.begin(), files.end());
    return files;
}

// The table's folder that holds i_folder (a path relative to the tree): the longest entry that is the
// folder itself or one of its parents, so "slot/math" can sit on a floor of its own below "slot".
std::string FloorFolder(const std::string& i_folder, const std::vector<std::string>& i_table)
{
    std::string best;
    // With "slot/math" and "slot" in the table, "slot/math/x" fits both and the longer wins, while
    // "slot/reels" falls to "slot". The added slash keeps "slots" from fitting "slot". No fit
    // leaves the result empty.
    for (const std::string& entry : i_table)
        if ((i_folder == entry || i_folder.rfind(entry + "/", 0) == 0) && entry.size() > best.size())
            best = entry;
    return best;
}

// "a, b and c", for the rule in a message.
std::string ListOf(const std::vector<std::string>& i_names)
{
    if (i_names.empty()) return "nothing";
    std::string text;
    for (size_t i = 0; i < i_names.size(); ++i) {
        // The last name is joined with "and", the others with commas: two names give "engine and
        // config".
        if (i > 0) text += i + 1 == i_names.size() ? " and " : ", ";
        text += i_names[i];
    }
    return text;
}

// Calls back with the line number, counted from 1, and the pattern's first group, so a pattern
// needs at least one group. A file that cannot be opened gives no lines and no calls.
template <class OnInclude>
void EachInclude(const fs::path& i_file, const std::regex& i_pattern, OnInclude i_onInclude)
{
    std::ifstream in(i_file);
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        std::smatch match;
        if (std::regex_search(line, match, i_pattern)) i_onInclude(number, match[1].str());
    }
}

} // namespace

std::vector<Violation> UpwardIncludes(const fs::path& i_tree, const Floors& i_floors)
{
    // The group is the path without its last part: "slot/math/odds.h" gives "slot/math". A bare
    // "sheet.h" has no folder and "../x.h" has dots in it, so neither matches and neither is
    // checked.
    const std::regex quoted(R"(^\s*#\s*include\s+"([A-Za-z0-9_]+(/[A-Za-z0-9_]+)*)/[^"/]+")");
    // The position in the table is the floor, 0 being the lowest; -1 means the folder is not in
    // the table.
    const auto floorOf = [&](const std::string& i_folder) -> long {
        const auto found = std::find(i_floors.folders.begin(), i_floors.folders.end(), i_folder);
        return found == i_floors.folders.end() ? -1 : found - i_floors.folders.begin();
    };
    std::vector<Violation> violations;
    for (const fs::path& file : SourcesOf(i_tree)) {
        const fs::path relative = fs::relative(file, i_tree);
        const std::string directory = relative.parent_path().generic_string();
        if (directory.empty()) continue; // the tree's own main
        const std::string folder = FloorFolder(directory, i_floors.folders);
        if (folder.empty()) {
            const std::string top = relative.begin()->string();
            violations.push_back(
                {relative.string(), 0,
                 i_floors.treeName + "/" + top + " has no floor: add it to the table of floors"});
            continue;
        }
        const long floor = floorOf(folder);
        EachInclude(file, quoted, [&](int i_line, const std::string& i_includedDirectory) {
            const std::string included = FloorFolder(i_includedDirectory, i_floors.folders);
            // Two subfolders under the same entry count as one folder, so slot/reels may include
            // slot/view when only "slot" is listed.
            if (included == folder) return;
            const long includedFloor = floorOf(included);
            // An unlisted folder is taken for an outside library only if the tree has no such
            // directory; one that does exist goes on to be reported.
            if (includedFloor < 0 && !fs::is_directory(i_tree / i_includedDirectory))
                return; // not a folder of the tree
            if (includedFloor >= 0 && includedFloor < floor) return;
            // The entries before this floor are exactly what the file may include. The lowest
            // floor has none, which the message says as "none".
            const std::vector<std::string> below(i_floors.folders.begin(), i_floors.folders.begin() + floor);
            violations.push_back({relative.string(), i_line,
                                  "includes " + (included.empty() ? i_includedDirectory : included) +
                                      "/: " + i_floors.treeName + "/" + folder +
                                      " may include only its own folder and the floors below it: " +
                                      (below.empty() ? std::string("none") : ListOf(below)) +
                                      " (docs/architecture.md)"});
        });
    }
    return violations;
}

std::vector<Violation> HeadersOutside(const fs::path& i_tree, const std::vector<std::string>& i_headers,
                                      const std::vector<std::string>& i_allowed)
{
    const std::regex angled(R"(^\s*#\s*include\s+<([^>]+)>)");
    std::vector<Violation> violations;
    for (const fs::path& file : SourcesOf(i_tree)) {
        const std::string relative = fs::relative(file, i_tree).generic_string();
        // The slash after the folder keeps "engine/sdl_tools" from passing as "engine/sdl".
        const bool allowed =
            std::any_of(i_allowed.begin(), i_allowed.end(),
                        [&](const std::string& i_folder) { return relative.rfind(i_folder + "/", 0) == 0; });
        if (allowed) continue;
        EachInclude(file, angled, [&](int i_line, const std::string& i_header) {
            // Headers are matched by prefix, so "SDL" catches both <SDL.h> and <SDL2/SDL.h>. A
            // header that fits two prefixes is reported twice.
            for (const std::string& header : i_headers)
                if (i_header.rfind(header, 0) == 0)
                    violations.push_back({relative, i_line,
                                          "includes <" + i_header + ">, which only " + ListOf(i_allowed) +
                                              " may include (their backend files)"});
        });
    }
    return violations;
}

// One line per violation in the file:line: message form; an empty list gives an empty string.
std::string Describe(const std::vector<Violation>& i_violations)
{
    std::string text;
    for (const Violation& violation : i_violations)
        text += violation.file + ":" + std::to_string(violation.line) + ": " + violation.message + "\n";
    return text;
}

} // namespace Architecture
