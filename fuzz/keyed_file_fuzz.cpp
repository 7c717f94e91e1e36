// The keyed file container as the file store reads it (LocalFilePathAssistant::DecodeKeyed: salt, IV,
// Rijndael-256 CBC under a PBKDF2 key, PKCS#7, then the gzip member) under a fixed pass phrase.
#include "fuzz_support.h"
#include "persistence/local_file_path_assistant.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_data, size_t i_size)
{
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    static const std::string passPhrase = "fuzz-pass-phrase";
    (void)LocalFilePathAssistant::DecodeKeyed(std::string(Fuzz::Text(i_data, i_size)), passPhrase);
    return 0;
}
