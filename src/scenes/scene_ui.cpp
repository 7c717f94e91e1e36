/*
 * Thin wrappers over Engine::Layout that create UI elements under a parent and return the
 * component a scene builder goes on to set up. AddButton builds on AddLabel for its caption; no
 * state is kept between calls.
 */
#include "scenes/scene_ui.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

namespace SceneUi {

using namespace Engine;

// Hands back both the object and its rectangle. o_rect is written without a check, so it must
// point to a real pointer.
GameObject* UiObject(Scene& i_scene, const std::string& i_name, GameObject* i_parent, RectTransform** o_rect)
{
    *o_rect = Layout::Element(i_scene, i_name, i_parent);
    return (*o_rect)->gameObject();
}

Image* AddImage(GameObject* i_object, const char* i_sprite)
{
    return Layout::AddImage(i_object, i_sprite);
}

Label* AddLabel(Scene& i_scene, const char* i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position,
                Vec2 i_size, float i_fontSize, Color i_color)
{
    RectTransform* rect = Layout::Element(i_scene, i_name, i_parent, i_anchor, i_position, i_size);
    return Layout::AddText(rect->gameObject(), {.fontSize = i_fontSize, .color = i_color});
}

Button* AddButton(Scene& i_scene, const char* i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position,
                  Vec2 i_size, const char* i_sprite, const char* i_pressedSprite, const char* i_caption,
                  float i_fontSize)
{
    GameObject* object =
        Layout::Element(i_scene, i_name, i_parent, i_anchor, i_position, i_size)->gameObject();
    Button* button = Layout::AddButton(
        object,
        {.sprite = i_sprite, .pressedSprite = i_pressedSprite, .disabledSprite = "art/ui/button_disabled"});
    // A null or empty caption makes no label at all, so art-only buttons carry no child object.
    if (i_caption && *i_caption) {
        // The caption is inset from the art: a 200 by 80 button gets a 176 by 60 label.
        Label* caption = AddLabel(i_scene, "Caption", object, {0.5f, 0.5f}, {0, -4},
                                  {i_size.x - 24, i_size.y - 20}, i_fontSize, Color::White());
        caption->text = i_caption;
    }
    return button;
}

} // namespace SceneUi
