/*
 * Connects the menu's switches, slider and links to the shell's sound settings and the platform. A
 * change to a control goes out through SoundSettings and is not stored here; the controls are
 * filled from the reported values when the menu is enabled. Link addresses are put together from
 * the configured parts at the moment they are opened.
 */
#include "ui/settings_sub_menu.h"

#include "engine/audio/audio_source.h"
#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/slider.h"
#include "engine/ui/toggle.h"
#include "platform/external_address.h"
#include "ui/sound_settings.h"

void SettingsSubMenu::Awake()
{
    // The controls publish the change; the sound master on screen applies and stores it.
    if (soundToggle)
        soundToggle->onValueChanged.AddListener([](bool i_on) { SoundSettings::SetSound(i_on); });
    if (musicToggle)
        musicToggle->onValueChanged.AddListener([](bool i_on) { SoundSettings::SetMusic(i_on); });
    if (volumeSlider) {
        volumeSlider->onValueChanged.AddListener([](float i_volume) { SoundSettings::SetVolume(i_volume); });
        volumeSlider->onRelease.AddListener([this](float) { OnVolumeReleased(); });
    }
}

void SettingsSubMenu::OnEnable()
{
    BasePopup::OnEnable();
    // The settings may have changed while the menu was hidden, so the controls are filled again on
    // enabling.
    ShowSoundSettings();
}

void SettingsSubMenu::Start()
{
    if (payTableButton && Engine::SceneManager::GetActiveSceneName() == kHidesPayTableIn)
        payTableButton->SetActive(false);
}

void SettingsSubMenu::Open(Engine::Canvas* i_canvas)
{
    // Both tests are needed: an object still active in its Closed phase may open again, while a
    // call during the entrance must not restart it.
    if (gameObject()->activeSelf() && phase() != Phase::Closed) return; // already open or opening
    gameObject()->SetActive(true);
    Initialize(i_canvas, {}, true);
}

// With nothing reported, the controls keep their last positions and cannot be used. The
// WithoutNotify setters keep this filling from reaching the Awake listeners and being published as
// the player's own change.
void SettingsSubMenu::ShowSoundSettings()
{
    const auto& settings = SoundSettings::Current();
    if (soundToggle) {
        soundToggle->interactable = settings.has_value();
        if (settings) soundToggle->SetIsOnWithoutNotify(settings->soundOn);
    }
    if (musicToggle) {
        musicToggle->interactable = settings.has_value();
        if (settings) musicToggle->SetIsOnWithoutNotify(settings->musicOn);
    }
    if (volumeSlider) {
        volumeSlider->interactable = settings.has_value();
        if (settings) volumeSlider->SetValueWithoutNotify(settings->volume);
    }
}

void SettingsSubMenu::OnVolumeReleased()
{
    if (volumePreview && volumePreviewClip) volumePreview->PlayOneShot(volumePreviewClip);
}

std::string SettingsSubMenu::ContactAddress() const
{
    return "mailto:" + links.supportMailAddress;
}

std::string SettingsSubMenu::TermsOfServiceAddress() const
{
    // No separator is added, so the base has to end with its own slash.
    return links.termsBaseAddress + links.packageIdentifier + ".app";
}

void SettingsSubMenu::ContactUs()
{
    Platform::OpenExternalAddress(ContactAddress());
}

void SettingsSubMenu::TermsOfService()
{
    // An empty identifier would leave a bare ".app" after the base, so nothing is opened.
    if (links.packageIdentifier.empty()) {
        Engine::Debug::LogWarning(
            "Settings: no package identifier in the settings, so no terms of service address");
        return;
    }
    Platform::OpenExternalAddress(TermsOfServiceAddress());
}

void SettingsSubMenu::PrivacyPolicy()
{
    Platform::OpenExternalAddress(links.privacyPolicyAddress);
}
