/*
 * Fetches remote images and serves them from two caches, a map of decoded images and a folder of
 * files, both keyed by the name FileNameOf cuts out of the address. StartDownloadImage runs
 * DownloadRoutine, which answers from the caches, waits for a running download of the same
 * address, or starts Download; that one sends the request, decodes the body and fills both caches.
 * Addresses that end in the same name share one cached image, while running downloads are told
 * apart by the whole address. The HTTP client exists between OnAwake and OnDestroy, so a download
 * that has to send needs the component awake.
 */
#include "ui/sprite_downloader.h"

#include "engine/debug.h"
#include "engine/render/image_decoder.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "platform/device_folders.h"
#include "platform/http/http_client.h"

#include <fstream>
#include <iterator>
#include <span>
#include <unistd.h>

namespace {

constexpr std::size_t kLongestFileName = 128;

void LogWarning(const std::string& i_text)
{
    Engine::Debug::LogWarning("[SpriteDownloader] " + i_text);
}

// Only what a file name needs: no separators, no leading dot, nothing a shell or a path would read.
bool IsPlainFileName(const std::string& i_name)
{
    if (i_name.empty() || i_name.size() > kLongestFileName || i_name.front() == '.' || i_name.back() == '.')
        return false;
    for (const char c : i_name) {
        const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                             c == '-' || c == '_' || c == '.';
        if (!allowed) return false;
    }
    return i_name.find("..") == std::string::npos;
}

std::shared_ptr<const DownloadedImage> Decode(std::span<const uint8_t> i_bytes, std::string* o_error)
{
    std::optional<Engine::DecodedImage> decoded = Engine::DecodeImage(i_bytes, o_error);
    if (!decoded) return nullptr;
    auto image = std::make_shared<DownloadedImage>();
    image->width = decoded->width;
    image->height = decoded->height;
    image->rgba = std::move(decoded->rgba);
    return image;
}

// The view owns nothing: the string must outlive it, which holds for both callers since Decode
// finishes before their local goes.
std::span<const uint8_t> Bytes(const std::string& i_text)
{
    return {reinterpret_cast<const uint8_t*>(i_text.data()), i_text.size()};
}

// Through a temporary file and a rename, so a half-written image is never read back as the image.
bool WriteImageFile(const std::filesystem::path& i_file, const std::string& i_bytes, std::string* o_error)
{
    std::error_code error;
    std::filesystem::create_directories(i_file.parent_path(), error);
    const std::filesystem::path temporary = i_file.string() + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(i_bytes.data(), static_cast<std::streamsize>(i_bytes.size()));
        // Flushed before the check, since a full disk may show only when the buffered bytes are
        // written out.
        out.flush();
        if (!out) {
            if (o_error) *o_error = "cannot write " + temporary.string();
            std::filesystem::remove(temporary, error);
            return false;
        }
    }
    std::filesystem::rename(temporary, i_file, error);
    if (error) {
        // The message is built before the remove below overwrites the same error code.
        if (o_error) *o_error = "cannot replace " + i_file.string() + ": " + error.message();
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace

Engine::Sprite DownloadedImage::Sprite() const
{
    // The cache hands out const images, so the sprite is kept in a mutable member; without a
    // screen or a texture it stays empty and the next call tries again.
    if (made.empty())
        if (Engine::Screen* screen = Engine::Screen::Current())
            if (auto texture = screen->device().CreateTexture(width, height, rgba))
                made = Engine::Sprite::FromTexture(std::move(texture));
    return made;
}

// Defined here because the header only declares HttpClient, and destroying its unique_ptr needs
// the whole type.
SpriteDownloader::SpriteDownloader() = default;
SpriteDownloader::~SpriteDownloader() = default;

void SpriteDownloader::OnAwake()
{
    http = std::make_unique<Platform::HttpClient>(Engine::Runtime::Get());
}

void SpriteDownloader::OnDestroy()
{
    http.reset();
}

// An address ending in "/a/logo.v2.png?x=1" loses its query, then its folders, then its last
// extension, and gives "logo.v2"; one with a host and no path gives an empty name, which is
// refused.
std::optional<std::string> SpriteDownloader::FileNameOf(const std::string& i_url)
{
    std::string path = i_url.substr(0, i_url.find_first_of("?#"));
    if (const auto scheme = path.find("://"); scheme != std::string::npos) {
        const auto hostEnd = path.find('/', scheme + 3);
        path = hostEnd == std::string::npos ? std::string() : path.substr(hostEnd);
    }
    std::string name =
        path.substr(path.find_last_of("/\\") == std::string::npos ? 0 : path.find_last_of("/\\") + 1);
    // A dot in first place is no extension: ".png" stays whole and the check below refuses it.
    if (const auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0) name.resize(dot);
    if (!IsPlainFileName(name)) return std::nullopt;
    return name;
}

std::filesystem::path SpriteDownloader::LocalFolder()
{
    return Platform::DeviceFolders::PersistentDataPath() / "imageCache";
}

void SpriteDownloader::StartDownloadImage(const std::string& imageURL, DownloadFinished downloadFinished)
{
    StartCoroutine(DownloadRoutine(imageURL, std::move(downloadFinished)));
}

// The file only has to exist, it is not decoded, so GetLocalCachedImage can still return null for
// a name that passes here.
bool SpriteDownloader::IsCachedImageDownloaded(const std::string& fileURL) const
{
    const std::optional<std::string> name = FileNameOf(fileURL);
    if (!name) return false;
    if (cachedDownloadedSprites.contains(*name)) return true;
    std::error_code error;
    return std::filesystem::is_regular_file(LocalFolder() / *name, error);
}

std::shared_ptr<const DownloadedImage> SpriteDownloader::GetLocalCachedImage(const std::string& fileURL)
{
    const std::optional<std::string> name = FileNameOf(fileURL);
    if (!name) return nullptr;
    if (const auto found = cachedDownloadedSprites.find(*name); found != cachedDownloadedSprites.end())
        return found->second;
    const std::filesystem::path file = LocalFolder() / *name;
    std::ifstream in(file, std::ios::binary);
    if (!in) return nullptr;
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::string why;
    std::shared_ptr<const DownloadedImage> image = Decode(Bytes(bytes), &why);
    if (!image) {
        // The unreadable file stays in place; when DownloadRoutine asked, it goes on to download
        // and a successful write replaces it.
        LogWarning("the cached " + file.string() + " is no image (" + why + ")");
        return nullptr;
    }
    cachedDownloadedSprites[*name] = image;
    return image;
}

// Both parameters are taken by value, since the coroutine outlives the call that started it.
Engine::Routine SpriteDownloader::DownloadRoutine(std::string imageURL, DownloadFinished downloadFinished)
{
    const std::optional<std::string> name = FileNameOf(imageURL);
    while (true) {
        if (!name) {
            LogWarning("the address names no plain file; nothing is downloaded");
            // One frame is waited so the callback does not run inside the caller's
            // StartDownloadImage.
            co_await Engine::NextFrame();
            if (downloadFinished) downloadFinished(false);
            co_return;
        }
        if (cachedDownloadedSprites.contains(*name) || GetLocalCachedImage(imageURL)) {
            co_await Engine::NextFrame();
            if (downloadFinished) downloadFinished(true);
            co_return;
        }
        if (const auto running = ongoingDownloadsDict.find(imageURL); running != ongoingDownloadsDict.end()) {
            // Then start over: the first download has cached the image, or failed and this one tries.
            const Engine::Task<bool> other = running->second;
            // The awaited task is a copy because the routine that owns the download erases the map
            // entry.
            co_await Engine::WaitForTaskCompletion(other);
            continue;
        }
        Engine::Task<bool> download = Download(imageURL, *name);
        ongoingDownloadsDict.emplace(imageURL, download);
        const bool downloaded = co_await download;
        // Removed before the callback, so a callback that asks for the same address again does not
        // find a finished download as running.
        ongoingDownloadsDict.erase(imageURL);
        if (downloadFinished) downloadFinished(downloaded);
        co_return;
    }
}

Engine::Task<bool> SpriteDownloader::Download(std::string imageURL, std::string fileName)
{
    Platform::HttpRequest request;
    request.url = imageURL;
    request.timeoutSeconds = timeoutSeconds;
    request.caFile = caFile;
    ++sent;
    const Platform::HttpResponse response = co_await http->Send(std::move(request));
    if (response.status < 200 || response.status >= 300) {
        LogWarning("the download of " + fileName + " failed: " +
                   (response.error.empty() ? "HTTP " + std::to_string(response.status) : response.error));
        co_return false;
    }
    std::string why;
    std::shared_ptr<const DownloadedImage> image = Decode(Bytes(response.body), &why);
    // Decoding comes before any caching, so an error page sent with status 200 is not kept as an
    // image.
    if (!image) {
        LogWarning("the download of " + fileName + " is no image (" + why + "); nothing is cached");
        co_return false;
    }
    cachedDownloadedSprites[fileName] = image;
    // The memory copy serves this run either way.
    if (!WriteImageFile(LocalFolder() / fileName, response.body, &why))
        LogWarning("the image stays in memory only: " + why);
    co_return true;
}
