/*
 * Works out a machine's return to player from its sheets and formats it for display.
 * ExactMachineReturn loads the machine's maths, looks in a cache and runs the exact count only
 * when the key is new. LoadedSheets supplies sheets by name, and ReturnText turns the fraction
 * into a percentage.
 */
#include "slot/paytable/machine_return.h"

#include "config/csv_loader.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace Vantor {

std::optional<ReturnFigures> ExactMachineReturn(const MachineDefinition& i_machine, const SheetSource& i_sheets,
                                                SheetSet i_set, std::string* o_error)
{
    std::string error;
    const std::optional<MachineMath> math = MachineMath::Load(i_machine, i_sheets, i_set, std::nullopt, &error);
    if (!math) {
        if (o_error) *o_error = error;
        return std::nullopt;
    }
    // The hash covers the strips and the pay table, so edited sheets are counted again.
    using Key = std::tuple<std::string, SheetSet, uint64_t>;
    static std::map<Key, ReturnFigures> counted;
    const Key key{i_machine.key, i_set, math->SheetHash()};
    auto found = counted.find(key);
    if (found == counted.end()) {
        PlaySetup play;
        play.lines = FirstLines(math->evaluator().LineCount());
        play.ftueDollars = i_set == SheetSet::Ftue;
        found = counted.emplace(key, ExactReturn(*math, play)).first;
    }
    // Failed counts stay in the cache too, so asking again returns the same error without a new
    // count.
    if (!found->second.error.empty()) {
        if (o_error) *o_error = found->second.error;
        return std::nullopt;
    }
    return found->second;
}

SheetSource LoadedSheets()
{
    return [](const std::string& i_name) -> std::optional<std::vector<CSVData>> {
        // A sheet already in the loader is copied out; HardLoadCSV is the fallback for the rest.
        if (CSVLoader::Sheet sheet = CSVLoader::GetCsvSheet(i_name)) return *sheet;
        return CSVLoader::HardLoadCSV(i_name);
    };
}

std::string ReturnText(double i_rtp, const std::string& i_language)
{
    // Infinity and NaN have no useful percentage, so they are shown as dashes.
    if (!std::isfinite(i_rtp)) return "--";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f%%", 100.0 * i_rtp);
    std::string shown = text;
    if (i_language == "ES" || i_language == "DE")
        for (char& c : shown)
            if (c == '.') c = ',';
    return shown;
}

} // namespace Vantor
