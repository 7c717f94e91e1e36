#pragma once

#include "engine/ui/ui_event.h"
#include "slot/math/spin_record.h"

#include <deque>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Vantor {

// The game's spin history across restarts: the last SpinHistory::capacity finished spins of every
// machine, newest last, in one plain JSON file of the data folder ({"spins": [...]}, what
// `slotmath replay` reads). Every added spin rewrites the file on the file store's pool thread, in the
// file store's order and atomically (a temporary file renamed over the old one); nothing touches the
// disk on the main thread but the one read when it opens. Until Open the history lives in memory only,
// as in tests that never open it.
class SpinHistoryStore
{
public:
    static constexpr const char* fileName = "spinhistory"; // <data folder>/spinhistory.dat
    // A full history is about 100 KB; a file far past that is damage, not spins.
    static constexpr std::size_t maxFileBytes = 8u << 20;

    static SpinHistoryStore& Shared();

    // Reads the history kept at i_file and keeps it there from now on. A file that does not read as a
    // history (not JSON, nested past 64 levels, past maxFileBytes) is logged, moved aside to <file>.damaged
    // and replaced by a fresh history; records in it that do not read are dropped and logged the same way.
    // Repeating an Open of the same file does nothing.
    void Open(const std::filesystem::path& i_file);
    // Open() on the data folder of the file store (LocalFilePathAssistant's save folder).
    void Open();
    // Back to an empty history in memory; pending saves still land.
    void Close();
    bool isOpen() const { return !file.empty(); }
    const std::filesystem::path& path() const { return file; }

    void Add(const SpinRecord& i_record);
    const SpinHistory& history() const { return records; }

    // From now on every added spin is also appended to i_file, one JSON object per line, so that a
    // session longer than the history can be replayed. The file starts empty. False, with the reason,
    // when it cannot be written; an empty path stops the log.
    bool SetSpinLog(const std::filesystem::path& i_file, std::string* o_error = nullptr);
    std::size_t spinsLogged() const { return logged; }

    // Raised on the main thread after each added spin.
    Engine::UiEvent<const SpinRecord&> SpinAdded;

private:
    struct PendingSave;
    void Save();

    std::shared_ptr<PendingSave> pending;
    SpinHistory records;
    std::deque<std::string> recordTexts; // each record's JSON, made once, joined by Save
    std::filesystem::path file;
    std::ofstream spinLog;
    std::size_t logged = 0;
};

} // namespace Vantor
