/*
 * Turns a sheet name into rows and keeps the result in one process-wide map. The asynchronous load
 * answers from that map when it can, then tries the packed resource, then a plain file, then a
 * text resource. Its callback gets a non-null list on each of these paths, empty when the sheet is
 * missing or refused.
 */
#include "config/csv_loader.h"

#include "engine/debug.h"
#include "engine/resources.h"
#include "engine/routine.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

std::optional<std::string> ReadPlainFile(const std::string& i_path)
{
    // The error_code overload reports a bad path as false instead of throwing. An existing empty
    // file yields an empty string, not none, so the caller then skips the text resource.
    std::error_code error;
    if (!std::filesystem::is_regular_file(i_path, error)) return std::nullopt;
    std::ifstream in(i_path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Adds a sheet unless the name is taken; a name is cached once, by the first load to finish.
CSVLoader::Sheet AddToCache(std::map<std::string, CSVLoader::Sheet>& io_cache, const std::string& i_path,
                            CSVLoader::Sheet i_sheet)
{
    auto [found, added] = io_cache.emplace(i_path, i_sheet);
    if (!added)
        Engine::Debug::LogWarning("Sheet '" + i_path + "' was loaded twice at once; the first load is kept");
    return found->second;
}

} // namespace

std::map<std::string, CSVLoader::Sheet>& CSVLoader::loadedCsv()
{
    // Built on the first call, so it is ready whichever code asks first.
    static std::map<std::string, Sheet> cache;
    return cache;
}

CSVLoader::Sheet CSVLoader::GetCsvSheet(const std::string& i_path)
{
    auto found = loadedCsv().find(i_path);
    // Null means not cached; a sheet cached without rows is a non-null empty list.
    return found == loadedCsv().end() ? nullptr : found->second;
}

void CSVLoader::ResetCacheForTests()
{
    loadedCsv().clear();
}

// Neither reads nor fills the cache: each call parses the packed resource again.
std::optional<CSVLoader::Rows> CSVLoader::HardLoadCSV(const std::string& i_path)
{
    auto asset = Engine::Resources::Load(i_path + "Binary");
    if (!asset) return std::nullopt;
    std::string error;
    auto rows = LoadFromBinary(asset->text, &error);
    if (!rows) Engine::Debug::LogError("Sheet '" + i_path + "' is damaged: " + error);
    return rows;
}

// The path is taken by value because the coroutine uses it after suspending, when the caller's
// string may be gone.
Engine::Routine CSVLoader::LoadMultipleAsync(std::string i_path, OnLoadedCsv i_loadedCallback)
{
    if (Sheet cached = GetCsvSheet(i_path)) {
        i_loadedCallback(cached);
        co_return;
    }

    auto request = Engine::Resources::LoadAsync(i_path + "Binary");
    auto packedArrived = [request] { return request->isDone || request->progress == 1.0f; };
    co_await Engine::WaitUntil(packedArrived);
    // Progress can reach 1 before isDone is set, so one more frame is allowed before the asset is
    // read.
    if (!request->isDone) co_await Engine::WaitForEndOfFrame();

    if (request->asset) {
        std::string error;
        std::optional<Rows> rows = LoadFromBinary(request->asset->text, &error);
        request->asset.reset();
        if (!rows) {
            // A damaged sheet is reported like a missing one, so the loading still ends.
            Engine::Debug::LogError("Sheet '" + i_path + "' is damaged and is not loaded: " + error);
            // Not cached, so a later load of this name tries again.
            i_loadedCallback(std::make_shared<Rows>());
            co_return;
        }
        auto sheet = std::make_shared<Rows>(std::move(*rows));
        i_loadedCallback(sheet);
        AddToCache(loadedCsv(), i_path, sheet);
        co_return;
    }

    auto empty = std::make_shared<Rows>();
    std::string text;
    if (auto plain = ReadPlainFile(i_path)) {
        text = std::move(*plain);
    } else {
        auto textRequest = Engine::Resources::LoadAsync(i_path);
        auto textArrived = [textRequest] { return textRequest->isDone || textRequest->progress == 1.0f; };
        co_await Engine::WaitUntil(textArrived);
        if (!textRequest->isDone) co_await Engine::WaitForEndOfFrame();
        if (!textRequest->asset) {
            i_loadedCallback(empty);
            co_return;
        }
        text = std::move(textRequest->asset->text);
    }

    std::string error;
    Rows rows = ParseTextForm(text, &error);
    // An empty list alone cannot tell a refused sheet from a short text; only the reason does.
    if (!error.empty()) {
        Engine::Debug::LogError("Sheet '" + i_path + "' is too large and is not loaded: " + error);
        i_loadedCallback(empty);
        co_return;
    }
    // A text of fewer than two rows is an empty sheet, cached as such.
    if (rows.empty()) {
        i_loadedCallback(empty);
        AddToCache(loadedCsv(), i_path, empty);
        co_return;
    }
    // Cached first, so the callback receives the list the cache holds even if another load
    // finished earlier.
    Sheet kept = AddToCache(loadedCsv(), i_path, std::make_shared<Rows>(std::move(rows)));
    i_loadedCallback(kept);
}
