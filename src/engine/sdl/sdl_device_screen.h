#pragma once

#include "engine/device_screen.h"

namespace Engine {

// The screen saver and clipboard of SDL's video subsystem, served while the window is open.
class SdlDeviceScreen : public DeviceScreenBackend
{
public:
    void SetScreenSaverAllowed(bool i_allowed) override;
    bool SetClipboardText(const std::string& i_text) override;
    std::string ClipboardText() const override;
};

} // namespace Engine
