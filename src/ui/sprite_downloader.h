#pragma once

#include "core/singletons.h"
#include "engine/math.h"
#include "engine/render/sprite.h"
#include "engine/routine.h"
#include "engine/task.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {
class HttpClient;
} // namespace Platform

// A remote image, decoded: its pixels, and the sprite made of them once a screen can hold a texture.
struct DownloadedImage
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    Engine::Vec2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100;

    // The texture is made on the current screen's device at the first call; empty without a screen.
    Engine::Sprite Sprite() const;

private:
    mutable Engine::Sprite made;
};

// Downloads remote images once and keeps them, in memory and in "imageCache/" of the content folder,
// under the file name of their address.
class SpriteDownloader : public PersistentSingleton<SpriteDownloader>
{
public:
    using DownloadFinished = std::function<void(bool)>;

    SpriteDownloader();
    ~SpriteDownloader() override;

    double timeoutSeconds = 30;
    std::string caFile; // trust anchors instead of the system's, as the services' settings give them

    // Running downloads by image address; finished ones leave.
    std::map<std::string, Engine::Task<bool>> ongoingDownloadsDict;
    // Decoded images by file name.
    std::map<std::string, std::shared_ptr<const DownloadedImage>> cachedDownloadedSprites;

    // Reports true once the image is cached (at the next frame when it already was), false when it
    // could not be downloaded or its address names no usable file.
    void StartDownloadImage(const std::string& imageURL, DownloadFinished downloadFinished);
    bool IsCachedImageDownloaded(const std::string& fileURL) const;
    // From memory, else from the local folder (then kept in memory); none when neither has it.
    std::shared_ptr<const DownloadedImage> GetLocalCachedImage(const std::string& fileURL);

    // The last part of the address's path without its extension; none unless it is a plain file name
    // (letters, digits, '-', '_' and inner dots, at most 128 characters), so no address can name a
    // file outside the local folder.
    static std::optional<std::string> FileNameOf(const std::string& i_url);
    static std::filesystem::path LocalFolder();

    // HTTP requests sent so far.
    int requestsSent() const { return sent; }

protected:
    void OnAwake() override;
    void OnDestroy() override;

private:
    Engine::Routine DownloadRoutine(std::string imageURL, DownloadFinished downloadFinished);
    Engine::Task<bool> Download(std::string imageURL, std::string fileName);

    std::unique_ptr<Platform::HttpClient> http;
    int sent = 0;
};
