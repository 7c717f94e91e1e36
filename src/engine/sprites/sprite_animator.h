#pragma once

#include "engine/component.h"
#include "engine/render/sprite.h"

#include <functional>
#include <vector>

namespace Engine {

// Flips through frames on the object's SpriteRenderer (or UI Image) at a fixed rate, on game time.
class SpriteAnimator : public Component
{
public:
    std::vector<Sprite> frames;
    float framesPerSecond = 12;
    bool loop = true;
    bool playOnEnable = true;
    std::function<void()> onFinished;

    void Play();
    void Stop();
    bool isPlaying() const { return playing; }
    size_t currentFrame() const { return frame; }

protected:
    void OnEnable() override;
    void Update() override;

private:
    void Show();

    bool playing = false;
    float elapsed = 0;
    size_t frame = 0;
};

} // namespace Engine
