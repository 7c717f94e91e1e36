#pragma once

#include "engine/game_object.h"
#include "engine/math.h"

namespace Effects {

// Where an animated element sits, read and written the same way for UI elements (canvas units,
// y down, through anchoredPosition) and world objects (world units, through their Transform). An
// object without either reads as the origin and ignores writes, so a half-built layout never crashes.
Engine::Vec3 WorldPosition(const Engine::GameObject* i_object);
void SetWorldPosition(Engine::GameObject* i_object, Engine::Vec3 i_position);
Engine::Vec3 LocalPosition(const Engine::GameObject* i_object);
void SetLocalPosition(Engine::GameObject* i_object, Engine::Vec3 i_position);
Engine::Vec3 LocalScale(const Engine::GameObject* i_object);
void SetLocalScale(Engine::GameObject* i_object, Engine::Vec3 i_scale);
float LocalRotation(const Engine::GameObject* i_object);
void SetLocalRotation(Engine::GameObject* i_object, float i_degrees);

// The screen size the control-point offsets are measured against (the canvas, in its units).
Engine::Vec2 ScreenSize();
// (x × width ÷ 1000, y × height ÷ 1000, z): offsets in thousandths of the screen.
Engine::Vec3 NormalizeToScreenResolution(Engine::Vec3 i_offset);

} // namespace Effects
