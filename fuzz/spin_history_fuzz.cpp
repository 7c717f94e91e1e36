// The spin history file (spinhistory.dat: SpinHistory::FromJsonText) and the replay tool's record reader
// (ReadSpinRecordsText with SpinRecord::FromJson on each record).
#include "fuzz_support.h"
#include "slot/math/spin_record.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_data, size_t i_size)
{
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    std::string_view text = Fuzz::Text(i_data, i_size);
    const unsigned reader = Fuzz::TakeChoice(text, 2);
    const std::string input(text);
    if (reader == 0) {
        std::size_t dropped = 0;
        const Vantor::SpinHistory history = Vantor::SpinHistory::FromJsonText(input, &dropped);
        (void)history.ToJsonText();
        return 0;
    }
    std::string error;
    const auto records = Vantor::ReadSpinRecordsText(input, &error);
    if (!records) return 0;
    for (const nlohmann::json& record : *records)
        (void)Vantor::SpinRecord::FromJson(record, &error);
    return 0;
}
