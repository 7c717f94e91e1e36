#pragma once

#include "engine/component.h"
#include "engine/render/screen.h"
#include "engine/render/sprite.h"

#include <functional>
#include <set>
#include <string>

namespace Engine {

// A reel symbol as a thick tile seen from the front: a plate with the symbol's picture on it, turned
// about the horizontal axis by tilt (the reel cylinder's angle at that tile), which sets its drawn
// height and its shading. Named triggers play its animations; "win" is a bounce, a glow behind it and a
// scale pulse, "idle" stops whatever plays.
class TileModel : public Component, public WorldDrawable
{
public:
    Sprite face;
    Vec2 size{1, 1};         // world units, facing the viewer
    float thickness = 0.18f; // world units; shows as a band when tilted
    float faceInset = 0.08f; // world units of plate around the picture
    Color plateColor = Color::FromBytes(250, 244, 228);
    Color edgeColor = Color::FromBytes(150, 120, 80);
    Color glowColor = Color::FromBytes(255, 214, 80);
    float tilt = 0; // degrees; 0 faces the viewer, +-90 is edge on
    int sortingLayer = 0;
    int sortingOrder = 0;

    float winDuration = 1.2f;
    float bounceHeight = 0.25f;
    float pulseScale = 0.18f;
    std::function<void(const std::string&)> onAnimationFinished;

    // Unknown names are logged once and ignored.
    void SetTrigger(const std::string& i_name);
    bool IsPlaying(const std::string& i_name) const { return playing == i_name; }
    const std::string& playingAnimation() const { return playing; }

    // The animated look at this moment.
    float currentScale() const;
    float currentLift() const;
    float glowAlpha() const;

    int drawLayer() const override { return sortingLayer; }
    int drawOrder() const override { return sortingOrder; }
    void DrawWorld(Screen& i_screen) override;

protected:
    void OnEnable() override { Screen::Register(static_cast<WorldDrawable*>(this)); }
    void OnDisable() override;
    void Update() override;

private:
    float Progress() const;

    std::string playing;
    float elapsed = 0;
    std::set<std::string> unknownReported;
};

} // namespace Engine
