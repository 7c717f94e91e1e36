/*
 * Carries setting changes from the shell to their keeper, and the kept values back. Each change is
 * notified at once and, while no values are reported, also remembered. The keeper collects those
 * with TakePending, publishes its state with Report and clears it with Withdraw.
 */
#include "ui/sound_settings.h"

#include <utility>

using CallbackGenerics::GenericVoidDelegate;

// Constant initialization makes these lists usable from other static initializers, whatever their
// order.
constinit GenericVoidDelegate<bool> SoundSettings::SoundOnChanged;
constinit GenericVoidDelegate<bool> SoundSettings::MusicOnChanged;
constinit GenericVoidDelegate<float> SoundSettings::VolumeChanged;

std::optional<SoundSettings::Values>& SoundSettings::CurrentValues()
{
    static std::optional<Values> values;
    return values;
}

SoundSettings::Pending& SoundSettings::PendingChanges()
{
    static Pending pending;
    return pending;
}

void SoundSettings::SetSound(bool i_on)
{
    if (!CurrentValues()) PendingChanges().soundOn = i_on;
    SoundOnChanged.NotifyAction(i_on);
}

void SoundSettings::SetMusic(bool i_on)
{
    if (!CurrentValues()) PendingChanges().musicOn = i_on;
    MusicOnChanged.NotifyAction(i_on);
}

void SoundSettings::SetVolume(float i_volume)
{
    if (!CurrentValues()) PendingChanges().volume = i_volume;
    VolumeChanged.NotifyAction(i_volume);
}

const std::optional<SoundSettings::Values>& SoundSettings::Current()
{
    return CurrentValues();
}

void SoundSettings::Report(const Values& i_values)
{
    CurrentValues() = i_values;
}

void SoundSettings::Withdraw()
{
    CurrentValues().reset();
}

SoundSettings::Pending SoundSettings::TakePending()
{
    // Taking the changes also empties the store, so they are not handed out twice.
    return std::exchange(PendingChanges(), Pending{});
}
