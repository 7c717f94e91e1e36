#pragma once

#include "core/singletons.h"
#include "engine/routine.h"
#include "persistence/save_object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class ProfileUploader;

// Owns the one profile, coalesces the features' save requests into at most one upload per cooldown of
// real time, and uploads on every pause and quit. The profile comes from the user service once; it is
// never replaced afterwards, so features may keep references into it. Changes the service has not
// confirmed yet are kept in a keyed local file, so a kill or a quit before the answer loses nothing: the
// next start uploads them, unless the service's profile changed elsewhere meanwhile (docs/persistence.md).
class SaveManager : public PersistentSingleton<SaveManager>
{
public:
    static constexpr const char* localFile = "mdata";
    // The profile with the changes not yet confirmed by the service ("mdata.unsent.dat").
    static constexpr const char* unsentFile = "mdata.unsent";
    // How long of real time the quit waits for the quit-time upload's answer.
    static constexpr double quitUploadWaitSeconds = 3.0;

    int32_t saveCounter = 0;
    int32_t saveCooldownSeconds = 150;

    // True when the manager lives and holds a profile: features wait for this before touching it.
    static bool exists();

    SaveObject* saveObject() { return _saveObject.get(); }

    // Where uploads go (the online manager); none drops them. Not owned.
    void SetUploader(ProfileUploader* i_uploader);
    // The user id whose profile this is: unsent changes of another account are never taken over.
    void SetProfileOwner(std::string i_userId) { owner = std::move(i_userId); }
    // The pass phrase of the keyed local copy, from the settings.
    void SetCypher(std::string i_cypher) { cypher = std::move(i_cypher); }

    void RequestSave()
    {
        ++saveCounter;
        unsentChanged = true;
    }
    void ForceSave();
    // Takes over the unsent local changes when the service still holds what they were made on.
    void LoadSaveFromServer(std::unique_ptr<SaveObject> i_serverSave);
    bool uploadInFlight() const { return uploading; }

    // The keyed local copy ("mdata" in the save folder). Neither runs without a pass phrase: the copy is
    // never written or read in the clear.
    void LoadSaveFromDisk();
    void SaveFileToDisk();

protected:
    void LateUpdate() override;
    void OnApplicationPause(bool i_paused) override;
    void OnApplicationQuit() override;

private:
    struct Unsent
    {
        std::string owner;
        SaveObject profile;
        std::vector<std::string> serverMayHold;
    };

    Engine::Routine CheckSave();
    void StartSaveLoop();
    void WriteUnsent();
    std::optional<Unsent> ReadUnsent();
    void UploadAnswered(const std::string& i_content, bool i_stored);

    std::unique_ptr<SaveObject> _saveObject;
    ProfileUploader* uploader = nullptr;
    std::string cypher;
    bool saveLoopStarted = false;
    std::string owner;
    // The profile changed since the unsent copy was last written.
    bool unsentChanged = false;
    bool uploading = false;
    // The contents the service may hold now: the last one it confirmed (or sent), first, then every
    // upload sent since whose answer did not confirm it.
    std::vector<std::string> serverMayHold;
};
