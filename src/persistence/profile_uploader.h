#pragma once

class SaveObject;

// Where SaveManager::ForceSave sends the profile: the online manager's UploadSave. It owns the request,
// drops uploads while one is still running, and does not retry failures.
class ProfileUploader
{
public:
    virtual ~ProfileUploader() = default;
    virtual void UploadSave(SaveObject& i_saveObject) = 0;
};
