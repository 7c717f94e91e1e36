/*
 * Emits particles with random angle, speed, lifetime and spin, moves them on game time in Update
 * and draws each as a rotated quad. Play emits one burst and arms the countdown that Update uses
 * for repeats; disabling the component drops the live particles and the repeat. Positions are in
 * world space and taken when a particle leaves, so moving the object later does not drag along
 * those already flying.
 */
#include "engine/sprites/particle_burst.h"

#include "engine/render/transform.h"
#include "engine/sprites/world_quad.h"
#include "engine/time.h"

#include <algorithm>
#include <cmath>

namespace Engine {

namespace {
constexpr float kPi = 3.14159265358979f;
uint64_t nextSeed = 0x9E3779B97F4A7C15ull;
} // namespace

void ParticleBurst::OnEnable()
{
    // Zero means not yet seeded, and xorshift would stay at zero for good, hence the | 1. Stepping
    // the shared seed gives each instance its own sequence, which it keeps when enabled again.
    if (state == 0) state = (nextSeed += 0x9E3779B97F4A7C15ull) | 1;
    Screen::Register(static_cast<WorldDrawable*>(this));
    if (playOnEnable) Play();
}

void ParticleBurst::OnDisable()
{
    Screen::Unregister(static_cast<WorldDrawable*>(this));
    Clear();
}

float ParticleBurst::Uniform(float i_low, float i_high)
{
    // xorshift64*: plenty for sparkles.
    state ^= state >> 12, state ^= state << 25, state ^= state >> 27;
    // The top 24 bits, at most 16777215, fit a float exactly; divided by 2^24 they give a fraction
    // from 0 up to but not including 1.
    const uint64_t bits = (state * 0x2545F4914F6CDD1Dull) >> 40;
    return i_low + (i_high - i_low) * (static_cast<float>(bits) / static_cast<float>(1ull << 24));
}

void ParticleBurst::Play()
{
    Emit(count);
    repeating = repeatEvery > 0;
    untilRepeat = repeatEvery;
}

void ParticleBurst::Emit(int i_particles)
{
    const Transform* transform = GetComponent<Transform>();
    const Vec3 origin = transform ? transform->position() : Vec3{};
    for (int i = 0; i < i_particles; ++i) {
        Particle p;
        p.position = {origin.x, origin.y};
        const float angle = (direction + Uniform(-spread, spread)) * kPi / 180;
        const float speed = Uniform(std::min(speedMin, speedMax), std::max(speedMin, speedMax));
        p.velocity = {std::cos(angle) * speed, std::sin(angle) * speed};
        // The floor keeps DrawWorld from dividing by a zero lifetime.
        p.lifetime = std::max(0.01f, Uniform(lifetimeMin, lifetimeMax));
        p.rotation = Uniform(0, 360);
        p.spin = Uniform(spinMin, spinMax);
        particles.push_back(p);
    }
}

void ParticleBurst::Update()
{
    const float dt = Time::deltaTime();
    if (dt <= 0) return;
    if (repeating && repeatEvery > 0) {
        untilRepeat -= dt;
        if (untilRepeat <= 0) {
            // Adding keeps the overshoot: at -0.02 with a period of 0.5, the next burst is due in
            // 0.48 seconds.
            untilRepeat += repeatEvery;
            Emit(count);
        }
    }
    if (particles.empty()) return;
    for (Particle& p : particles) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
        p.rotation += p.spin * dt;
        p.age += dt;
    }
    std::erase_if(particles, [](const Particle& p) { return p.age >= p.lifetime; });
}

void ParticleBurst::DrawWorld(Screen& i_screen)
{
    const Texture* texture = sprite.empty() ? nullptr : i_screen.Resolve(sprite);
    if (!sprite.empty() && !texture) return;
    for (const Particle& p : particles) {
        const float t = Clamp01(p.age / p.lifetime);
        const float size = startSize + (endSize - startSize) * t;
        Color tint = Color::Lerp(startColor, endColor, t);
        if (fade) tint.a *= 1 - t;
        const Affine2D toWorld = Affine2D::Translation(p.position) * Affine2D::Rotation(p.rotation);
        DrawWorldQuad(i_screen, toWorld, {-size / 2, -size / 2, size, size}, texture, sprite.source, tint,
                      tint);
    }
}

} // namespace Engine
