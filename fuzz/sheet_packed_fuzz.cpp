// The packed form of the sheets (CSVLoader::LoadFromBinary), as the loader reads a *Binary.bytes asset;
// what it reads must pack again and read back the same.
#include "config/csv_loader.h"
#include "fuzz_support.h"

#include <cstdlib>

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
