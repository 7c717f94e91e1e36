/*
 * Turns the game time elapsed since Play into a frame index and copies that frame's sprite to the
 * component that draws it. Stop leaves the current frame showing.
 */
#include "engine/sprites/sprite_animator.h"

#include "engine/sprites/sprite_renderer.h"
#include "engine/time.h"
#include "engine/ui/image.h"

#include <cmath>

namespace Engine {

void SpriteAnimator::OnEnable()
{
    if (playOnEnable) Play();
}

void SpriteAnimator::Play()
{
    playing = !frames.empty();
    elapsed = 0;
    frame = 0;
    Show();
}

void SpriteAnimator::Stop()
{
    playing = false;
}

void SpriteAnimator::Update()
{
    if (!playing || frames.empty() || framesPerSecond <= 0) return;
    elapsed += Time::deltaTime();
    // Taken from total time, so a slow update skips frames without drifting: 0.3 s at 12 per
    // second gives floor(3.6), frame 3.
    const auto step = static_cast<size_t>(std::floor(elapsed * framesPerSecond));
    if (step >= frames.size() && !loop) {
        frame = frames.size() - 1;
        // Cleared before onFinished runs, so a handler may call Play again.
        playing = false;
        Show();
        if (onFinished) onFinished();
        return;
    }
    frame = step % frames.size();
    Show();
}

void SpriteAnimator::Show()
{
    if (frames.empty()) return;
    if (auto* renderer = GetComponent<SpriteRenderer>())
        renderer->sprite = frames[frame];
    else if (auto* image = GetComponent<Image>())
        image->sprite = frames[frame];
}

} // namespace Engine
