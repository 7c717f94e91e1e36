/*
 * Silences engine logging and supplies the source path.
 */
#include "fuzz_support.h"

#include "engine/debug.h"

namespace Fuzz {

void QuietLog()
{
    Engine::Debug::SetConsoleOutput(false);
    Engine::Debug::SetCaptureLimit(1);
}

std::string SourceDir()
{
    // Fixed at compile time, so a moved checkout needs rebuilding.
    return REELVAULT_SOURCE_DIR;
}

} // namespace Fuzz
