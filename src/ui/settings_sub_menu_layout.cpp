/*
 * Builds the settings menu as a tree of objects and returns the component that runs it. The root
 * is switched off first, the panel's height is worked out from the number of links, and the rows
 * are placed by their distance from the panel's top edge, with y growing downwards. The
 * SettingsSubMenu component is added once the controls exist and is given pointers to them; the
 * link buttons then call back into it.
 */
#include "ui/settings_sub_menu_layout.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "ui/button_sound.h"
#include "ui/localized_text.h"
#include "ui/set_audio_clip_volume.h"

#include <string>

namespace {

using namespace Engine;

const Color kTitleColor = Color::FromBytes(255, 214, 80);
const Color kTextColor = Color::FromBytes(245, 238, 255);
constexpr float kPanelWidth = 940;
constexpr float kFirstLink = 890; // from the panel's top
constexpr float kLinkStep = 130;
constexpr float kDebugAreaHeight = 150; // under the links, for the developers' hidden panel

// Centred on the panel: positions here are offsets from its middle.
RectTransform* Element(const std::string& i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size)
{
    return Layout::Element(i_name, i_parent, {0.5f, 0.5f}, i_position, i_size);
}

// A null text id skips localization, so the label keeps exactly the text it was given.
Label* Text(const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size, float i_fontSize,
            Color i_color, const char* i_text, const char* i_textId)
{
    Label* label = Layout::Text(i_name, i_parent, {0.5f, 0.5f}, i_position, i_size,
                                {.fontSize = i_fontSize, .color = i_color}, i_text);
    if (i_textId) Localize(label, i_textId);
    return label;
}

// Centred at -230 and 360 wide, a caption spans -410 to -50. Left alignment makes the captions
// start at the same x, and the widest control, the volume slider, begins at -40, so the two never
// overlap.
Label* RowCaption(const char* i_name, GameObject* i_panel, float i_y, const char* i_text,
                  const char* i_textId)
{
    Label* label = Text(i_name, i_panel, {-230, i_y}, {360, 80}, 50, kTextColor, i_text, i_textId);
    label->alignment = HorizontalAlign::Left;
    return label;
}

void AddClickSound(GameObject* i_object, SoundType i_type)
{
    i_object->AddComponent<ButtonSound>()->soundType = i_type;
}

// The caption's box follows from the button's size: 620 by 104 gives 530 by 78, while a 270 by 96
// language button is under the 400 limit and gives 230 by 70.
Button* LinkButton(const char* i_name, GameObject* i_panel, Vec2 i_position, Vec2 i_size,
                   const char* i_caption, const char* i_textId)
{
    Button* button =
        Layout::ButtonAt(i_name, i_panel, {0.5f, 0.5f}, i_position, i_size,
                         {.sprite = "art/ui/button_small", .disabledSprite = "art/ui/button_disabled"});
    GameObject* object = button->gameObject();
    // Kept clear of the button's rounded ends: a long translation shrinks a little rather than touch them.
    Label* caption = Text("Caption", object, {0, -3}, {i_size.x - (i_size.x > 400 ? 90 : 40), i_size.y - 26}, 40, Color::White(),
                          i_caption, i_textId);
    // Keeps the caption on one line, so a long translation cannot break into a second one.
    caption->wrap = false;
    AddClickSound(object, SoundType::NeutralClick);
    return button;
}

// The switch's word (ON or OFF, in the language in use) on the side its knob leaves free.
class SwitchWords : public Component
{
public:
    // The three pointers must be set before the first LateUpdate, which uses them without a null
    // check.
    Toggle* toggle = nullptr;
    GameObject* on = nullptr;
    GameObject* off = nullptr;

protected:
    void LateUpdate() override
    {
        // Reading the toggle each frame also catches values set with SetIsOnWithoutNotify, which a
        // value listener would miss. The comparisons limit SetActive to frames where a word is on
        // the wrong side of the state; for the off word, being equal to isOn is what makes it
        // wrong.
        if (on->activeSelf() != toggle->isOn()) on->SetActive(toggle->isOn());
        if (off->activeSelf() == toggle->isOn()) off->SetActive(!toggle->isOn());
    }
};

// The off picture belongs to the switch itself, and the on picture, stretched over it, is given to
// the toggle as its checkmark. The words are kept in step separately by SwitchWords.
Toggle* Switch(const char* i_name, GameObject* i_panel, float i_y)
{
    RectTransform* rect = Element(i_name, i_panel, {260, i_y}, {168, 88});
    rect->gameObject()->AddComponent<Image>()->sprite = Sprite::Named("art/ui/toggle_off");
    auto* toggle = rect->gameObject()->AddComponent<Toggle>();
    RectTransform* on = Element("On", rect->gameObject(), {}, {168, 88});
    on->Stretch();
    auto* onImage = on->gameObject()->AddComponent<Image>();
    onImage->sprite = Sprite::Named("art/ui/toggle_on");
    // The on picture covers the whole switch, so it must let presses through to the image that
    // shares its object with the Toggle.
    onImage->raycastTarget = false;
    toggle->checkmark = onImage;
    toggle->pressedColor = Color::White();
    auto* words = rect->gameObject()->AddComponent<SwitchWords>();
    words->toggle = toggle;
    Label* onWord = Text("OnWord", rect->gameObject(), {-30, 1}, {84, 44}, 28, Color::White(), "ON", "settings.on");
    Label* offWord = Text("OffWord", rect->gameObject(), {30, 1}, {84, 44}, 28, Color::FromBytes(168, 154, 192), "OFF",
                      "settings.off");
    words->on = onWord->gameObject();
    words->off = offWord->gameObject();
    AddClickSound(rect->gameObject(), SoundType::PositiveClick);
    return toggle;
}

// The root carries the hit area and the Slider; the track, fill and knob are only pictures. The
// fill is a child of the track and so is measured against it, while the knob is a child of the
// root.
Slider* VolumeSlider(GameObject* i_panel, float i_y)
{
    RectTransform* rect = Element("VolumeSlider", i_panel, {170, i_y}, {420, 60});
    auto* track = Element("Track", rect->gameObject(), {}, {420, 36});
    track->Place({0.5f, 0.5f}, {}, {420, 36});
    auto* trackImage = track->gameObject()->AddComponent<Image>();
    trackImage->sprite = Sprite::Named("art/ui/slider_track");
    // Like the fill and the knob below, the track leaves presses to the root's image.
    trackImage->raycastTarget = false;
    // Fully transparent yet still there to be pressed, it makes a target 60 high around a track
    // that is only 36 high.
    rect->gameObject()->AddComponent<Image>()->color = Color(1, 1, 1, 0); // the slider's hit area
    auto* slider = rect->gameObject()->AddComponent<Slider>();
    // The state colours are transparent too, so that no state of the slider turns the hit area
    // into a visible box.
    slider->pressedColor = Color(1, 1, 1, 0);
    slider->normalColor = Color(1, 1, 1, 0);
    slider->disabledColor = Color(1, 1, 1, 0);

    RectTransform* fill = Element("Fill", track->gameObject(), {}, {});
    // The anchors span the whole track and sizeDelta is added to that: 36 - 12 gives a bar 24
    // high.
    fill->SetAnchors({0, 0}, {1, 1});
    fill->sizeDelta = {0, -12};
    auto* fillImage = fill->gameObject()->AddComponent<Image>();
    fillImage->color = Color::FromBytes(255, 196, 60);
    fillImage->raycastTarget = false;
    slider->fillRect = fill;

    RectTransform* handle = Element("Handle", rect->gameObject(), {}, {72, 76});
    // Equal anchors pin the knob to one point, so it keeps its own 72 by 76 size instead of
    // stretching with the slider.
    handle->SetAnchors({0, 0.5f}, {0, 0.5f});
    auto* knob = handle->gameObject()->AddComponent<Image>();
    knob->sprite = Sprite::Named("art/ui/slider_knob");
    knob->raycastTarget = false;
    slider->handleRect = handle;
    return slider;
}

// The button's caption starts empty and has no text id; the language's name goes to the Locale
// component together with its code.
void LanguageButton(GameObject* i_panel, Vec2 i_position, const char* i_code, const char* i_name)
{
    Button* button =
        LinkButton((std::string("Language") + i_code).c_str(), i_panel, i_position, {270, 96}, "", nullptr);
    auto* locale = button->gameObject()->AddComponent<Locale>();
    locale->languageCode = i_code;
    locale->languageName = i_name;
}

} // namespace

SettingsSubMenu* BuildSettingsSubMenu(GameObject* i_parent, const SettingsLinks& i_links,
                                      std::function<void()> i_onPayTable)
{
    auto* root = Layout::Element("SettingsSubMenu", i_parent);
    root->Stretch();
    GameObject* menuObject = root->gameObject();
    // The menu must not wake while it is being built: its Awake adds listeners only to the
    // controls it finds set, and those pointers are filled in at the end of this function.
    menuObject->SetActive(false);

    RectTransform* overlay = Element("Overlay", menuObject, {}, {});
    overlay->Stretch();
    overlay->coversCanvas = true;
    overlay->gameObject()->AddComponent<Image>()->color = Color(0.02f, 0.0f, 0.06f, 0.72f);
    // The overlay is a button so that a press outside the panel can dismiss the menu, as
    // overlayDismissesPopUp asks below.
    auto* overlayButton = overlay->gameObject()->AddComponent<Button>();
    overlayButton->pressedColor = Color::White();

    // The pay-table link adds one step to the panel's height: four links give 890 + 3 * 130 + 150
    // + 150 = 1580, three give 1450.
    const int links = i_onPayTable ? 4 : 3;
    const Vec2 panelSize{kPanelWidth,
                         kFirstLink + kLinkStep * static_cast<float>(links - 1) + 150 + kDebugAreaHeight};
    RectTransform* panel = Element("Panel", menuObject, {0, 0}, panelSize);
    auto* panelImage = panel->gameObject()->AddComponent<Image>();
    panelImage->sprite = Sprite::Named("art/ui/panel");
    // Slicing keeps the 64-wide corners unstretched, whichever of the two heights the panel has.
    panelImage->type = Image::Type::Sliced;
    panelImage->border = {64, 64, 64, 64};
    GameObject* body = panel->gameObject();
    // Offsets count from the panel's middle, so its top edge is minus half the height: -790 with
    // four links, which puts the title at -680.
    const float top = -panelSize.y / 2;

    Text("Title", body, {0, top + 110}, {700, 110}, 80, kTitleColor, "SETTINGS", "settings.title");
    RectTransform* close = Element("CloseButton", body, {}, {96, 108});
    // Replaces the centred placement from Element: the button hangs on the panel's top right
    // corner, so it does not depend on the panel's height.
    close->Place({1.0f, 0.0f}, {-30, 30}, {96, 108});
    close->gameObject()->AddComponent<Image>()->sprite = Sprite::Named("art/ui/close");
    auto* closeButton = close->gameObject()->AddComponent<Button>();
    AddClickSound(close->gameObject(), SoundType::CloseClick);

    // A caption and its control take the same y, and the rows are 120 apart; moving a row means
    // changing both lines.
    RowCaption("SoundCaption", body, top + 260, "SOUND", "settings.sound");
    Toggle* sound = Switch("SoundToggle", body, top + 260);
    RowCaption("MusicCaption", body, top + 380, "MUSIC", "settings.music");
    Toggle* music = Switch("MusicToggle", body, top + 380);
    RowCaption("VolumeCaption", body, top + 500, "VOLUME", "settings.volume");
    Slider* volume = VolumeSlider(body, top + 500);

    Text("LanguageCaption", body, {0, top + 630}, {700, 80}, 50, kTitleColor, "LANGUAGE",
         "settings.language");
    // Three buttons 270 wide and 290 apart leave gaps of 20 and span 850 of the panel's 940.
    LanguageButton(body, {-290, top + 740}, "EN-US", "English");
    LanguageButton(body, {0, top + 740}, "ES", "Español");
    LanguageButton(body, {290, top + 740}, "DE", "Deutsch");

    // The links, one under the other.
    float linkY = top + kFirstLink;
    Button* contact =
        LinkButton("ContactUsButton", body, {0, linkY}, {620, 104}, "CONTACT US", "settings.contact_us");
    linkY += kLinkStep;
    Button* terms =
        LinkButton("TermsButton", body, {0, linkY}, {620, 104}, "TERMS OF SERVICE", "settings.terms");
    linkY += kLinkStep;
    Button* privacy =
        LinkButton("PrivacyButton", body, {0, linkY}, {620, 104}, "PRIVACY POLICY", "settings.privacy");
    // Last, so that where it is hidden the other links keep their places.
    Button* payTable = nullptr;
    if (i_onPayTable) {
        linkY += kLinkStep;
        payTable =
            LinkButton("PayTableButton", body, {0, linkY}, {620, 104}, "PAY TABLE", "settings.pay_table");
        // The callback is moved away here, so any test of whether there is a pay table has to come
        // before this line.
        payTable->onClick.AddListener(std::move(i_onPayTable));
    }

    RectTransform* debugArea = Element("DebugArea", body, {}, {});
    // Anchored to the bottom edge, so it keeps its distance from there whether or not the
    // pay-table link makes the panel taller.
    debugArea->Place({0.5f, 1.0f}, {0, -50}, {800, kDebugAreaHeight});

    auto* menu = menuObject->AddComponent<SettingsSubMenu>();
    menu->debugArea = debugArea->gameObject();
    menu->mainPanel = panel;
    menu->overlay = overlayButton;
    menu->overlayDismissesPopUp = true;
    menu->closeButton = closeButton;
    menu->links = i_links;
    // Stays null without a pay-table link, which SettingsSubMenu::Start checks before hiding it.
    menu->payTableButton = payTable ? payTable->gameObject() : nullptr;
    menu->soundToggle = sound;
    menu->musicToggle = music;
    menu->volumeSlider = volume;
    menu->volumePreview = menuObject->AddComponent<AudioSource>();
    // Finds its player with GetComponent, so it has to sit on the same object as the preview's
    // AudioSource. It keeps that player at the reported volume, which is how the ding comes to
    // sound at the level just chosen.
    menuObject->AddComponent<SetAudioClipVolume>();
    menu->volumePreviewClip = AudioClip::Load("sounds/ui_ding");
    // The listeners hold a plain pointer, so the menu must live as long as its buttons; it sits on
    // the root of the tree that contains them.
    contact->onClick.AddListener([menu] { menu->ContactUs(); });
    terms->onClick.AddListener([menu] { menu->TermsOfService(); });
    privacy->onClick.AddListener([menu] { menu->PrivacyPolicy(); });
    return menu;
}
