/*
 * Draws canvas-space shapes, images and text through one SDL_Renderer, mapping coordinates to
 * output pixels with the fitted view. A frame runs from BeginFrame, which picks the target and the
 * area that may change, through Clear, SetClip and the draw calls to Present. An accelerated
 * renderer draws into the kept texture and Present copies it to the window; a software renderer
 * draws straight into its output. BeginBase and EndBase redirect drawing into a second texture
 * that DrawBase copies back. Clear, SetClip and DrawBase share the area, so a partial frame leaves
 * the other pixels as they were.
 */
#include "engine/sdl/sdl_render_device.h"

#include "engine/debug.h"
#include "engine/sdl/sdl_libraries.h"
#include "engine/sdl/sdl_text_cache.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <vector>

namespace Engine {

namespace {

// Owns one SDL_Texture and shares the device's alive flag, because callers may hold the texture
// longer than the device lives.
class SdlTexture final : public Texture
{
public:
    SdlTexture(SDL_Texture* i_texture, int i_width, int i_height, std::shared_ptr<bool> i_rendererAlive)
        : Texture(i_width, i_height), texture(i_texture), rendererAlive(std::move(i_rendererAlive))
    {
    }
    ~SdlTexture() override
    {
        // SDL_DestroyRenderer frees the renderer's textures itself, so once the flag is false the
        // pointer is already dead and must not be touched.
        if (*rendererAlive) SDL_DestroyTexture(texture);
    }
    SDL_Texture* texture;

private:
    std::shared_ptr<bool> rendererAlive;
};

// Out-of-range channels are clamped before scaling and rounding: 0.5 gives 127.5, which becomes
// 128, and 1.7 gives 255.
Uint8 Byte(float i_channel)
{
    return static_cast<Uint8>(std::lround(Clamp01(i_channel) * 255.0f));
}

SDL_Color ToSdl(Color i_color)
{
    return {Byte(i_color.r), Byte(i_color.g), Byte(i_color.b), Byte(i_color.a)};
}

// The cast is unchecked: a texture passed to the draw calls must be an SdlTexture, and one made by
// this device's renderer.
SDL_Texture* Native(const Texture& i_texture)
{
    return static_cast<const SdlTexture&>(i_texture).texture;
}

} // namespace

SdlRenderDevice::SdlRenderDevice(SDL_Renderer* i_renderer, Vec2 i_canvasSize)
    : libraries(SdlLibraries::Acquire()), sdlRenderer(i_renderer),
      rendererAlive(std::make_shared<bool>(true)), canvasSize(i_canvasSize)
{
    // The cache calls this for each newly rendered string and frees the surface itself afterwards,
    // so the surface is only read here. Capturing this works because the device owns the cache.
    text = std::make_unique<SdlTextCache>([this](SDL_Surface* i_surface) -> std::shared_ptr<Texture> {
        SDL_Texture* made = SDL_CreateTextureFromSurface(sdlRenderer, i_surface);
        if (!made) return nullptr;
        SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
        return std::make_shared<SdlTexture>(made, i_surface->w, i_surface->h, rendererAlive);
    });
    SDL_SetRenderDrawBlendMode(sdlRenderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    // Decides whether BeginFrame needs the kept texture and which pixel format BeginBase uses.
    software = SDL_GetRendererInfo(sdlRenderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // A renderer without a window leaves the format at 0, and SetOutputFormat has to supply it
    // before a software base can be made.
    if (SDL_Window* window = SDL_RenderGetWindow(sdlRenderer)) outputFormat = SDL_GetWindowPixelFormat(window);
    // Must come after the text cache is made, since a changed size clears that cache.
    RefreshOutputSize();
}

// The order matters: the text cache, the kept frame and the base go while the renderer still
// exists, then the flag drops, then the renderer takes the remaining textures with it.
SdlRenderDevice::~SdlRenderDevice()
{
    text.reset();
    if (kept) SDL_DestroyTexture(kept);
    if (base) SDL_DestroyTexture(base);
    *rendererAlive = false;
    if (sdlRenderer) SDL_DestroyRenderer(sdlRenderer);
}

void SdlRenderDevice::RefreshOutputSize()
{
    // Copied before Fit overwrites it, so the text cache is emptied only when the pixel size
    // really changed.
    const Vec2 before(view.outputSize);
    view.Fit(canvasSize, OutputSize());
    // Glyphs were rendered for the old pixel size.
    if (!(before == view.outputSize)) text->Clear();
}

Vec2 SdlRenderDevice::OutputSize() const
{
    int w = 0, h = 0;
    // With the kept frame as the target SDL would answer the texture's size, not the window's.
    SDL_Texture* target = SDL_GetRenderTarget(sdlRenderer);
    // The target is switched away just for the query and put back, so a call in the middle of a
    // frame does not redirect later drawing.
    if (target) SDL_SetRenderTarget(sdlRenderer, nullptr);
    SDL_GetRendererOutputSize(sdlRenderer, &w, &h);
    if (target) SDL_SetRenderTarget(sdlRenderer, target);
    return {static_cast<float>(w), static_cast<float>(h)};
}

// Each call decodes the file again and gives a new texture; nothing is shared between calls.
// Failure gives null.
std::shared_ptr<Texture> SdlRenderDevice::LoadTexture(const std::filesystem::path& i_file)
{
    SDL_Surface* surface = IMG_Load(i_file.string().c_str());
    if (!surface) {
        // The insert succeeds only the first time a path fails, so an image asked for every frame
        // is warned about once, though loading is tried again each time.
        if (reportedMissing.insert(i_file).second)
            Debug::LogWarning("Image " + i_file.string() +
                              " cannot be loaded; it is not drawn: " + IMG_GetError());
        return nullptr;
    }
    SDL_Texture* made = SDL_CreateTextureFromSurface(sdlRenderer, surface);
    // The size is read before the surface is freed; the texture object needs it afterwards.
    const int w = surface->w, h = surface->h;
    SDL_FreeSurface(surface);
    if (!made) {
        Debug::LogWarning("Image " + i_file.string() + " cannot become a texture: " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    return std::make_shared<SdlTexture>(made, w, h, rendererAlive);
}

std::shared_ptr<Texture> SdlRenderDevice::CreateTexture(int i_width, int i_height,
                                                        std::span<const uint8_t> i_rgba)
{
    // Four bytes per pixel: 2 x 2 needs at least 16, and bytes beyond that are ignored. The casts
    // come before the multiplication so that large sizes do not overflow int.
    if (i_width <= 0 || i_height <= 0 ||
        i_rgba.size() < static_cast<size_t>(i_width) * static_cast<size_t>(i_height) * 4) {
        Debug::LogWarning("CreateTexture: " + std::to_string(i_rgba.size()) + " bytes do not fill " +
                          std::to_string(i_width) + " x " + std::to_string(i_height) + " RGBA pixels");
        return nullptr;
    }
    // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory as
    // R, G, B, A, the order of the input.
    SDL_Texture* made =
        SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, i_width, i_height);
    if (!made) return nullptr;
    // The rows are taken as tightly packed, so the pitch is the width times four.
    SDL_UpdateTexture(made, nullptr, i_rgba.data(), i_width * 4);
    SDL_SetTextureBlendMode(made, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(made, SDL_ScaleModeLinear);
    return std::make_shared<SdlTexture>(made, i_width, i_height, rendererAlive);
}

std::optional<TextImage> SdlRenderDevice::RenderText(const TextRequest& i_request)
{
    // The current scale goes along so glyphs are made for the output size; RefreshOutputSize
    // empties the cache when that size changes.
    return text->Render(i_request, view.scale);
}

// Without an area the whole output may change. With one, the edges are widened to whole pixels and
// Clear, SetClip and DrawBase stay within it until Present.
void SdlRenderDevice::BeginFrame(std::optional<RectF> i_area)
{
    area.reset();
    if (i_area) {
        // Whole pixels, so that a pixel is either drawn afresh or kept.
        const float x0 = std::floor(i_area->x), y0 = std::floor(i_area->y);
        // Both edges move outwards: x 10.4 with width 5.2 ends at 15.6, so the area runs from 10
        // to 16, a width of 6.
        area = RectF{x0, y0, std::ceil(i_area->x + i_area->w) - x0, std::ceil(i_area->y + i_area->h) - y0};
    }
    // A software renderer's output surface still holds the last frame, so no copy of it has to be
    // kept.
    if (software) return;
    const Vec2 size = view.outputSize;
    // The kept texture must match the output pixel for pixel, so a resize replaces it and that
    // frame is drawn whole.
    if (!kept || !(keptSize == size)) {
        // The target returns to the default before the texture it may point to is destroyed.
        if (kept) SDL_SetRenderTarget(sdlRenderer, nullptr), SDL_DestroyTexture(kept);
        kept = SDL_CreateTexture(sdlRenderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                 static_cast<int>(size.x), static_cast<int>(size.y));
        keptSize = size;
        area.reset(); // a new texture holds nothing yet
        // Drawing then goes to the default target with no area limit, and the next frame tries to
        // make the texture again.
        if (!kept) {
            Debug::LogWarning(std::string("No texture to keep frames in; each is drawn whole: ") +
                              SDL_GetError());
            return;
        }
        // The kept frame is copied one to one, so neither blending nor filtering may alter its
        // pixels.
        SDL_SetTextureBlendMode(kept, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(kept, SDL_ScaleModeNearest);
    }
    SDL_SetRenderTarget(sdlRenderer, kept);
}

// On true, drawing goes into the base until EndBase. On false nothing was redirected for the
// caller to end, and EndBase must not be called. The base keeps its content between frames while
// the output size stays the same.
bool SdlRenderDevice::BeginBase()
{
    const Vec2 size = view.outputSize;
    if (!base || !(baseSize == size)) {
        if (base) SDL_DestroyTexture(base);
        base = nullptr;
        // An accelerated renderer uses the kept frame's format; a software one uses that of its
        // output surface.
        const uint32_t format = software ? outputFormat : static_cast<uint32_t>(SDL_PIXELFORMAT_ARGB8888);
        // The old base is already gone here, so DrawBase does nothing after this failure.
        if (format == SDL_PIXELFORMAT_UNKNOWN) return false;
        base = SDL_CreateTexture(sdlRenderer, format, SDL_TEXTUREACCESS_TARGET, static_cast<int>(size.x),
                                 static_cast<int>(size.y));
        if (!base) return false;
        baseSize = size;
        SDL_SetTextureBlendMode(base, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(base, SDL_ScaleModeNearest);
    }
    // There is one saved target and one saved area, so BeginBase calls must not be nested.
    targetBeforeBase = SDL_GetRenderTarget(sdlRenderer);
    areaBeforeBase = area;
    // The base is drawn whole even in a partial frame; otherwise Clear and SetClip would leave
    // stale pixels outside the area.
    area.reset();
    if (SDL_SetRenderTarget(sdlRenderer, base) != 0) {
        area = areaBeforeBase;
        return false;
    }
    return true;
}

// Puts back the target and the area saved by the BeginBase that returned true.
void SdlRenderDevice::EndBase()
{
    SDL_SetRenderTarget(sdlRenderer, targetBeforeBase);
    area = areaBeforeBase;
}

// Copies the base over the target, cut to the frame's area. The clip set here stays in force until
// Clear or SetClip replaces it.
void SdlRenderDevice::DrawBase()
{
    if (!base) return;
    if (area) {
        const SDL_Rect part{static_cast<int>(area->x), static_cast<int>(area->y), static_cast<int>(area->w),
                            static_cast<int>(area->h)};
        SDL_RenderSetClipRect(sdlRenderer, &part);
    } else {
        SDL_RenderSetClipRect(sdlRenderer, nullptr);
    }
    SDL_RenderCopy(sdlRenderer, base, nullptr, nullptr);
}

// Paints the letterbox bars black and the canvas in the given colour, made opaque, then leaves the
// clip at the drawable part of the canvas.
void SdlRenderDevice::Clear(Color i_color)
{
    if (area) {
        const SDL_Rect part{static_cast<int>(area->x), static_cast<int>(area->y), static_cast<int>(area->w),
                            static_cast<int>(area->h)};
        SDL_RenderSetClipRect(sdlRenderer, &part);
        SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, 255);
        // SDL_RenderClear ignores the clip and would wipe the pixels being kept, so a partial
        // frame fills a rect instead.
        SDL_RenderFillRect(sdlRenderer, &part);
    } else {
        SDL_RenderSetClipRect(sdlRenderer, nullptr);
        SDL_SetRenderDrawColor(sdlRenderer, 0, 0, 0, 255);
        SDL_RenderClear(sdlRenderer);
    }
    // This local hides the member of the same name: it is the canvas rect, while the clip set
    // above still confines the fill to the changing part.
    const RectF area = view.CanvasRectInOutput();
    const SDL_Color c = ToSdl(i_color.WithAlpha(1));
    SDL_SetRenderDrawColor(sdlRenderer, c.r, c.g, c.b, 255);
    const SDL_FRect rect{area.x, area.y, area.w, area.h};
    SDL_RenderFillRectF(sdlRenderer, &rect);
    // Reads the member area again, so drawing starts clipped to the canvas and to the frame's
    // area.
    SetClip(std::nullopt);
}

void SdlRenderDevice::FillRect(const RectF& i_rect, Color i_color)
{
    // A fully transparent fill changes nothing and is not counted as a draw call.
    if (i_color.a <= 0) return;
    const SDL_Color c = ToSdl(i_color);
    SDL_SetRenderDrawColor(sdlRenderer, c.r, c.g, c.b, c.a);
    const Vec2 at = view.CanvasToOutput({i_rect.x, i_rect.y});
    const SDL_FRect rect{at.x, at.y, i_rect.w * view.scale, i_rect.h * view.scale};
    SDL_RenderFillRectF(sdlRenderer, &rect);
    ++drawCallCount;
}

// Corners run top left, top right, bottom right, bottom left of the source image. Upright quads
// become a rect copy; rotated, skewed or mirrored ones become two triangles.
void SdlRenderDevice::DrawQuad(const Texture& i_texture, const RectF& i_source, const Vec2 (&i_corners)[4],
                               Color i_tint)
{
    if (i_tint.a <= 0) return;
    SDL_Texture* texture = Native(i_texture);
    const SDL_Color tint = ToSdl(i_tint);
    // A source without width or height stands for the whole texture.
    const RectF source = i_source.w > 0 && i_source.h > 0 ? i_source
                                                          : RectF{0, 0, static_cast<float>(i_texture.width()),
                                                                  static_cast<float>(i_texture.height())};
    Vec2 out[4];
    for (int i = 0; i < 4; ++i)
        out[i] = view.CanvasToOutput(i_corners[i]);
    // The last two comparisons reject mirrored and collapsed quads, which a rect with positive
    // width and height cannot express.
    const bool axisAligned = out[0].y == out[1].y && out[3].y == out[2].y && out[0].x == out[3].x &&
                             out[1].x == out[2].x && out[1].x > out[0].x && out[3].y > out[0].y;
    if (axisAligned) {
        SDL_SetTextureColorMod(texture, tint.r, tint.g, tint.b);
        SDL_SetTextureAlphaMod(texture, tint.a);
        // The rect copy takes whole source pixels, dropping fractions; the triangle path keeps
        // them in its texture coordinates.
        const SDL_Rect src{static_cast<int>(source.x), static_cast<int>(source.y), static_cast<int>(source.w),
                           static_cast<int>(source.h)};
        // The renderer cuts a rect's position and size to whole pixels separately, which opened hairline
        // gaps between the pieces of a sliced panel at fractional scales: snap both edges the same way.
        const float x0 = std::floor(out[0].x), y0 = std::floor(out[0].y);
        // Neighbours sharing the edge 10.6 both snap it to 10: a piece from 4.2 to 10.6 covers 4
        // to 10, and the next starts at 10.
        const SDL_FRect dst{x0, y0, std::floor(out[1].x) - x0, std::floor(out[3].y) - y0};
        SDL_RenderCopyF(sdlRenderer, texture, &src, &dst);
    } else {
        // Here the vertices carry the tint, so modulation left by an earlier rect copy is set back
        // to neutral.
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
        const float tw = static_cast<float>(i_texture.width()), th = static_cast<float>(i_texture.height());
        // SDL_RenderGeometry wants coordinates as fractions of the texture: a source at x 16, 32
        // wide, in a 64-pixel texture spans 0.25 to 0.75.
        const float u0 = source.x / tw, v0 = source.y / th, u1 = (source.x + source.w) / tw,
                    v1 = (source.y + source.h) / th;
        const SDL_FPoint uv[4] = {{u0, v0}, {u1, v0}, {u1, v1}, {u0, v1}};
        SDL_Vertex vertices[6];
        // Two triangles sharing the diagonal from corner 0 to corner 2.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            vertices[i] = SDL_Vertex{{out[order[i]].x, out[order[i]].y}, tint, uv[order[i]]};
        SDL_RenderGeometry(sdlRenderer, texture, vertices, 6, nullptr, 0);
    }
    ++drawCallCount;
}

// Each three vertices in a row form one triangle, and the whole batch counts as one draw call. A
// null texture draws in the vertex colours alone.
void SdlRenderDevice::DrawTriangles(const Texture* i_texture, std::span<const Vertex> i_vertices)
{
    if (i_vertices.size() < 3) return;
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(i_vertices.size() - i_vertices.size() % 3);
    // One or two vertices left over at the end are dropped: of 8, the first 6 are drawn.
    for (size_t i = 0; i + 2 < i_vertices.size(); i += 3)
        for (size_t k = i; k < i + 3; ++k) {
            const Vec2 at = view.CanvasToOutput(i_vertices[k].position);
            vertices.push_back(SDL_Vertex{
                {at.x, at.y}, ToSdl(i_vertices[k].color), {i_vertices[k].uv.x, i_vertices[k].uv.y}});
        }
    SDL_Texture* texture = i_texture ? Native(*i_texture) : nullptr;
    if (texture) {
        SDL_SetTextureColorMod(texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(texture, 255);
    }
    SDL_RenderGeometry(sdlRenderer, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
    ++drawCallCount;
}

// The clip is the overlap of the canvas, the given rect and the frame's area; with no rect it is
// the other two. It replaces the previous clip and does not narrow it.
void SdlRenderDevice::SetClip(std::optional<RectF> i_rect)
{
    // Nothing draws on the letterbox bars, clipped or not.
    const RectF canvas = view.CanvasRectInOutput();
    float x0 = canvas.x, y0 = canvas.y, x1 = canvas.x + canvas.w, y1 = canvas.y + canvas.h;
    if (i_rect) {
        const Vec2 a = view.CanvasToOutput({i_rect->x, i_rect->y});
        const Vec2 b = view.CanvasToOutput({i_rect->x + i_rect->w, i_rect->y + i_rect->h});
        x0 = std::max(x0, a.x), y0 = std::max(y0, a.y), x1 = std::min(x1, b.x), y1 = std::min(y1, b.y);
    }
    // Rounding outwards keeps pixels that the rect covers only in part.
    int left = static_cast<int>(std::floor(x0)), top = static_cast<int>(std::floor(y0));
    int right = static_cast<int>(std::ceil(x1)), bottom = static_cast<int>(std::ceil(y1));
    if (area) {
        left = std::max(left, static_cast<int>(area->x)), top = std::max(top, static_cast<int>(area->y));
        right = std::min(right, static_cast<int>(area->x + area->w));
        bottom = std::min(bottom, static_cast<int>(area->y + area->h));
    }
    // Rects that do not overlap would give a negative size: left 50 and right 30 become width 0.
    const SDL_Rect clip{left, top, std::max(0, right - left), std::max(0, bottom - top)};
    SDL_RenderSetClipRect(sdlRenderer, &clip);
}

// Ends the frame. The area limit goes first, so it cannot leak into a frame that sets none.
void SdlRenderDevice::Present()
{
    area.reset();
    // False for a software renderer or when the kept texture could not be made; the frame then
    // already lies in the output.
    if (kept && SDL_GetRenderTarget(sdlRenderer) == kept) {
        SDL_SetRenderTarget(sdlRenderer, nullptr);
        SDL_RenderSetClipRect(sdlRenderer, nullptr);
        SDL_RenderCopy(sdlRenderer, kept, nullptr, nullptr);
        SDL_RenderPresent(sdlRenderer);
        // Reads and the next frame's drawing go to the kept frame again.
        SDL_SetRenderTarget(sdlRenderer, kept);
        return;
    }
    SDL_RenderPresent(sdlRenderer);
}

// Returns tightly packed RGBA rows, or none when the output has no pixels or SDL cannot read them.
std::optional<FramePixels> SdlRenderDevice::ReadFrame()
{
    // The pixels read are the target's: the kept frame, when it is drawn into.
    const Vec2 size = kept && SDL_GetRenderTarget(sdlRenderer) == kept ? keptSize : OutputSize();
    FramePixels frame{static_cast<int>(size.x), static_cast<int>(size.y), {}};
    frame.rgba.resize(static_cast<size_t>(frame.width) * static_cast<size_t>(frame.height) * 4);
    if (frame.rgba.empty() || SDL_RenderReadPixels(sdlRenderer, nullptr, SDL_PIXELFORMAT_ABGR8888,
                                                   frame.rgba.data(), frame.width * 4) != 0) {
        Debug::LogError(std::string("Cannot read the frame back: ") + SDL_GetError());
        return std::nullopt;
    }
    // Some drivers read back an undefined alpha; a frame is what the player sees, so it is opaque.
    for (size_t i = 3; i < frame.rgba.size(); i += 4)
        frame.rgba[i] = 255;
    return frame;
}

// Saves what ReadFrame returns, creating the parent folders first; true only when the PNG was
// written.
bool SdlRenderDevice::CapturePng(const std::filesystem::path& i_file)
{
    std::optional<FramePixels> frame = ReadFrame();
    if (!frame) return false;
    // The surface borrows the frame's pixels without copying them, so the frame must stay in place
    // until the surface is freed.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(frame->rgba.data(), frame->width, frame->height,
                                                              32, frame->width * 4, SDL_PIXELFORMAT_ABGR8888);
    if (!surface) {
        Debug::LogError("Capture " + i_file.string() + ": no surface: " + SDL_GetError());
        return false;
    }
    std::error_code error;
    // A failure to create the folder is not reported here; it shows up as the failed save below.
    if (i_file.has_parent_path()) std::filesystem::create_directories(i_file.parent_path(), error);
    const bool written = IMG_SavePNG(surface, i_file.string().c_str()) == 0;
    if (!written) Debug::LogError("Capture " + i_file.string() + " cannot be written: " + IMG_GetError());
    SDL_FreeSurface(surface);
    return written;
}

} // namespace Engine
