/*
 * Supplies sheets from a folder as a function from sheet name to parsed rows. Packed files are
 * read as they are, authored CSV is exported in memory first, and both then pass through the same
 * binary loader. A failing step yields no rows and leaves its reason in the caller's string.
 */
#include "sheet_files.h"

#include "config/authored_csv.h"
#include "config/csv_loader.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

std::optional<std::string> ReadText(const std::filesystem::path& i_path)
{
    // Binary mode keeps the bytes unchanged, which packed content depends on.
    std::ifstream file(i_path, std::ios::binary);
    if (!file) return std::nullopt;
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

} // namespace

Vantor::SheetSource FolderSheets(const std::string& i_folder, bool i_packed, std::string* o_lastError)
{
    // The folder is copied into the closure, but o_lastError stays a plain pointer: a non-null
    // string must outlive the returned source. Success does not clear it.
    return [folder = std::filesystem::path(i_folder), i_packed,
            o_lastError](const std::string& i_name) -> std::optional<std::vector<CSVData>> {
        const auto fail = [&](const std::string& i_why) -> std::optional<std::vector<CSVData>> {
            if (o_lastError) *o_lastError = i_why;
            return std::nullopt;
        };
        std::string packed;
        if (i_packed) {
            const std::filesystem::path path = folder / (i_name + "Binary.bytes");
            const std::optional<std::string> text = ReadText(path);
            if (!text) return fail("cannot read " + path.string());
            packed = *text;
        } else {
            const std::filesystem::path path = folder / (i_name + ".csv");
            const std::optional<std::string> text = ReadText(path);
            if (!text) return fail("cannot read " + path.string());
            std::vector<SheetProblem> problems;
            const std::optional<SheetExport> exported = AuthoredCsv::Export(i_name, *text, &problems);
            // Only the first problem is reported.
            if (!exported)
                return fail(path.string() + ": " +
                            (problems.empty() ? "cannot be exported" : problems[0].Describe()));
            packed = exported->packed;
        }
        std::string error;
        std::optional<std::vector<CSVData>> rows = CSVLoader::LoadFromBinary(packed, &error);
        if (!rows) return fail(i_name + ": " + error);
        return rows;
    };
}
