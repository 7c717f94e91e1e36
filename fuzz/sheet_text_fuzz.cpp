// The text form of the sheets (CSVLoader::ParseTextForm), as the loader reads a .csv asset.
#include "config/csv_loader.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_data, size_t i_size)
{
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    const CSVLoader::Rows rows = CSVLoader::ParseTextForm(Fuzz::Text(i_data, i_size));
    // Every cell a reader could ask for is reachable by its column name.
    for (const CSVData& row : rows)
        for (const std::string& key : row.GetKeys())
            (void)row[key];
    return 0;
}
