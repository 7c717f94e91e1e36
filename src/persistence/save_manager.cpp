/*
 * Keeps the profile in memory and decides when it is uploaded. Whichever load call first installs
 * a profile also starts the coroutine that turns counted save requests into uploads; later loads
 * do nothing. Uploads and the encrypted disk copy are separate routes, and the upload loop does
 * not touch the disk.
 */
#include "persistence/save_manager.h"

#include "engine/debug.h"
#include "persistence/local_file_path_assistant.h"
#include "persistence/profile_uploader.h"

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
}

void SaveManager::ForceSave()
{
    if (!exists() || !uploader) return;
    uploader->UploadSave(*_saveObject);
}

void SaveManager::LoadSaveFromServer(std::unique_ptr<SaveObject> i_serverSave)
{
    if (_saveObject || !i_serverSave) return; // the first profile stays: features hold references into it
    _saveObject = std::move(i_serverSave);
    StartSaveLoop();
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
