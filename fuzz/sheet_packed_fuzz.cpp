// The packed form of the sheets (CSVLoader::LoadFromBinary), as the loader reads a *Binary.bytes asset,
// and the readable dump of what it reads.
#include "config/csv_loader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_data, size_t i_size)
{
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    std::string error;
    const auto rows = CSVLoader::LoadFromBinary(Fuzz::Text(i_data, i_size), &error);
    if (!rows) return 0;
    (void)CSVLoader::SaveTxtString(*rows);
    return 0;
}
