/*
 * Polls the sound master in Update, so a changed setting reaches the neighbouring AudioSource
 * without any notification being wired.
 */
#include "ui/set_audio_clip_volume.h"

#include "engine/audio/audio_source.h"
#include "slot/slot_sound_master.h"

void SetAudioClipVolume::Update()
{
    auto* player = GetComponent<Engine::AudioSource>();
    const Vantor::SoundMaster* master = Vantor::SoundMaster::Instance();
    if (!player || !master) return;
    player->SetVolume(master->SoundOn ? master->Volume : 0.0f);
}
