#pragma once

#include "engine/render/render_device.h"

#include <memory>
#include <set>

struct SDL_Renderer;
struct SDL_Texture;

namespace Engine {

class SdlLibraries;
class SdlTextCache;

// The one RenderDevice: an SDL_Renderer, whether it draws into a window or into an off-screen surface.
class SdlRenderDevice final : public RenderDevice
{
public:
    // Takes the renderer; it is destroyed with the device, and with it every texture it made.
    explicit SdlRenderDevice(SDL_Renderer* i_renderer, Vec2 i_canvasSize = CanvasViewport::kDefaultCanvas);
    ~SdlRenderDevice() override;

    // After a window resize: the canvas is fitted again to the new pixels.
    void RefreshOutputSize();

    Vec2 OutputSize() const override;
    std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& i_file) override;
    std::shared_ptr<Texture> CreateTexture(int i_width, int i_height,
                                           std::span<const uint8_t> i_rgba) override;
    std::optional<TextImage> RenderText(const TextRequest& i_request) override;
    void BeginFrame(std::optional<RectF> i_area) override;
    bool keepsFrames() const override { return true; }
    bool BeginBase() override;
    void EndBase() override;
    void DrawBase() override;
    // The pixel format of the surface a software renderer draws into: the base is made in it, so that
    // copying it back gives the very pixels drawing would have. Unknown (0): no base on a software renderer.
    void SetOutputFormat(uint32_t i_sdlPixelFormat) { outputFormat = i_sdlPixelFormat; }
    void Clear(Color i_color) override;
    void FillRect(const RectF& i_rect, Color i_color) override;
    void DrawQuad(const Texture& i_texture, const RectF& i_source, const Vec2 (&i_corners)[4],
                  Color i_tint) override;
    void DrawTriangles(const Texture* i_texture, std::span<const Vertex> i_vertices) override;
    void SetClip(std::optional<RectF> i_rect) override;
    void Present() override;
    std::optional<FramePixels> ReadFrame() override;
    bool CapturePng(const std::filesystem::path& i_file) override;

    SDL_Renderer* renderer() const { return sdlRenderer; }
    SdlTextCache& textCache() const { return *text; }

private:
    std::shared_ptr<SdlLibraries> libraries;
    SDL_Renderer* sdlRenderer;
    // Cleared before the renderer goes, so textures still referenced elsewhere do not free twice.
    std::shared_ptr<bool> rendererAlive;
    std::unique_ptr<SdlTextCache> text;
    Vec2 canvasSize;
    std::set<std::filesystem::path> reportedMissing;
    // The part of the output this frame may change, in whole pixels; none: all of it.
    std::optional<RectF> area;
    // An accelerated renderer's back buffer is lost at each present: frames are drawn here and copied.
    bool software = false;
    SDL_Texture* kept = nullptr;
    Vec2 keptSize;
    uint32_t outputFormat = 0;
    SDL_Texture* base = nullptr;
    Vec2 baseSize;
    SDL_Texture* targetBeforeBase = nullptr;
    std::optional<RectF> areaBeforeBase;
};

} // namespace Engine
