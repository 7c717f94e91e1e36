#include "engine/audio/audio_device.h"

#include "engine/headless/headless_audio_device.h"
#include "engine/runtime.h"

namespace Engine {
namespace {

struct Facade
{
    std::unique_ptr<AudioDevice> device;
    // Held by the frame hook of the engine that drives the device's clock; expires with it.
    std::weak_ptr<double> hookAlive;
    const Runtime* hookedRuntime = nullptr;
};

Facade& State()
{
    static Facade facade;
    return facade;
}

// Hooks the device's clock to the running engine, once per engine.
void FollowEngine(Facade& io_facade)
{
    Runtime* runtime = Runtime::Current();
    if (!runtime) return;
    if (!io_facade.hookAlive.expired() && io_facade.hookedRuntime == runtime) return;
    // The real time of the last step. Shared, not a mutable capture: the engine runs copies of its hooks.
    auto last = std::make_shared<double>(runtime->time().realtime);
    io_facade.hookAlive = last;
    io_facade.hookedRuntime = runtime;
    // The asynchronous-work step comes after pause events, so the pause state is this frame's.
    runtime->AddFrameHook(FramePhase::AsyncWork, [last, runtime] {
        const double now = runtime->time().realtime;
        const double step = now > *last ? now - *last : 0;
        *last = now;
        if (auto& device = State().device) device->Advance(step, runtime->applicationPaused());
    });
}

} // namespace

AudioDevice& AudioDevice::Current()
{
    Facade& facade = State();
    if (!facade.device) facade.device = std::make_unique<HeadlessAudioDevice>();
    FollowEngine(facade);
    return *facade.device;
}

void AudioDevice::Use(std::unique_ptr<AudioDevice> i_device)
{
    Facade& facade = State();
    if (facade.device) facade.device->StopAll();
    facade.device = i_device ? std::move(i_device) : std::make_unique<HeadlessAudioDevice>();
    FollowEngine(facade);
}

VoiceId AudioDevice::NextVoiceId()
{
    static VoiceId last = 0;
    return ++last;
}

} // namespace Engine
