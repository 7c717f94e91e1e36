#include "persistence/save_manager.h"

#include "engine/debug.h"
#include "engine/runtime.h"
#include "persistence/local_file_path_assistant.h"
#include "persistence/profile_uploader.h"

#include <algorithm>
#include <sstream>

namespace {

constexpr const char* kUnsentHeader = "reelvault unsent profile 1";
// Uploads whose answer never came, remembered as what the service may hold; older ones are let go.
constexpr std::size_t kMaxUnconfirmed = 8;
constexpr auto kSaveFolder = LocalFilePathAssistant::FilePath::SaveFolder;

// What two profiles are compared by: the record as the game writes it, without the country the user
// service sets by itself.
std::string ContentOf(SaveObject& i_profile)
{
    std::string country = std::move(i_profile.countryIso);
    i_profile.countryIso.clear();
    std::string content = i_profile.ToJson();
    i_profile.countryIso = std::move(country);
    return content;
}

std::vector<std::string> Lines(const std::string& i_text)
{
    std::vector<std::string> lines;
    std::istringstream in(i_text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(std::move(line));
    return lines;
}

} // namespace

bool SaveManager::exists()
{
    // The order matters: instance() is called only once the singleton is known to exist.
    return PersistentSingleton<SaveManager>::exists() && instance()->_saveObject != nullptr;
}

void SaveManager::OnApplicationPause(bool i_paused)
{
    if (i_paused) ForceSave();
}

void SaveManager::OnApplicationQuit()
{
    ForceSave();
    if (!uploading) return;
    // The answer says whether the unsent copy may go; a service that never answers cannot keep the
    // game from closing, and the copy then waits for the next start.
    const Engine::Handle<SaveManager> self = this;
    Engine::Runtime::Get().HoldQuit([self] { return !self.exists() || !self->uploading; },
                                    quitUploadWaitSeconds);
}

void SaveManager::LateUpdate()
{
    if (unsentChanged) WriteUnsent();
}

void SaveManager::SetUploader(ProfileUploader* i_uploader)
{
    uploader = i_uploader;
    if (!uploader) uploading = false; // its answers will not come
}

void SaveManager::ForceSave()
{
    if (!exists() || !uploader) return;
    const std::string content = ContentOf(*_saveObject);
    const bool wasUploading = uploading;
    uploading = true;
    serverMayHold.push_back(content);
    const Engine::Handle<SaveManager> self = this;
    const bool started = uploader->UploadSave(*_saveObject, [self, content](bool i_stored) {
        if (self.exists()) self->UploadAnswered(content, i_stored);
    });
    if (!started) {
        uploading = wasUploading;
        serverMayHold.pop_back();
        return;
    }
    if (serverMayHold.size() > kMaxUnconfirmed + 1) serverMayHold.erase(serverMayHold.begin() + 1);
    // Before the answer: a kill now must find the changes, and the upload among what the service may hold.
    WriteUnsent();
}

void SaveManager::UploadAnswered(const std::string& i_content, bool i_stored)
{
    uploading = false;
    if (!i_stored || !_saveObject) return; // it may still have landed: it stays among the candidates
    serverMayHold.assign(1, i_content);
    if (ContentOf(*_saveObject) == i_content) {
        unsentChanged = false;
        LocalFilePathAssistant::DeleteFile(unsentFile, kSaveFolder);
    } else {
        unsentChanged = true; // later changes: written again against the confirmed content
    }
}

void SaveManager::WriteUnsent()
{
    unsentChanged = false;
    if (!_saveObject || cypher.empty()) return;
    std::string text = std::string(kUnsentHeader) + "\n" + owner + "\n" + _saveObject->ToJson() + "\n";
    for (const std::string& content : serverMayHold)
        text += content + "\n";
    LocalFilePathAssistant::SaveFile(unsentFile, text, kSaveFolder, cypher);
}

std::optional<SaveManager::Unsent> SaveManager::ReadUnsent()
{
    const auto read = [](const std::string& i_text) -> std::optional<Unsent> {
        const std::vector<std::string> lines = Lines(i_text);
        if (lines.size() < 4 || lines[0] != kUnsentHeader) return std::nullopt;
        std::optional<SaveObject> profile = SaveObject::FromJson(lines[2]);
        if (!profile) return std::nullopt;
        Unsent unsent{lines[1], std::move(*profile), {}};
        for (std::size_t i = 3; i < lines.size(); ++i) {
            std::optional<SaveObject> held = SaveObject::FromJson(lines[i]);
            if (!held) return std::nullopt;
            unsent.serverMayHold.push_back(ContentOf(*held)); // in this build's form
        }
        return unsent;
    };
    const LocalFilePathAssistant::KeptLoad loaded = LocalFilePathAssistant::LoadFileKeepingDamage(
        unsentFile, kSaveFolder, cypher,
        [&read](const std::string& i_text) { return read(i_text).has_value(); });
    if (loaded.damaged)
        Engine::Debug::LogError(std::string("SaveManager: the unsent profile changes are unreadable; ") +
                                (loaded.keptAs ? "kept aside as " + *loaded.keptAs : "left in place"));
    if (!loaded.text) return std::nullopt;
    return read(*loaded.text);
}

void SaveManager::LoadSaveFromServer(std::unique_ptr<SaveObject> i_serverSave)
{
    if (_saveObject || !i_serverSave) return; // the first profile stays: features hold references into it
    const std::string serverContent = ContentOf(*i_serverSave);
    serverMayHold.assign(1, serverContent);
    bool takenOver = false;
    if (std::optional<Unsent> unsent = cypher.empty() ? std::nullopt : ReadUnsent()) {
        const auto& held = unsent->serverMayHold;
        if (unsent->owner != owner) {
            const auto kept = LocalFilePathAssistant::KeepAside(unsentFile, kSaveFolder, ".superseded");
            Engine::Debug::LogWarning("SaveManager: the unsent profile changes belong to another account; "
                                      "set aside as " +
                                      kept.value_or("?"));
        } else if (ContentOf(unsent->profile) == serverContent) {
            LocalFilePathAssistant::DeleteFile(unsentFile, kSaveFolder); // they did arrive
        } else if (std::find(held.begin(), held.end(), serverContent) != held.end()) {
            // The service holds what these changes were made on (or one of their uploads): they are newer.
            Engine::Debug::Log("SaveManager: profile changes made before the last exit are uploaded now");
            unsent->profile.countryIso = i_serverSave->countryIso;
            i_serverSave = std::make_unique<SaveObject>(std::move(unsent->profile));
            takenOver = true;
            unsentChanged = true;
        } else {
            const auto kept = LocalFilePathAssistant::KeepAside(unsentFile, kSaveFolder, ".superseded");
            Engine::Debug::LogWarning(
                "SaveManager: the service's profile changed elsewhere since this "
                "device's last upload; it is kept, and the unsent changes are set aside as " +
                kept.value_or("?"));
        }
    }
    _saveObject = std::move(i_serverSave);
    StartSaveLoop();
    if (takenOver) ForceSave();
}

void SaveManager::LoadSaveFromDisk()
{
    if (_saveObject) return;
    std::optional<SaveObject> loaded;
    if (cypher.empty()) {
        Engine::Debug::LogError("SaveManager: no profile pass phrase is set; the local copy is not read");
    } else if (const auto text = LocalFilePathAssistant::LoadFile(
                   localFile, LocalFilePathAssistant::FilePath::SaveFolder, cypher)) {
        loaded = SaveObject::FromJson(*text);
    }
    if (!loaded) {
        loaded.emplace();
        // FromJson does this itself on success, so a fresh profile needs it here to bring its
        // run-time fields in line.
        loaded->OnAfterDeserialize();
    }
    _saveObject = std::make_unique<SaveObject>(std::move(*loaded));
    StartSaveLoop();
}

void SaveManager::SaveFileToDisk()
{
    if (!_saveObject) return;
    if (cypher.empty()) {
        Engine::Debug::LogError("SaveManager: no profile pass phrase is set; the local copy is not written");
        return;
    }
    LocalFilePathAssistant::SaveFile(localFile, _saveObject->ToJson(),
                                     LocalFilePathAssistant::FilePath::SaveFolder, cypher);
}

void SaveManager::StartSaveLoop()
{
    if (saveLoopStarted) return;
    saveLoopStarted = true;
    StartCoroutine(CheckSave());
}

Engine::Routine SaveManager::CheckSave()
{
    co_await Engine::WaitUntil([] { return SaveManager::exists(); });
    while (true) {
        co_await Engine::NextFrame();
        co_await Engine::WaitUntil([this] { return saveCounter > 0; });
        // Cleared before uploading: five requests made during the cooldown leave the counter at 5
        // and lead to one upload afterwards.
        saveCounter = 0;
        ForceSave();
        // Real time: a slowed or paused game clock must not stretch the upload interval.
        co_await Engine::WaitForSecondsRealtime(saveCooldownSeconds);
    }
}
