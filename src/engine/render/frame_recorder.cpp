#include "engine/render/frame_recorder.h"

namespace Engine {

namespace {

constexpr uint64_t kFnvOffset = 14695981039346656037ull;
constexpr uint64_t kFnvPrime = 1099511628211ull;

} // namespace

FrameRecorder::FrameRecorder(RenderDevice& i_target) : target(i_target) {}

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
}

void FrameRecorder::Mix(const void* i_bytes, size_t i_size)
{
    const auto* bytes = static_cast<const unsigned char*>(i_bytes);
    for (size_t i = 0; i < i_size; ++i)
        hash = (hash ^ bytes[i]) * kFnvPrime;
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
    const uint64_t serial = i_texture ? i_texture->serial() : 0;
    Mix(&serial, sizeof serial);
}

FrameRecorder::Command& FrameRecorder::Add(Kind i_kind)
{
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
    Add(Kind::Clear).color = i_color;
    Mix(i_color);
}

void FrameRecorder::FillRect(const RectF& i_rect, Color i_color)
{
    if (i_color.a <= 0) return;
    Command& command = Add(Kind::Fill);
    command.rect = i_rect;
    command.color = i_color;
    Mix(i_rect);
    Mix(i_color);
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
}

void FrameRecorder::DrawTriangles(const Texture* i_texture, std::span<const Vertex> i_vertices)
{
    if (i_vertices.size() < 3) return;
    Command& command = Add(Kind::Triangles);
    if (i_texture) command.keep = i_texture->weak_from_this().lock();
    command.texture = i_texture;
    command.firstVertex = vertices.size();
    command.vertexCount = i_vertices.size();
    vertices.insert(vertices.end(), i_vertices.begin(), i_vertices.end());
    MixTexture(i_texture);
    for (const Vertex& vertex : i_vertices) {
        Mix(vertex.position);
        Mix(vertex.color);
        Mix(vertex.uv);
    }
}

void FrameRecorder::SetClip(std::optional<RectF> i_rect)
{
    if (!i_rect) {
        Add(Kind::NoClip);
        return;
    }
    Add(Kind::Clip).rect = *i_rect;
    Mix(*i_rect);
}

void FrameRecorder::Replay()
{
    for (const Command& command : commands) {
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
