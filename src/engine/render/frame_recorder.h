#pragma once

#include "engine/render/render_device.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

// A frame's drawing written down instead of done. Its fingerprint covers every command, texture and the
// viewport, so two frames with the same fingerprint draw the same picture; the screen then plays the
// commands on the real device only when the picture changed, and where it changed. Textures, text and
// reads go straight through.
class FrameRecorder final : public RenderDevice
{
public:
    explicit FrameRecorder(RenderDevice& i_target);

    // Forgets the commands of the frame before and takes the target's viewport.
    void Begin();
    uint64_t fingerprint() const { return hash; }
    size_t commandCount() const { return commands.size(); }
    // Draws what was recorded on the target, in order (inside i_area only: the commands that reach it);
    // the commands are kept until the next Begin.
    void Replay(std::optional<RectF> i_area = std::nullopt);
    // This frame is the one on screen now.
    void MarkShown();
    // Where this frame differs from the one shown, in output pixels (a few rects, maybe none); none when it
    // should be drawn whole: nothing shown yet, another viewport, commands reordered, most of it changed.
    std::optional<std::vector<RectF>> ChangedAreas() const;
    // The next frames are drawn from their first command until a prefix holds again.
    void DropBase();
    // Commands the last replay took from the base instead of drawing them.
    size_t baseLength() const { return baseUsable ? baseKeys.size() : 0; }

    Vec2 OutputSize() const override { return target.OutputSize(); }
    std::shared_ptr<Texture> LoadTexture(const std::filesystem::path& i_file) override;
    std::shared_ptr<Texture> CreateTexture(int i_width, int i_height,
                                           std::span<const uint8_t> i_rgba) override;
    std::optional<TextImage> RenderText(const TextRequest& i_request) override;
    void Clear(Color i_color) override;
    void FillRect(const RectF& i_rect, Color i_color) override;
    void DrawQuad(const Texture& i_texture, const RectF& i_source, const Vec2 (&i_corners)[4],
                  Color i_tint) override;
    void DrawTriangles(const Texture* i_texture, std::span<const Vertex> i_vertices) override;
    void SetClip(std::optional<RectF> i_rect) override;
    // The screen presents the target itself.
    void Present() override {}
    std::optional<FramePixels> ReadFrame() override { return target.ReadFrame(); }
    bool CapturePng(const std::filesystem::path& i_file) override { return target.CapturePng(i_file); }

private:
    enum class Kind : uint8_t
    {
        Clear,
        Fill,
        Quad,
        Triangles,
        Clip,
        NoClip,
    };
    static bool Draws(Kind i_kind) { return i_kind != Kind::Clip && i_kind != Kind::NoClip; }
    struct Command
    {
        Kind kind;
        // Drawing commands: what they draw, under which clip, and the output pixels they can touch.
        uint64_t identity = 0;
        RectF bounds;
        Color color;
        RectF rect;
        Vec2 corners[4];
        // Held so that a texture dropped later in the frame (a label's old text) is still there to replay.
        std::shared_ptr<const Texture> keep;
        const Texture* texture = nullptr;
        size_t firstVertex = 0;
        size_t vertexCount = 0;
    };

    void Mix(const void* i_bytes, size_t i_size);
    void Mix(float i_value) { Mix(&i_value, sizeof i_value); }
    void Mix(Color i_color);
    void Mix(const RectF& i_rect);
    void Mix(Vec2 i_point);
    void MixTexture(const Texture* i_texture);
    Command& Add(Kind i_kind);
    // Seals a drawing command: its identity (with the clip in force) and its bounds (in the clip).
    void Drawn(Command& i_command, RectF i_outputBounds);
    RectF ToOutput(const RectF& i_canvas) const;
    void ReplayRange(size_t i_from, size_t i_to, std::optional<RectF> i_area);
    static constexpr size_t kShortestBase = 2;
    static constexpr int kSettleFrames = 4;

    struct Shown
    {
        uint64_t identity;
        RectF bounds;
    };

    RenderDevice& target;
    std::vector<Command> commands;
    std::vector<Vertex> vertices;
    uint64_t hash = 0;
    uint64_t commandHash = 0;
    uint64_t viewHash = 0;
    RectF clipNow;
    std::vector<Shown> shown;
    uint64_t shownView = 0;
    bool anyShown = false;

    // The base: the first baseLength commands drawn once, kept on the device and copied back while this
    // frame starts with the same ones (baseKeys). It follows the prefix the last frames had in common.
    void SettleBase();
    std::vector<uint64_t> KeysNow() const;
    std::vector<uint64_t> lastKeys;
    std::vector<uint64_t> baseKeys;
    uint64_t baseView = 0;
    size_t commonRun = 0;
    int commonFrames = 0;
    bool baseSettled = false;
    bool baseUsable = false;
};

} // namespace Engine
