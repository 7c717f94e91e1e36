// sheetpack's export of an authored CSV (AuthoredCsv::Export: RFC 4180 parse, export checks, worksheet
// JSON, the authoring export itself) and the packed text it makes read back by the game's reader.
#include "config/authored_csv.h"
#include "config/csv_loader.h"
#include "fuzz_support.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_data, size_t i_size)
{
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    std::vector<SheetProblem> problems;
    const auto exported = AuthoredCsv::Export("Fuzz", Fuzz::Text(i_data, i_size), &problems);
    for (const SheetProblem& problem : problems)
        (void)problem.Describe();
    if (!exported) return 0;
    std::string error;
    // An export that passed its checks must be readable by the game: anything else ships a broken sheet.
    if (!CSVLoader::LoadFromBinary(exported->packed, &error)) {
        std::fprintf(stderr, "exported sheet does not read back: %s\n", error.c_str());
        std::abort();
    }
    return 0;
}
