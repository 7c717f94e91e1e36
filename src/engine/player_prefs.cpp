/*
 * Puts static calls in front of one process-wide preferences store. The accessors pass a lambda to
 * Write or Read, which run it under the facade's mutex, so the store cannot be swapped in the
 * middle of a call. Use does the swapping, and Close and OpenFile are built on it. The store
 * pointer is never null: it starts as a memory store, and Use turns null into a fresh one.
 */
#include "engine/player_prefs.h"

#include "engine/memory_preferences_store.h"
#include "engine/sqlite/sqlite_preferences_store.h"

#include "engine/debug.h"

#include <mutex>
#include <utility>

namespace Engine {
namespace {

struct Facade
{
    // Preferences belong to the main thread, but a worker that touches them must not race a store swap.
    std::mutex mutex;
    std::unique_ptr<PreferencesStore> store = std::make_unique<MemoryPreferencesStore>();
};

// A function-local static is built once on first use, even when several threads arrive together.
Facade& State()
{
    static Facade facade;
    return facade;
}

// The game's callers cannot act on a failed write, so it is reported here rather than passed as success.
template <typename Fn> void Write(const char* i_verb, const std::string* i_key, Fn&& i_write)
{
    Facade& facade = State();
    std::lock_guard lock(facade.mutex);
    // The lock stays held through LastError below, so the reason logged belongs to this write and
    // not to another thread's. The mutex is not recursive: i_write must not call back into
    // PlayerPrefs.
    if (i_write(*facade.store)) return;
    Debug::LogError(std::string("[PlayerPrefs] could not ") + i_verb +
                    (i_key ? " \"" + *i_key + "\"" : std::string()) + ": " + facade.store->LastError());
}

template <typename Fn> auto Read(Fn&& i_read)
{
    Facade& facade = State();
    std::lock_guard lock(facade.mutex);
    // as_const limits the lambda to the store's const methods. The plain auto return type yields a
    // value, not a reference, so the result no longer depends on the store once the lock is
    // released.
    return i_read(std::as_const(*facade.store));
}

} // namespace

void PlayerPrefs::SetInt(const std::string& i_key, int i_value)
{
    Write("store", &i_key, [&](PreferencesStore& store) { return store.SetInt(i_key, i_value); });
}

int PlayerPrefs::GetInt(const std::string& i_key, int i_defaultValue)
{
    return Read([&](const PreferencesStore& store) { return store.GetInt(i_key, i_defaultValue); });
}

void PlayerPrefs::SetFloat(const std::string& i_key, float i_value)
{
    Write("store", &i_key, [&](PreferencesStore& store) { return store.SetFloat(i_key, i_value); });
}

float PlayerPrefs::GetFloat(const std::string& i_key, float i_defaultValue)
{
    return Read([&](const PreferencesStore& store) { return store.GetFloat(i_key, i_defaultValue); });
}

void PlayerPrefs::SetString(const std::string& i_key, const std::string& i_value)
{
    Write("store", &i_key, [&](PreferencesStore& store) { return store.SetString(i_key, i_value); });
}

std::string PlayerPrefs::GetString(const std::string& i_key, const std::string& i_defaultValue)
{
    return Read([&](const PreferencesStore& store) { return store.GetString(i_key, i_defaultValue); });
}

bool PlayerPrefs::HasKey(const std::string& i_key)
{
    return Read([&](const PreferencesStore& store) { return store.HasKey(i_key); });
}

void PlayerPrefs::DeleteKey(const std::string& i_key)
{
    Write("delete", &i_key, [&](PreferencesStore& store) { return store.DeleteKey(i_key); });
}

void PlayerPrefs::DeleteAll()
{
    // With no key the verb carries the whole phrase, and the log reads: could not delete all
    // preferences, then the reason.
    Write("delete all preferences", nullptr, [](PreferencesStore& store) { return store.DeleteAll(); });
}

void PlayerPrefs::Save()
{
    Write("save preferences", nullptr, [](PreferencesStore& store) { return store.Save(); });
}

void PlayerPrefs::Use(std::unique_ptr<PreferencesStore> i_store)
{
    if (!i_store) i_store = std::make_unique<MemoryPreferencesStore>();
    Facade& facade = State();
    std::unique_ptr<PreferencesStore> previous;
    {
        std::lock_guard lock(facade.mutex);
        // The old store is moved out under the lock and destroyed after it.
        previous = std::exchange(facade.store, std::move(i_store));
    }
    // Closing a file store checkpoints it; readers need not wait for that.
    previous.reset();
}

PreferencesStore* PlayerPrefs::Current()
{
    Facade& facade = State();
    std::lock_guard lock(facade.mutex);
    // The lock covers just the fetch. The facade keeps ownership, and the pointer dangles after
    // the next Use, Close or OpenFile.
    return facade.store.get();
}

void PlayerPrefs::Close()
{
    Use(nullptr);
}

bool PlayerPrefs::OpenFile(const std::filesystem::path& i_file)
{
    // The store in use goes first, so that reopening the file it holds finds it closed.
    Close();
    std::string error;
    std::unique_ptr<SqlitePreferencesStore> store = SqlitePreferencesStore::Open(i_file, &error);
    // Nothing to restore on failure: Close has already installed an empty memory store.
    if (!store) {
        Debug::LogError("[PlayerPrefs] cannot use " + i_file.string() + ": " + error +
                        "; preferences are kept in memory for this session");
        return false;
    }
    Use(std::move(store));
    return true;
}

} // namespace Engine
