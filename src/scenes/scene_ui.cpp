/*
 * Creates UI objects in code, in layers: UiObject makes an object with a RectTransform, AddImage
 * puts a named sprite on an existing object, and AddLabel and AddButton add placement and text on
 * top of these. UiObject leaves the rect unplaced and hands it back through o_rect, which must not
 * be null. The returned pointers let the caller change colours, text or listeners afterwards.
 */
#include "scenes/scene_ui.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"

namespace SceneUi {

using namespace Engine;

GameObject* UiObject(Scene& i_scene, const std::string& i_name, GameObject* i_parent, RectTransform** o_rect)
{
    GameObject* object = i_scene.CreateObject(i_name, i_parent);
    *o_rect = object->AddComponent<RectTransform>();
    return object;
}

Image* AddImage(GameObject* i_object, const char* i_sprite)
{
    auto* image = i_object->AddComponent<Image>();
    image->sprite = Sprite::Named(i_sprite);
    return image;
}

Label* AddLabel(Scene& i_scene, const char* i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position,
                Vec2 i_size, float i_fontSize, Color i_color)
{
    RectTransform* rect = nullptr;
    GameObject* object = UiObject(i_scene, i_name, i_parent, &rect);
    rect->Place(i_anchor, i_position, i_size);
    auto* label = object->AddComponent<Label>();
    label->font = Assets::kDefaultBoldFont;
    label->fontSize = i_fontSize;
    label->color = i_color;
    label->overflow = Label::Overflow::Shrink;
    return label;
}

Button* AddButton(Scene& i_scene, const char* i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position,
                  Vec2 i_size, const char* i_sprite, const char* i_pressedSprite, const char* i_caption,
                  float i_fontSize)
{
    RectTransform* rect = nullptr;
    GameObject* object = UiObject(i_scene, i_name, i_parent, &rect);
    rect->Place(i_anchor, i_position, i_size);
    AddImage(object, i_sprite);
    auto* button = object->AddComponent<Button>();
    // A null pressed sprite leaves the button's field at its default, while the disabled sprite is
    // the same for all buttons made here.
    if (i_pressedSprite) button->pressedSprite = Sprite::Named(i_pressedSprite);
    button->disabledSprite = Sprite::Named("art/ui/button_disabled");
    // Null and empty captions both mean no label, and i_fontSize is then ignored.
    if (i_caption && *i_caption) {
        // The caption box is 24 narrower and 20 lower than the button, so 420 by 120 leaves 396 by
        // 100 for text, which shrinks to fit; -4 lifts it slightly above the centre.
        Label* caption = AddLabel(i_scene, "Caption", object, {0.5f, 0.5f}, {0, -4},
                                  {i_size.x - 24, i_size.y - 20}, i_fontSize, Color::White());
        caption->text = i_caption;
    }
    return button;
}

} // namespace SceneUi
