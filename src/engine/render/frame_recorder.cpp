/*
 * Records a frame's draw calls as commands, each with a hash of its content, and plays them back
 * on the target device later. Begin comes first in a frame, because it takes the viewport that
 * bounds are worked out in. A recorded call opens its command with Add and feeds its values
 * through Mix into the command's hash and the frame's together; fills, quads and triangles then
 * end in Drawn. ChangedAreas compares those hashes with the list MarkShown left, so ask it before
 * MarkShown replaces that list. Replay may copy a saved picture for the leading commands and draw
 * only the rest.
 */
#include "engine/render/frame_recorder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace Engine {

namespace {

// The 64-bit FNV offset basis and prime. Mix keeps FNV-1a's order of xor, then multiply, but takes
// eight bytes a step.
constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;
// Beyond its corners a drawing may touch this many pixels (filtering, rounding of the rect).
constexpr float kBleed = 2;
// Changed areas closer than this are drawn as one.
constexpr float kNear = 16;
// A frame changed over more than this share of the output is drawn whole.
constexpr float kMostOfIt = 0.6f;

// Rects that do not meet give a width or height of zero, not a negative one: spans 0..10 and
// 15..20 give x0 = 15 and max(0, 10 - 15) = 0. Empty then reports them as having no overlap.
RectF Intersection(const RectF& a, const RectF& b)
{
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

RectF Union(const RectF& a, const RectF& b)
{
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Empty(const RectF& a)
{
    return a.w <= 0 || a.h <= 0;
}

bool Near(const RectF& a, const RectF& b)
{
    return a.x - kNear <= b.x + b.w && b.x - kNear <= a.x + a.w && a.y - kNear <= b.y + b.h &&
           b.y - kNear <= a.y + a.h;
}

// Whole pixels covering the rect.
RectF Outward(const RectF& a)
{
    // The far edge is rounded by itself, not the width: x = 1.5 with w = 2 covers pixels 1 to 4,
    // so the width becomes 3, where rounding w alone would lose a column.
    const float x0 = std::floor(a.x), y0 = std::floor(a.y);
    return {x0, y0, std::ceil(a.x + a.w) - x0, std::ceil(a.y + a.h) - y0};
}

// Needs at least one point, since the first one seeds the box; the callers pass four corners or
// three and more vertices.
RectF Around(const Vec2* i_points, size_t i_count)
{
    float x0 = i_points[0].x, y0 = i_points[0].y, x1 = x0, y1 = y0;
    for (size_t i = 1; i < i_count; ++i) {
        x0 = std::min(x0, i_points[i].x), y0 = std::min(y0, i_points[i].y);
        x1 = std::max(x1, i_points[i].x), y1 = std::max(y1, i_points[i].y);
    }
    return {x0 - kBleed, y0 - kBleed, x1 - x0 + 2 * kBleed, y1 - y0 + 2 * kBleed};
}

} // namespace

FrameRecorder::FrameRecorder(RenderDevice& i_target) : target(i_target) {}

// Starts a frame's recording. What was shown and what the base holds stay, since the new frame is
// compared with both.
void FrameRecorder::Begin()
{
    commands.clear();
    vertices.clear();
    view = target.viewport();
    hash = kFnvOffset;
    Mix(view.outputSize);
    Mix(view.canvasSize);
    Mix(view.offset);
    Mix(view.scale);
    // Taken before the first command, so it stands for the viewport alone. ChangedAreas and
    // SettleBase use it to reject bounds and pictures made under another one.
    viewHash = hash;
    clipNow = Outward(view.CanvasRectInOutput());
    baseSettled = false;
}

// The scale is the same on both axes, so mapping one corner is enough. A 1080 x 1920 canvas in a
// 1080 x 2120 output has scale 1 and offset (0, 100), and the rect (10, 20, 30, 40) lands at (10,
// 120, 30, 40).
RectF FrameRecorder::ToOutput(const RectF& i_canvas) const
{
    const Vec2 a = view.CanvasToOutput({i_canvas.x, i_canvas.y});
    return {a.x, a.y, i_canvas.w * view.scale, i_canvas.h * view.scale};
}

void FrameRecorder::Drawn(Command& i_command, RectF i_outputBounds)
{
    // The clip goes into the identity because the same drawing under another clip changes other
    // pixels and must not match in ChangedAreas. It is taken in output pixels, as clipNow holds
    // it.
    const float clip[4] = {clipNow.x, clipNow.y, clipNow.w, clipNow.h};
    const uint64_t frameHash = hash;
    Mix(clip, sizeof clip);
    hash = frameHash; // the clip is in the frame's fingerprint already, through its own command
    i_command.identity = commandHash;
    i_command.bounds = Intersection(Outward(i_outputBounds), clipNow);
}

void FrameRecorder::Mix(const void* i_bytes, size_t i_size)
{
    // Eight bytes a step: every frame hashes thousands of vertices. Each step is a bijection of the hash
    // for a given word, so two frames that differ in one value never share a fingerprint.
    const auto* bytes = static_cast<const unsigned char*>(i_bytes);
    const auto step = [this](uint64_t i_word) {
        hash = (hash ^ i_word) * kFnvPrime;
        // Multiplying carries bits upwards only; folding the high half down lets them reach the
        // low bits again.
        hash ^= hash >> 32;
        commandHash = (commandHash ^ i_word) * kFnvPrime;
        commandHash ^= commandHash >> 32;
    };
    size_t i = 0;
    for (; i + sizeof(uint64_t) <= i_size; i += sizeof(uint64_t)) {
        uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        step(word);
    }
    // One to seven bytes are left. They are padded with zeros and their count goes into the top
    // byte, so that a short tail and a longer one ending in zeros hash differently. A single float
    // takes this path with a count of 4.
    if (i < i_size) {
        uint64_t word = 0;
        std::memcpy(&word, bytes + i, i_size - i);
        step(word ^ (static_cast<uint64_t>(i_size - i) << 56));
    }
}

void FrameRecorder::Mix(Color i_color)
{
    const float channels[4] = {i_color.r, i_color.g, i_color.b, i_color.a};
    Mix(channels, sizeof channels);
}

void FrameRecorder::Mix(const RectF& i_rect)
{
    const float values[4] = {i_rect.x, i_rect.y, i_rect.w, i_rect.h};
    Mix(values, sizeof values);
}

void FrameRecorder::Mix(Vec2 i_point)
{
    const float values[2] = {i_point.x, i_point.y};
    Mix(values, sizeof values);
}

void FrameRecorder::MixTexture(const Texture* i_texture)
{
    // Serials start at 1, so 0 is free to stand for no texture.
    const uint64_t serial = i_texture ? i_texture->serial() : 0;
    Mix(&serial, sizeof serial);
}

// Restarts the command's hash, so that an identity does not depend on the commands before it,
// while the frame's hash runs on. The reference returned lasts only until the next Add, which may
// move the commands.
FrameRecorder::Command& FrameRecorder::Add(Kind i_kind)
{
    commandHash = kFnvOffset;
    Mix(&i_kind, sizeof i_kind);
    Command& command = commands.emplace_back();
    command.kind = i_kind;
    return command;
}

std::shared_ptr<Texture> FrameRecorder::LoadTexture(const std::filesystem::path& i_file)
{
    return target.LoadTexture(i_file);
}

std::shared_ptr<Texture> FrameRecorder::CreateTexture(int i_width, int i_height,
                                                      std::span<const uint8_t> i_rgba)
{
    return target.CreateTexture(i_width, i_height, i_rgba);
}

std::optional<TextImage> FrameRecorder::RenderText(const TextRequest& i_request)
{
    return target.RenderText(i_request);
}

void FrameRecorder::Clear(Color i_color)
{
    Command& command = Add(Kind::Clear);
    command.color = i_color;
    Mix(i_color);
    clipNow = Outward(view.CanvasRectInOutput());
    command.identity = commandHash;
    // The letterbox bars count as well, so the bounds are the whole output and not just the
    // canvas.
    command.bounds = {0, 0, view.outputSize.x, view.outputSize.y};
}

void FrameRecorder::FillRect(const RectF& i_rect, Color i_color)
{
    // An invisible fill is not recorded at all, so adding or removing one leaves the fingerprint
    // as it was.
    if (i_color.a <= 0) return;
    Command& command = Add(Kind::Fill);
    command.rect = i_rect;
    command.color = i_color;
    Mix(i_rect);
    Mix(i_color);
    const RectF out = ToOutput(i_rect);
    // One pixel more on each side, for edges that fall between pixels; Drawn then rounds outwards
    // and cuts to the clip.
    Drawn(command, {out.x - 1, out.y - 1, out.w + 2, out.h + 2});
}

void FrameRecorder::DrawQuad(const Texture& i_texture, const RectF& i_source, const Vec2 (&i_corners)[4],
                             Color i_tint)
{
    if (i_tint.a <= 0) return;
    Command& command = Add(Kind::Quad);
    command.keep = i_texture.weak_from_this().lock();
    command.texture = &i_texture;
    command.rect = i_source;
    command.color = i_tint;
    for (int i = 0; i < 4; ++i)
        command.corners[i] = i_corners[i];
    MixTexture(&i_texture);
    Mix(i_source);
    Mix(i_tint);
    Mix(i_corners, sizeof i_corners);
    Vec2 out[4];
    // The corners need not form an upright rect, so each is mapped and Around takes the box that
    // holds them.
    for (int i = 0; i < 4; ++i)
        out[i] = view.CanvasToOutput(i_corners[i]);
    Drawn(command, Around(out, 4));
}

void FrameRecorder::DrawTriangles(const Texture* i_texture, std::span<const Vertex> i_vertices)
{
    if (i_vertices.size() < 3) return;
    Command& command = Add(Kind::Triangles);
    if (i_texture) command.keep = i_texture->weak_from_this().lock();
    command.texture = i_texture;
    // An index and not a pointer: the vertices of the whole frame share one array, which moves
    // when it grows.
    command.firstVertex = vertices.size();
    command.vertexCount = i_vertices.size();
    vertices.insert(vertices.end(), i_vertices.begin(), i_vertices.end());
    MixTexture(i_texture);
    std::vector<Vec2> out;
    out.reserve(i_vertices.size());
    for (const Vertex& vertex : i_vertices) {
        Mix(vertex.position);
        Mix(vertex.color);
        Mix(vertex.uv);
        out.push_back(view.CanvasToOutput(vertex.position));
    }
    Drawn(command, Around(out.data(), out.size()));
}

// Records the rect in canvas units for the replay, and keeps it in clipNow as output pixels, cut
// to the canvas, for the bounds and identities of the drawings that follow.
void FrameRecorder::SetClip(std::optional<RectF> i_rect)
{
    const RectF canvas = Outward(view.CanvasRectInOutput());
    if (!i_rect) {
        Add(Kind::NoClip).identity = commandHash;
        clipNow = canvas;
        return;
    }
    Command& command = Add(Kind::Clip);
    command.rect = *i_rect;
    Mix(*i_rect);
    command.identity = commandHash;
    clipNow = Intersection(canvas, Outward(ToOutput(*i_rect)));
}

// Copies identities and bounds only, since Begin clears the commands themselves. Clip commands are
// left out: their effect is already in the identities of the drawings under them.
void FrameRecorder::MarkShown()
{
    shown.clear();
    for (const Command& command : commands)
        if (Draws(command.kind)) shown.push_back(Shown{command.identity, command.bounds});
    shownView = viewHash;
    anyShown = true;
}

std::optional<std::vector<RectF>> FrameRecorder::ChangedAreas() const
{
    if (!anyShown || shownView != viewHash) return std::nullopt;
    // Each drawing is matched with the first unmatched equal one of the frame shown. Outside the unmatched
    // ones' bounds every pixel is drawn by the same drawings as before, so it stays right as long as the
    // matched ones keep their order.
    std::unordered_map<uint64_t, std::vector<size_t>> before;
    // Filled from the back, so that pop_back below hands out the earliest one first. With A, B, A
    // shown, the list for A is {2, 0}: the first A now takes 0 and the second takes 2.
    for (size_t i = shown.size(); i-- > 0;)
        before[shown[i].identity].push_back(i);
    std::vector<bool> matched(shown.size(), false);
    std::vector<RectF> changed;
    size_t lastMatch = 0;
    bool anyMatch = false;
    for (const Command& command : commands) {
        if (!Draws(command.kind)) continue;
        auto found = before.find(command.identity);
        if (found == before.end() || found->second.empty()) {
            if (!Empty(command.bounds)) changed.push_back(command.bounds);
            continue;
        }
        const size_t at = found->second.back();
        found->second.pop_back();
        // Matched drawings have changed places. If A, B was shown and B, A comes now, B takes 1
        // and A then takes 0, which is lower; where they overlap the picture may differ although
        // both matched.
        if (anyMatch && at < lastMatch) return std::nullopt;
        lastMatch = at;
        anyMatch = true;
        matched[at] = true;
    }
    // Drawings that are gone leave their pixels behind, so their old bounds must be redrawn too. A
    // label with new text adds both its new bounds and its old ones.
    for (size_t i = 0; i < shown.size(); ++i)
        if (!matched[i] && !Empty(shown[i].bounds)) changed.push_back(shown[i].bounds);

    // A few rects: near ones are merged until none is near another.
    for (bool merged = true; merged;) {
        // The search starts over after each merge, because the larger rect may now be near one
        // that was passed before. Each merge removes a rect, so the loop ends.
        merged = false;
        for (size_t i = 0; i < changed.size() && !merged; ++i)
            for (size_t k = i + 1; k < changed.size(); ++k)
                if (Near(changed[i], changed[k])) {
                    changed[i] = Union(changed[i], changed[k]);
                    changed.erase(changed.begin() + static_cast<std::ptrdiff_t>(k));
                    merged = true;
                    break;
                }
    }
    float area = 0;
    for (const RectF& rect : changed)
        area += rect.w * rect.h;
    // Rects still apart after merging do not overlap, so the sum counts no pixel twice. On a 1080
    // x 1920 output the limit is about 1,244,160 pixels.
    if (area > kMostOfIt * view.outputSize.x * view.outputSize.y) return std::nullopt;
    return changed;
}

// With lastKeys empty the next frame has no prefix in common with it, so the count of steady
// frames starts only with the frame after that.
void FrameRecorder::DropBase()
{
    baseKeys.clear();
    lastKeys.clear();
    baseUsable = false;
    commonFrames = 0;
}

std::vector<uint64_t> FrameRecorder::KeysNow() const
{
    std::vector<uint64_t> keys;
    keys.reserve(commands.size());
    for (const Command& command : commands)
        keys.push_back(command.identity);
    return keys;
}

// Decides once per recorded frame, at its first replay, whether the base fits this frame and
// whether to draw a new one. It compares the command identities with those of the base and those
// of the last frame replayed.
void FrameRecorder::SettleBase()
{
    baseSettled = true;
    std::vector<uint64_t> keys = KeysNow();
    // The size is checked before std::equal, which reads as many keys as the base has.
    baseUsable = !baseKeys.empty() && baseView == viewHash && keys.size() >= baseKeys.size() &&
                 std::equal(baseKeys.begin(), baseKeys.end(), keys.begin());
    const size_t common =
        static_cast<size_t>(std::mismatch(keys.begin(), keys.end(), lastKeys.begin(), lastKeys.end()).first -
                            keys.begin());
    const bool sameView = baseView == viewHash;
    lastKeys = keys;
    if (common < kShortestBase) {
        commonFrames = 0;
        return;
    }
    // The shortest prefix of the run counts: common lengths of 10, 12, 8 and 9 give a base of 8
    // commands, which all these frames share.
    commonRun = commonFrames == 0 ? common : std::min(commonRun, common);
    ++commonFrames;
    // A prefix that held for a few frames is worth drawing once more, into the base; one that keeps
    // changing is not.
    if (commonFrames < kSettleFrames || (baseUsable && sameView && commonRun <= baseKeys.size())) return;
    commonFrames = 0;
    // The old base is given up before the device is asked for a new one, so a refusal leaves none
    // in use and the commands are drawn in full.
    baseKeys.clear();
    baseUsable = false;
    if (!target.BeginBase()) return;
    // Drawn without an area, since later frames may copy any part of it.
    ReplayRange(0, commonRun, std::nullopt);
    target.EndBase();
    baseKeys.assign(keys.begin(), keys.begin() + static_cast<std::ptrdiff_t>(commonRun));
    baseView = viewHash;
    baseUsable = true;
}

void FrameRecorder::Replay(std::optional<RectF> i_area)
{
    if (!baseSettled) SettleBase();
    if (!baseUsable) {
        ReplayRange(0, commands.size(), i_area);
        return;
    }
    target.DrawBase();
    // The clip in force where the base ends.
    std::optional<RectF> clip;
    // The clip commands inside the base are not played this time, so the last of them is looked up
    // and set by hand for the commands that follow.
    for (size_t i = baseKeys.size(); i-- > 0;)
        if (commands[i].kind == Kind::Clip || commands[i].kind == Kind::NoClip) {
            if (commands[i].kind == Kind::Clip) clip = commands[i].rect;
            break;
        }
    target.SetClip(clip);
    ReplayRange(baseKeys.size(), commands.size(), i_area);
}

void FrameRecorder::ReplayRange(size_t i_from, size_t i_to, std::optional<RectF> i_area)
{
    for (size_t i = i_from; i < i_to; ++i) {
        const Command& command = commands[i];
        // Only drawings are skipped. Clip commands are played even when nothing near them is
        // drawn, because later drawings depend on them.
        if (i_area && Draws(command.kind) && Empty(Intersection(command.bounds, *i_area))) continue;
        switch (command.kind) {
        case Kind::Clear:
            target.Clear(command.color);
            break;
        case Kind::Fill:
            target.FillRect(command.rect, command.color);
            break;
        case Kind::Quad:
            target.DrawQuad(*command.texture, command.rect, command.corners, command.color);
            break;
        case Kind::Triangles:
            target.DrawTriangles(command.texture, std::span<const Vertex>(vertices).subspan(
                                                      command.firstVertex, command.vertexCount));
            break;
        case Kind::Clip:
            target.SetClip(command.rect);
            break;
        case Kind::NoClip:
            target.SetClip(std::nullopt);
            break;
        }
    }
}

} // namespace Engine
