/*
 * Builds UI objects in code by stacking small helpers. The Element overloads create an object with
 * a RectTransform and, when given an anchor, position and size, place it. The Add helpers put
 * components on an object that already exists, while Text, Picture, Panel and ButtonAt make a
 * placed Element and pass its object to the matching Add helper. Each returns a pointer to a
 * component, through which the caller can go on adjusting the result.
 */
#include "engine/ui/layout.h"

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace Engine::Layout {

RectTransform* Element(const std::string& i_name, GameObject* i_parent)
{
    return GameObject::Create(i_name, i_parent)->AddComponent<RectTransform>();
}

RectTransform* Element(const std::string& i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position,
                       Vec2 i_size)
{
    RectTransform* rect = Element(i_name, i_parent);
    rect->Place(i_anchor, i_position, i_size);
    return rect;
}

RectTransform* Element(Scene& i_scene, const std::string& i_name, GameObject* i_parent)
{
    // The scene passed in creates the object here, where the overloads without a scene go through
    // GameObject::Create.
    return i_scene.CreateObject(i_name, i_parent)->AddComponent<RectTransform>();
}

RectTransform* Element(Scene& i_scene, const std::string& i_name, GameObject* i_parent, Vec2 i_anchor,
                       Vec2 i_position, Vec2 i_size)
{
    RectTransform* rect = Element(i_scene, i_name, i_parent);
    rect->Place(i_anchor, i_position, i_size);
    return rect;
}

Label* AddText(GameObject* i_object, const TextStyle& i_style, std::string i_text)
{
    // TextStyle has no vertical alignment, so the label keeps its own default, Middle. Its
    // constructor also turns raycastTarget off, so the text does not count as a surface for
    // presses.
    auto* label = i_object->AddComponent<Label>();
    label->text = std::move(i_text);
    label->font = i_style.font;
    label->fontSize = i_style.fontSize;
    label->minFontSize = i_style.minFontSize;
    label->color = i_style.color;
    label->alignment = i_style.alignment;
    label->wrap = i_style.wrap;
    label->overflow = i_style.overflow;
    return label;
}

Label* Text(const std::string& i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position, Vec2 i_size,
            const TextStyle& i_style, std::string i_text)
{
    return AddText(Element(i_name, i_parent, i_anchor, i_position, i_size)->gameObject(), i_style,
                   std::move(i_text));
}

Image* AddImage(GameObject* i_object, const char* i_sprite)
{
    auto* image = i_object->AddComponent<Image>();
    // A null name leaves the sprite unset, and the Image then draws as a plain colour.
    if (i_sprite) image->sprite = Sprite::Named(i_sprite);
    return image;
}

Image* AddFill(GameObject* i_object, Color i_color)
{
    auto* image = i_object->AddComponent<Image>();
    image->color = i_color;
    return image;
}

Image* AddSliced(GameObject* i_object, const char* i_sprite, float i_border)
{
    Image* image = AddImage(i_object, i_sprite);
    image->type = Image::Type::Sliced;
    // borderScale stays at its default of 1, so a border of 24 sprite pixels is drawn 24 canvas
    // units wide.
    image->border = {i_border, i_border, i_border, i_border};
    return image;
}

Image* Picture(const std::string& i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position, Vec2 i_size,
               const char* i_sprite)
{
    return AddImage(Element(i_name, i_parent, i_anchor, i_position, i_size)->gameObject(), i_sprite);
}

RectTransform* Panel(const std::string& i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position,
                     Vec2 i_size, const char* i_sprite, float i_border)
{
    RectTransform* rect = Element(i_name, i_parent, i_anchor, i_position, i_size);
    // The rect is returned, not the Image, since a panel mostly serves as the parent of further
    // elements; the Image is still reachable through the rect's object.
    AddSliced(rect->gameObject(), i_sprite, i_border);
    return rect;
}

Button* AddButton(GameObject* i_object, const ButtonLook& i_look)
{
    // Keep the Image ahead of the Button, which takes it as its target. It is added even when the
    // look names no sprite, so the button has a graphic in either case.
    AddImage(i_object, i_look.sprite);
    auto* button = i_object->AddComponent<Button>();
    // The null checks matter: assigning regardless would replace the Button's own look for that
    // state.
    if (i_look.pressedSprite) button->pressedSprite = Sprite::Named(i_look.pressedSprite);
    if (i_look.disabledSprite) button->disabledSprite = Sprite::Named(i_look.disabledSprite);
    return button;
}

Button* ButtonAt(const std::string& i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position, Vec2 i_size,
                 const ButtonLook& i_look)
{
    return AddButton(Element(i_name, i_parent, i_anchor, i_position, i_size)->gameObject(), i_look);
}

} // namespace Engine::Layout
