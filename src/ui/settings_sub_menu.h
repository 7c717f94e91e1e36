#pragma once

#include "engine/math.h"
#include "ui/base_popup.h"

#include <memory>
#include <string>

namespace Engine {
class AudioClip;
class AudioSource;
class GameObject;
class Slider;
class Toggle;
} // namespace Engine

// Where the settings menu's links lead; configuration, set by the layout.
struct SettingsLinks
{
    std::string supportMailAddress = "support@reelvault.app";
    // The terms live at base + package identifier + ".app".
    std::string termsBaseAddress = "https://legal.reelvault.app/terms/";
    std::string privacyPolicyAddress = "https://legal.reelvault.app/privacy";
    std::string packageIdentifier;
};

// The settings menu: the slot kit's sound, music and volume settings, the language list beside them
// and the links to the support mail, the terms of service and the privacy policy. The pay-table link
// is hidden on the main machine's scene.
class SettingsSubMenu : public BasePopup
{
public:
    static constexpr const char* kHidesPayTableIn = "MainMenu";

    // The panel's own colour, for what must blend into it.
    static constexpr Engine::Color kPanelColor{42 / 255.0f, 14 / 255.0f, 90 / 255.0f, 1};

    Engine::GameObject* payTableButton = nullptr; // scene-set
    // An empty strip at the bottom of the panel where a scene may put a panel of its own.
    Engine::GameObject* debugArea = nullptr;
    SettingsLinks links; // scene-set
    Engine::Toggle* soundToggle = nullptr;
    Engine::Toggle* musicToggle = nullptr;
    Engine::Slider* volumeSlider = nullptr;
    // Plays a ding at the new volume when the slider is let go, so the player hears what was chosen.
    Engine::AudioSource* volumePreview = nullptr;
    std::shared_ptr<Engine::AudioClip> volumePreviewClip;

    void ContactUs();
    void TermsOfService();
    void PrivacyPolicy();

    std::string ContactAddress() const;
    std::string TermsOfServiceAddress() const;

    // Activates the menu and plays its entrance; it only hides when closed, to be opened again.
    void Open(Engine::Canvas* i_canvas);
    void CleanUp() override {}

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;

private:
    void ShowSoundSettings();
    void OnVolumeReleased();
};
