#pragma once

#include "engine/math.h"

#include <string>

namespace Engine {
class Button;
class GameObject;
class Image;
class Label;
class RectTransform;
class Scene;
} // namespace Engine

// Small builders for the scenes' UI, so that a layout reads as where things are.
namespace SceneUi {

Engine::GameObject* UiObject(Engine::Scene& i_scene, const std::string& i_name, Engine::GameObject* i_parent,
                           Engine::RectTransform** o_rect);
Engine::Image* AddImage(Engine::GameObject* i_object, const char* i_sprite);
// A bold label placed at i_anchor + i_position, shrinking its text to fit.
Engine::Label* AddLabel(Engine::Scene& i_scene, const char* i_name, Engine::GameObject* i_parent, Engine::Vec2 i_anchor,
                        Engine::Vec2 i_position, Engine::Vec2 i_size, float i_fontSize, Engine::Color i_color);
// A button of the given art with a caption; the object carries i_name (the bot finds buttons by name).
Engine::Button* AddButton(Engine::Scene& i_scene, const char* i_name, Engine::GameObject* i_parent,
                          Engine::Vec2 i_anchor, Engine::Vec2 i_position, Engine::Vec2 i_size, const char* i_sprite,
                          const char* i_pressedSprite, const char* i_caption, float i_fontSize);

} // namespace SceneUi
