#pragma once

#include "engine/component.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"

#include <cstdint>
#include <vector>

namespace Engine {

// A burst of particles from the object's position (coin fountains, star sparkles): each leaves at a
// speed and angle drawn from the ranges, falls with gravity, spins, changes size and fades out over
// its lifetime. World units, game time.
class ParticleBurst : public Component, public WorldDrawable
{
public:
    Sprite sprite; // none draws coloured squares
    int count = 30;
    float speedMin = 2, speedMax = 5;
    float direction = 90; // degrees, counter-clockwise from the right; 90 is up
    float spread = 60;    // degrees either side of the direction
    Vec2 gravity{0, -9.8f};
    float lifetimeMin = 0.8f, lifetimeMax = 1.4f;
    float startSize = 0.4f, endSize = 0.2f;
    float spinMin = -180, spinMax = 180; // degrees per second
    Color startColor = Color::White();
    Color endColor = Color::White();
    bool fade = true;
    bool playOnEnable = false;
    // Above 0: while enabled, another count particles leave every repeatEvery seconds after a Play (a
    // steady sparkle); Clear stops it.
    float repeatEvery = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;

    // Adds count particles (another burst while one is flying adds to it).
    void Play();
    void Emit(int i_particles);
    void Clear()
    {
        particles.clear();
        repeating = false;
    }
    bool isPlaying() const { return !particles.empty(); }
    size_t aliveCount() const { return particles.size(); }

    int drawLayer() const override { return sortingLayer; }
    int drawOrder() const override { return sortingOrder; }
    void DrawWorld(Screen& i_screen) override;

    struct Particle
    {
        Vec2 position;
        Vec2 velocity;
        float age = 0;
        float lifetime = 1;
        float rotation = 0;
        float spin = 0;
    };
    const std::vector<Particle>& live() const { return particles; }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    float Uniform(float i_low, float i_high);

    std::vector<Particle> particles;
    bool repeating = false;
    float untilRepeat = 0;
    // Its own generator: effects must never draw from the source the reel stops come from.
    uint64_t state = 0;
};

} // namespace Engine
