/*
 * Each update copies the reported sound settings to the player beside it, so no change listener is
 * needed.
 */
#include "ui/set_audio_clip_volume.h"

#include "engine/audio/audio_source.h"
#include "ui/sound_settings.h"

void SetAudioClipVolume::Update()
{
    auto* player = GetComponent<Engine::AudioSource>();
    const auto& settings = SoundSettings::Current();
    if (!player || !settings) return;
    player->SetVolume(settings->soundOn ? settings->volume : 0.0f);
}
