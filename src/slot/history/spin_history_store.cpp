#include "slot/history/spin_history_store.h"

#include "engine/debug.h"
#include "persistence/local_file_path_assistant.h"
#include "persistence/path_write_order.h"
#include "platform/atomic_file.h"
#include "platform/thread_pool.h"

#include <memory>
#include <mutex>
#include <optional>
#include <system_error>

namespace Vantor {

namespace {

// Keeps the bytes that did not read beside the history, so that nothing the player had is lost.
void SetAside(const std::filesystem::path& i_file)
{
    const std::filesystem::path aside = i_file.string() + ".damaged";
    Persistence::PathWriteOrder::Exclusive(i_file.string(), [&] {
        std::error_code error;
        std::filesystem::rename(i_file, aside, error);
        if (error)
            Engine::Debug::LogError("Spin history: cannot move " + i_file.string() +
                                    " aside: " + error.message());
    });
}

} // namespace

// The newest text waiting to be written, and whether a pool job is writing. Spins can come faster than
// the disk takes a flushed file (a bot on the virtual clock): the one job writes only the newest text
// each time round, so a backlog never builds up and the last spin is always written.
struct SpinHistoryStore::PendingSave
{
    std::mutex mutex;
    std::optional<std::pair<uint64_t, std::string>> next; // ticket, text
    bool writing = false;
};

SpinHistoryStore& SpinHistoryStore::Shared()
{
    static SpinHistoryStore store;
    return store;
}

void SpinHistoryStore::Open()
{
    const std::optional<std::string> path =
        LocalFilePathAssistant::FullPath(fileName, LocalFilePathAssistant::FilePath::SaveFolder);
    if (!path) {
        Engine::Debug::LogError("Spin history: no data folder; the history is kept for this run only");
        return;
    }
    Open(*path);
}

void SpinHistoryStore::Open(const std::filesystem::path& i_file)
{
    if (i_file == file) return;
    Close();
    file = i_file;
    const std::optional<std::string> text = LocalFilePathAssistant::LoadFileInternal(file.string(), "");
    if (!text) return; // none yet (an empty file was removed by the load)

    std::string error;
    std::optional<std::vector<nlohmann::json>> items;
    if (text->size() > maxFileBytes)
        error = "larger than " + std::to_string(maxFileBytes) + " bytes";
    else
        items = ReadSpinRecordsText(*text, &error);
    if (!items) {
        Engine::Debug::LogError("Spin history " + file.string() + " is damaged (" + error + "); kept as " +
                                file.string() + ".damaged, starting a fresh history");
        SetAside(file);
        Save();
        return;
    }
    std::size_t dropped = 0;
    std::string firstReason;
    for (const nlohmann::json& item : *items) {
        std::string why;
        std::optional<SpinRecord> record = SpinRecord::FromJson(item, &why);
        if (!record) {
            if (dropped++ == 0) firstReason = why;
            continue;
        }
        recordTexts.push_back(record->ToJson().dump());
        records.Add(std::move(*record));
    }
    while (recordTexts.size() > records.spins().size())
        recordTexts.pop_front();
    if (dropped > 0) {
        Engine::Debug::LogError("Spin history " + file.string() + ": " + std::to_string(dropped) +
                                " damaged records dropped (" + firstReason + "); the file is kept as " +
                                file.string() + ".damaged");
        SetAside(file);
        Save();
    }
    Engine::Debug::Log("Spin history: " + std::to_string(records.spins().size()) + " spins from " +
                       file.string());
}

void SpinHistoryStore::Close()
{
    pending.reset(); // a save still queued keeps its own state and lands
    records = SpinHistory();
    recordTexts.clear();
    file.clear();
}

void SpinHistoryStore::Add(const SpinRecord& i_record)
{
    std::string text = i_record.ToJson().dump();
    if (spinLog.is_open()) {
        // A line per spin, flushed: a session cut short still leaves every finished spin to replay.
        spinLog << text << '\n' << std::flush;
        if (spinLog)
            ++logged;
        else
            Engine::Debug::LogError("Spin log: a write failed; spins from now on are not logged");
    }
    recordTexts.push_back(std::move(text));
    records.Add(i_record);
    while (recordTexts.size() > records.spins().size())
        recordTexts.pop_front();
    Save();
    SpinAdded.Invoke(i_record);
}

bool SpinHistoryStore::SetSpinLog(const std::filesystem::path& i_file, std::string* o_error)
{
    if (spinLog.is_open()) spinLog.close();
    spinLog.clear();
    logged = 0;
    if (i_file.empty()) return true;
    std::error_code error;
    if (i_file.has_parent_path()) std::filesystem::create_directories(i_file.parent_path(), error);
    spinLog.open(i_file, std::ios::binary | std::ios::trunc);
    if (!spinLog) {
        if (o_error) *o_error = "cannot write " + i_file.string();
        spinLog.close();
        return false;
    }
    return true;
}

void SpinHistoryStore::Save()
{
    if (file.empty()) return;
    std::string text = "{\"spins\":[";
    for (std::size_t i = 0; i < recordTexts.size(); ++i) {
        if (i > 0) text += ',';
        text += recordTexts[i];
    }
    text += "]}";
    if (!pending) pending = std::make_shared<PendingSave>();
    // The ticket is taken now, on the main thread: a save never lands over a later one of the same path.
    const uint64_t ticket = Persistence::PathWriteOrder::TakeTicket(file.string());
    std::lock_guard lock(pending->mutex);
    pending->next.emplace(ticket, std::move(text));
    if (pending->writing) return;
    pending->writing = true;
    Platform::ThreadPool::Shared().Enqueue([state = pending, path = file.string()] {
        while (true) {
            std::pair<uint64_t, std::string> save;
            {
                std::lock_guard held(state->mutex);
                if (!state->next) {
                    state->writing = false;
                    return;
                }
                save = std::move(*state->next);
                state->next.reset();
            }
            Persistence::PathWriteOrder::WriteIfNewest(path, save.first, [&] {
                std::string why;
                if (!Platform::WriteFileAtomically(path, save.second, &why))
                    Engine::Debug::LogError("Spin history: not saved: " + why);
            });
        }
    });
}

} // namespace Vantor
