// The settings file (reelvault.toml: Config::ParseAppSettings), from text.
#include "config/app_settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_data, size_t i_size)
{
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    (void)Config::ParseAppSettings(Fuzz::Text(i_data, i_size), "reelvault.toml");
    return 0;
}
