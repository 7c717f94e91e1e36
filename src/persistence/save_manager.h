#pragma once

#include "core/singletons.h"
#include "engine/routine.h"
#include "persistence/save_object.h"

#include <cstdint>
#include <memory>
#include <string>

class ProfileUploader;

// Owns the one profile, coalesces the features' save requests into at most one upload per cooldown of
// real time, and uploads on every pause and quit. The profile comes from the user service once; it is
// never replaced afterwards, so features may keep references into it.
class SaveManager : public PersistentSingleton<SaveManager>
{
public:
    static constexpr const char* localFile = "mdata";

    int32_t saveCounter = 0;
    int32_t saveCooldownSeconds = 150;

    // True when the manager lives and holds a profile: features wait for this before touching it.
    static bool exists();

    SaveObject* saveObject() { return _saveObject.get(); }

    // Where uploads go (the online manager); none drops them. Not owned.
    void SetUploader(ProfileUploader* i_uploader) { uploader = i_uploader; }
    // The pass phrase of the keyed local copy, from the settings.
    void SetCypher(std::string i_cypher) { cypher = std::move(i_cypher); }

    void RequestSave() { ++saveCounter; }
    void ForceSave();
    void LoadSaveFromServer(std::unique_ptr<SaveObject> i_serverSave);

    // The keyed local copy ("mdata" in the save folder). Neither runs without a pass phrase: the copy is
    // never written or read in the clear.
    void LoadSaveFromDisk();
    void SaveFileToDisk();

protected:
    void OnApplicationPause(bool i_paused) override;
    void OnApplicationQuit() override;

private:
    Engine::Routine CheckSave();
    void StartSaveLoop();

    std::unique_ptr<SaveObject> _saveObject;
    ProfileUploader* uploader = nullptr;
    std::string cypher;
    bool saveLoopStarted = false;
};
