#pragma once

#include <functional>

class SaveObject;

// Where SaveManager::ForceSave sends the profile: the online manager's UploadSave. It owns the request,
// drops uploads while one is still running, and does not retry failures.
class ProfileUploader
{
public:
    // Called once, on the main thread, with whether the service stored the record; never when the
    // uploader goes before the answer.
    using Stored = std::function<void(bool)>;

    virtual ~ProfileUploader() = default;
    // False when the upload was dropped (one is still running); i_stored is then never called.
    virtual bool UploadSave(SaveObject& i_saveObject, Stored i_stored) = 0;
};
