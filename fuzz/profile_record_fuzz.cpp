// The profile record (SaveObject::FromJson), read from the local copy and from the service's answer;
// a record that reads must write and read again.
#include "fuzz_support.h"
#include "persistence/save_object.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_data, size_t i_size)
{
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    std::string error;
    auto record = SaveObject::FromJson(Fuzz::Text(i_data, i_size), &error);
    if (!record) return 0;
    const std::string written = record->ToJson();
    if (!SaveObject::FromJson(written, &error)) {
        std::fprintf(stderr, "a profile the game wrote does not read back: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
