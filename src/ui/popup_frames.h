#pragma once

#include "engine/game_object.h"
#include "engine/math.h"
#include "engine/ui/rect_transform.h"
#include "ui/popup_kinds.h"

namespace Engine {
class Button;
class Label;
} // namespace Engine

// The look every popup shares (overlay, panel, title, text, answer buttons), so that the popups other
// floors lay out (ads, payout) are built the same way as the shell's own.
namespace PopupFrames {

inline const Engine::Color kTitleColor = Engine::Color::FromBytes(255, 214, 80);
inline const Engine::Color kTextColor = Engine::Color::FromBytes(245, 238, 255);

Engine::Label* Text(const char* i_name, Engine::GameObject* i_parent, Engine::Vec2 i_position,
                    Engine::Vec2 i_size, float i_fontSize, Engine::Color i_color);

enum class Look
{
    Green,
    Red,
};

Engine::Button* AnswerButton(const char* i_name, Engine::GameObject* i_parent, Engine::Vec2 i_position,
                             Look i_look, const char* i_caption);

// What every popup is made of: the overlay, the panel and its text. The popup component goes on the root.
struct Frame
{
    Engine::GameObject* root = nullptr;
    Engine::Button* overlay = nullptr;
    Engine::RectTransform* panel = nullptr;
    Engine::Label* title = nullptr;
    Engine::Label* description = nullptr;
};

struct FrameText
{
    const char* title = "";
    const char* message = "";
    Engine::Vec2 panelSize{900, 640};
};

Frame BuildFrame(Engine::GameObject* i_parent, const char* i_name, const FrameText& i_text);
Engine::Button* CloseButton(const Frame& i_frame);
float ButtonRow(const Frame& i_frame);
void Attach(BasePopup* i_popup, const Frame& i_frame);

template <class Kind> Kind* YesNo(const Frame& i_frame, const char* i_yes, const char* i_no)
{
    auto* popup = i_frame.root->AddComponent<Kind>();
    popup->description = i_frame.description;
    const float row = ButtonRow(i_frame);
    popup->yesAction =
        AnswerButton("YesButton", i_frame.panel->gameObject(), {-180, row}, Look::Green, i_yes);
    popup->noAction = AnswerButton("NoButton", i_frame.panel->gameObject(), {180, row}, Look::Red, i_no);
    return popup;
}

template <class Kind> Kind* Ok(const Frame& i_frame, const char* i_ok)
{
    auto* popup = i_frame.root->AddComponent<Kind>();
    popup->description = i_frame.description;
    popup->okAction =
        AnswerButton("OkButton", i_frame.panel->gameObject(), {0, ButtonRow(i_frame)}, Look::Green, i_ok);
    return popup;
}

// A resident popup's frame, inactive; without i_no its one answer button is centred.
template <class Kind>
Kind* ResidentFrame(Engine::GameObject* i_parent, const char* i_name, FrameText i_text, const char* i_yes,
                    const char* i_no)
{
    const Frame frame = BuildFrame(i_parent, i_name, i_text);
    Kind* popup = nullptr;
    if (i_no) {
        popup = YesNo<Kind>(frame, i_yes, i_no);
    } else {
        popup = frame.root->AddComponent<Kind>();
        popup->description = frame.description;
        popup->yesAction =
            AnswerButton("YesButton", frame.panel->gameObject(), {0, ButtonRow(frame)}, Look::Green, i_yes);
    }
    popup->title = frame.title;
    Attach(popup, frame);
    frame.root->SetActive(false);
    return popup;
}

} // namespace PopupFrames
