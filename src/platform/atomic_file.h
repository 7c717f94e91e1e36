#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Platform {

// Replaces the file at i_path with i_contents: the text goes to a temporary file in the same folder,
// is flushed to disk and renamed over the target, so a reader sees the old file or the new one and never
// half of one. Creates missing parent folders. False, with a reason in o_error, on any failure; the
// temporary file is then removed.
bool WriteFileAtomically(const std::filesystem::path& i_path, std::string_view i_contents,
                         std::string* o_error = nullptr);

// The whole file as bytes, or false when it cannot be read.
bool ReadWholeFile(const std::filesystem::path& i_path, std::string& o_contents);

} // namespace Platform
