// The gzip member reader of keyed files alone (Persistence::InflateGzipPrefix), which sees whatever a
// decrypted file holds; the first byte picks how much output is asked for.
#include "fuzz_support.h"
#include "persistence/gzip_member.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_data, size_t i_size)
{
    std::string_view text = Fuzz::Text(i_data, i_size);
    static constexpr std::size_t lengths[] = {0, 1, 16, 4096, 1 << 20, std::size_t(1) << 40};
    const std::size_t length = lengths[Fuzz::TakeChoice(text, std::size(lengths))];
    const auto inflated = Persistence::InflateGzipPrefix(text, length);
    if (inflated && inflated->size() != length) {
        std::fprintf(stderr, "asked for %zu bytes, got %zu\n", length, inflated->size());
        std::abort();
    }
    return 0;
}
