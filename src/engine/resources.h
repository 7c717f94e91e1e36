#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {

class Runtime;

// A text resource: the file's bytes as read, named as it was asked for.
struct TextAsset
{
    std::string name;
    std::string text;
};

// An asynchronous load: done and its progress (0 until done, then 1); asset stays empty when absent.
struct ResourceRequest
{
    bool isDone = false;
    float progress = 0;
    std::shared_ptr<TextAsset> asset;
};

// Finds resources by name (a relative path without extension) under the runtime's resource roots.
class ResourceLoader
{
public:
    explicit ResourceLoader(std::vector<std::filesystem::path> i_roots) : roots(std::move(i_roots)) {}

    std::shared_ptr<TextAsset> Load(const std::string& i_name) const;
    std::shared_ptr<ResourceRequest> LoadAsync(const std::string& i_name);
    // Completes the loads asked for before this frame's asynchronous-work step.
    void CompletePending();
    std::optional<std::filesystem::path> Resolve(const std::string& i_name) const;
    const std::vector<std::filesystem::path>& searchRoots() const { return roots; }

private:
    struct Pending
    {
        std::string name;
        std::shared_ptr<ResourceRequest> request;
    };
    std::vector<std::filesystem::path> roots;
    std::vector<Pending> pending;
};

class Resources
{
public:
    // None when no resource of that name exists.
    static std::shared_ptr<TextAsset> Load(const std::string& i_name);
    // Finishes at the asynchronous-work step of the next frame.
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& i_name);
    static void UnloadAsset(std::shared_ptr<TextAsset>& io_asset) { io_asset.reset(); }
};

} // namespace Engine
