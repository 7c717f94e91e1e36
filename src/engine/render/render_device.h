#pragma once

#include "engine/math.h"
#include "engine/render/canvas_viewport.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Engine {

// A picture the device can draw. Owned by the device's backend; released with the last reference.
// Its pixels never change once made, so its serial stands for its content.
class Texture : public std::enable_shared_from_this<Texture>
{
public:
    virtual ~Texture() = default;
    int width() const { return pixelWidth; }
    int height() const { return pixelHeight; }
    // Unique over the process, never reused (unlike an address).
    uint64_t serial() const { return serialNumber; }

protected:
    Texture(int i_width, int i_height)
        : pixelWidth(i_width), pixelHeight(i_height), serialNumber(nextSerial.fetch_add(1) + 1)
    {
    }

private:
    static inline std::atomic<uint64_t> nextSerial{0};
    int pixelWidth;
    int pixelHeight;
    uint64_t serialNumber;
};

// One corner of a textured triangle, in canvas coordinates; uv in 0..1 of the texture.
struct Vertex
{
    Vec2 position;
    Color color = Color::White();
    Vec2 uv;
};

enum class HorizontalAlign
{
    Left,
    Center,
    Right,
};

// A string as the device renders it: white glyphs (tinted when drawn) and its size in canvas units.
struct TextImage
{
    std::shared_ptr<Texture> texture;
    Vec2 size;
};

struct TextRequest
{
    std::filesystem::path font;
    float size = 40;                               // canvas units (the height of a line of text, roughly)
    std::string text;                              // UTF-8; '\n' breaks lines
    float wrapWidth = 0;                           // canvas units; 0 keeps every line whole
    HorizontalAlign align = HorizontalAlign::Left; // of the lines of a wrapped block
};

// The pixels of a frame, RGBA bytes row after row.
struct FramePixels
{
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Color At(int i_x, int i_y) const
    {
        if (i_x < 0 || i_y < 0 || i_x >= width || i_y >= height) return Color::Clear();
        const size_t at =
            (static_cast<size_t>(i_y) * static_cast<size_t>(width) + static_cast<size_t>(i_x)) * 4;
        return Color::FromBytes(rgba[at], rgba[at + 1], rgba[at + 2], rgba[at + 3]);
    }
};

// Everything the engine draws goes through here, in canvas coordinates (1080 x 1920 by default, y
// down); the backend letterboxes the canvas into whatever pixels it has.
class RenderDevice
{
public:
    virtual ~RenderDevice() = default;

    // The pixels drawn into and where the canvas sits in them.
    virtual Vec2 OutputSize() const = 0;
    const CanvasViewport& viewport() const { return view; }
    void SetCanvasSize(Vec2 i_size) { view.Fit(i_size, OutputSize()); }

    // A missing or unreadable file is logged and answers none.
    virtual std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& i_file) = 0;
    // Straight (not premultiplied) RGBA bytes, row after row.
    virtual std::shared_ptr<Texture> CreateTexture(int i_width, int i_height,
                                                   std::span<const uint8_t> i_rgba) = 0;
    // None when the font is missing (logged once per font) or the text is empty.
    virtual std::optional<TextImage> RenderText(const TextRequest& i_request) = 0;

    // A frame's drawing starts: until Present it changes only the output pixels inside i_area (none: all of
    // them; Clear included). The pixels outside keep the frame before, on a device that keepsFrames().
    virtual void BeginFrame(std::optional<RectF> i_area) { (void)i_area; }
    virtual bool keepsFrames() const { return false; }
    // The base: a picture of the output kept aside, for the first drawings of a frame while they stay the
    // same. Between BeginBase (false: no base on this device) and EndBase drawing goes into it, whole;
    // DrawBase copies it over the output as it is (inside the frame's area).
    virtual bool BeginBase() { return false; }
    virtual void EndBase() {}
    virtual void DrawBase() {}

    virtual void Clear(Color i_color) = 0;
    virtual void FillRect(const RectF& i_rect, Color i_color) = 0;
    // The source rect is in texture pixels (empty: the whole texture); corners are top-left, top-right,
    // bottom-right, bottom-left.
    virtual void DrawQuad(const Texture& i_texture, const RectF& i_source, const Vec2 (&i_corners)[4],
                          Color i_tint) = 0;
    // Triangles, three vertices each; no texture fills them with the vertex colours.
    virtual void DrawTriangles(const Texture* i_texture, std::span<const Vertex> i_vertices) = 0;
    // Drawing stays inside the rect until cleared (none).
    virtual void SetClip(std::optional<RectF> i_rect) = 0;
    virtual void Present() = 0;
    // What is drawn so far in this frame, at output resolution (opaque); none (logged) when unreadable.
    virtual std::optional<FramePixels> ReadFrame() = 0;
    // The same, written as a PNG file; false (logged) when it cannot be written.
    virtual bool CapturePng(const std::filesystem::path& i_file) = 0;

    // Draw calls since the device was made: how much work a screen costs.
    int64_t drawCalls() const { return drawCallCount; }

protected:
    CanvasViewport view;
    int64_t drawCallCount = 0;
};

} // namespace Engine
