#pragma once

#include "engine/math.h"
#include "engine/render/assets.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"

#include <filesystem>
#include <string>

namespace Engine {

class Button;
class GameObject;
class Image;
class RectTransform;
class Scene;

// Builders for screens laid out in code: each makes one object under a parent, with its rect placed as
// RectTransform::Place() does (the pivot at the anchor), so that a layout reads as where things are.
namespace Layout {

// How a label looks. Unlike a bare Label, text is bold and shrinks to fit unless the style says otherwise.
struct TextStyle
{
    float fontSize = 40;
    Color color = Color::White();
    std::filesystem::path font = Assets::kDefaultBoldFont;
    float minFontSize = 12;
    HorizontalAlign alignment = HorizontalAlign::Center;
    bool wrap = true;
    Label::Overflow overflow = Label::Overflow::Shrink;
};

// The sprites of a button's states; a null name keeps the Button's own look for that state.
struct ButtonLook
{
    const char* sprite = nullptr;
    const char* pressedSprite = nullptr;
    const char* disabledSprite = nullptr;
};

// An object with a RectTransform, left where a new rect sits (stretched over its parent's centre, no size).
RectTransform* Element(const std::string& i_name, GameObject* i_parent);
RectTransform* Element(const std::string& i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position,
                       Vec2 i_size);
// The same made by the scene being built (scene builders).
RectTransform* Element(Scene& i_scene, const std::string& i_name, GameObject* i_parent);
RectTransform* Element(Scene& i_scene, const std::string& i_name, GameObject* i_parent, Vec2 i_anchor,
                       Vec2 i_position, Vec2 i_size);

Label* AddText(GameObject* i_object, const TextStyle& i_style, std::string i_text = {});
Label* Text(const std::string& i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position, Vec2 i_size,
            const TextStyle& i_style, std::string i_text = {});

// A sprite by its resource name (assets/<name>.png).
Image* AddImage(GameObject* i_object, const char* i_sprite);
// A plain colour, no sprite.
Image* AddFill(GameObject* i_object, Color i_color);
// A nine-sliced sprite with the same border (sprite pixels) on every side.
Image* AddSliced(GameObject* i_object, const char* i_sprite, float i_border);
Image* Picture(const std::string& i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position, Vec2 i_size,
               const char* i_sprite);
// An element with a nine-sliced sprite: the panel behind a window's content.
RectTransform* Panel(const std::string& i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position,
                     Vec2 i_size, const char* i_sprite, float i_border);

// An Image with the look's sprite and a Button after it (which takes the Image as its target).
Button* AddButton(GameObject* i_object, const ButtonLook& i_look);
Button* ButtonAt(const std::string& i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position, Vec2 i_size,
                 const ButtonLook& i_look);

} // namespace Layout
} // namespace Engine
