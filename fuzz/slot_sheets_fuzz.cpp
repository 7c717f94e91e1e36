// A machine's sheets as its math reads them (MachineMath::Load: the reel strips and the pay table), one
// of them replaced by the input in the text form, the others the shipped ones; a machine that loads is
// spun and paid at a few stops.
#include "config/csv_loader.h"
#include "fuzz_support.h"
#include "slot/math/machine_definition.h"
#include "slot/math/machine_math.h"
#include "slot/math/win_evaluator.h"

#include <fstream>
#include <map>
#include <sstream>

namespace {

// Keeps each sheet after the first request, so later inputs don't touch the disk again. A sheet
// that failed to load is kept as nullopt too and isn't tried a second time. The caller gets a
// copy, so it can't change the cached rows.
std::optional<CSVLoader::Rows> ShippedSheet(const std::string& i_name)
{
    static std::map<std::string, std::optional<CSVLoader::Rows>> cache;
    auto found = cache.find(i_name);
    if (found != cache.end()) return found->second;
    std::ifstream file(Fuzz::SourceDir() + "/assets/sheets/" + i_name + "Binary.bytes", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    // The stream is false here when the file could not be opened; without this test, the empty
    // text would go to the packed reader instead.
    auto rows = file ? CSVLoader::LoadFromBinary(text.str()) : std::nullopt;
    return cache.emplace(i_name, std::move(rows)).first->second;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* i_data, size_t i_size)
{
    static const bool quiet = (Fuzz::QuietLog(), true);
    (void)quiet;
    using Vantor::MachineDefinition;
    std::string_view text = Fuzz::Text(i_data, i_size);
    const unsigned choice = Fuzz::TakeChoice(text, 12);
    const MachineDefinition* machines[] = {&MachineDefinition::Machine1(), &MachineDefinition::Machine2(),
                                           &MachineDefinition::BonusMachine()};
    // Choice 10 decodes as 10 % 3 = 1, Machine2; 10 / 3 = 3, odd, so the pay table is replaced; 10
    // / 6 = 1, the Ftue set. Choice 4 replaces the same sheet but loads the Regular set.
    // seed_writer repeats this arithmetic, so both must change together.
    const MachineDefinition& machine = *machines[choice % 3];
    const bool replacesPayTable = (choice / 3) % 2 == 1;
    const Vantor::SheetSet set = choice / 6 == 0 ? Vantor::SheetSet::Regular : Vantor::SheetSet::Ftue;
    const std::string replaced = replacesPayTable                   ? machine.payLineSheet
                                 : set == Vantor::SheetSet::Regular ? machine.regularSheet
                                                                    : machine.ftueSheet;
    const CSVLoader::Rows input = CSVLoader::ParseTextForm(text);
    const Vantor::SheetSource sheets = [&](const std::string& i_name) -> std::optional<CSVLoader::Rows> {
        if (i_name == replaced) return input;
        return ShippedSheet(i_name);
    };
    std::string error;
    auto math = Vantor::MachineMath::Load(machine, sheets, set, std::nullopt, &error);
    // A refused sheet is an ordinary outcome for fuzzed input, not a finding.
    if (!math) return 0;
    const std::vector<uint16_t> lines = Vantor::FirstLines(static_cast<int>(machine.lines.size()));
    Vantor::SpinResult result;
    std::vector<int> stops(math->strips().size(), 0);
    for (int turn = 0; turn < 4; ++turn) {
        // Turn 3, reel 2 gives 21 + 6 = 27, which is stop 7 on a strip of 20. The max keeps an
        // empty strip from causing a division by zero; its stop is then 0.
        for (std::size_t reel = 0; reel < stops.size(); ++reel)
            stops[reel] =
                (turn * 7 + static_cast<int>(reel) * 3) % std::max(1, math->strips()[reel].Length());
        // Turns 0 and 2 pass true, 1 and 3 false. The same result object goes through all four
        // spins. The second payout amount, 2^40, is beyond 32 bits and so tries the wide
        // arithmetic.
        math->Spin(stops, lines, turn % 2 == 0, result);
        (void)math->CoinsPaid(result, 10);
        (void)math->CoinsPaid(result, int64_t(1) << 40);
    }
    return 0;
}
