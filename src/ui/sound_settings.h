#pragma once

#include "core/callback_lists.h"

#include <optional>

// The player's sound, music and volume settings as the shell sees and changes them. The sound master of
// the slot screen keeps and stores them: it listens to the change lists below, applies what they carry,
// and reports what it holds, which the shell shows and follows.
class SoundSettings
{
public:
    SoundSettings() = delete;

    struct Values
    {
        bool soundOn = true;
        bool musicOn = false;
        float volume = 0.4f;
    };

    // Changes asked for here, given to whoever keeps the settings.
    static CallbackGenerics::GenericVoidDelegate<bool> SoundOnChanged;
    static CallbackGenerics::GenericVoidDelegate<bool> MusicOnChanged;
    static CallbackGenerics::GenericVoidDelegate<float> VolumeChanged;

    static void SetSound(bool i_on);
    static void SetMusic(bool i_on);
    static void SetVolume(float i_volume);

    // What the keeper on screen holds; empty while none is.
    static const std::optional<Values>& Current();

    // The keeper's side.
    static void Report(const Values& i_values);
    static void Withdraw();

    // Changes asked for while no keeper was on screen, for the next one to apply when it starts.
    struct Pending
    {
        std::optional<bool> soundOn;
        std::optional<bool> musicOn;
        std::optional<float> volume;
    };
    static Pending TakePending();

private:
    static std::optional<Values>& CurrentValues();
    static Pending& PendingChanges();
};
