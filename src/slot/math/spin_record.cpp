/*
 * Captures evaluated spins as records, carries them through JSON and pays them out again to
 * compare the result. Of builds a record and SpinHistory keeps the newest ones as text. On the way
 * back, ReadSpinRecordsText only splits text into JSON values, FromJson checks their types and
 * number ranges, and Replay checks them against the machine before evaluating. Replay takes the
 * strips from the record but the pay lines from the sheets, and the sheet hash ties the two
 * together. Its pay tables and machines stay cached in the SpinReplayer between calls.
 */
#include "slot/math/spin_record.h"

#include "engine/json_text.h"
#include "slot/math/pay_table_reader.h"

#include <sstream>

namespace Vantor {

namespace {

// Compares with the names JackPotTypeName gives, the same ones ToJson writes, so reading and
// writing cannot drift apart. The spelling must match exactly.
std::optional<JackPotType> JackPotFromName(const std::string& i_name)
{
    for (JackPotType type : {JackPotType::None, JackPotType::Mini, JackPotType::Maxi, JackPotType::Mega})
        if (i_name == JackPotTypeName(type)) return type;
    return std::nullopt;
}

// A number of the record as T, refused (not wrapped) when it is no whole number T holds.
template <class T> T Whole(const nlohmann::json& i_json, const std::string& i_name)
{
    const std::optional<T> number = Engine::WholeNumber<T>(i_json);
    // FromJson catches this and the other throws of these helpers and turns them into its error
    // text.
    if (!number) throw std::invalid_argument(i_name + " is not a whole number in range");
    return *number;
}

std::vector<int> Wholes(const nlohmann::json& i_json, const std::string& i_name)
{
    // A JSON null has size 0, so without this test it would read as an empty list.
    if (!i_json.is_array()) throw std::invalid_argument(i_name + " is not a list");
    std::vector<int> numbers;
    numbers.reserve(i_json.size());
    // The index joins the name for the message: element 4 of "strips[1]" is reported as
    // "strips[1][4] is not a whole number in range".
    for (std::size_t i = 0; i < i_json.size(); ++i)
        numbers.push_back(Whole<int>(i_json[i], i_name + "[" + std::to_string(i) + "]"));
    return numbers;
}

std::string Describe(const SpinRecord::Paid& i_paid)
{
    std::ostringstream text;
    text << i_paid.coins << " coins, " << i_paid.dollars << " dollars, " << i_paid.freeSpins << " free spins";
    if (i_paid.jackPot != JackPotType::None) text << ", " << JackPotTypeName(i_paid.jackPot) << " jackpot";
    return text.str();
}

} // namespace

SpinRecord SpinRecord::Of(const MachineMath& i_math, SheetSet i_set, std::span<const int> i_stops,
                          int64_t i_bet, std::span<const uint16_t> i_lines, bool i_freeSpin,
                          bool i_ftueDollars, const SpinResult& i_result, int i_coinFactor,
                          std::span<const PlacedSymbol> i_wilds)
{
    SpinRecord record;
    record.machine = i_math.definition().key;
    record.sheetSet = i_set;
    record.sheetHash = MachineMath::HashText(i_math.SheetHash());
    for (const ReelData& reel : i_math.strips())
        record.strips.push_back(reel.symbOrder);
    record.stops.assign(i_stops.begin(), i_stops.end());
    record.bet = i_bet;
    // Selected lines are indexes from 0 and the record counts from 1, so 0, 2, 4 become 1, 3, 5;
    // Replay subtracts the 1 again. The sum is an int, so a uint16_t index cannot wrap.
    for (uint16_t line : i_lines)
        record.lines.push_back(line + 1);
    record.freeSpin = i_freeSpin;
    record.ftueDollars = i_ftueDollars;
    record.coinFactor = i_coinFactor;
    record.wilds.assign(i_wilds.begin(), i_wilds.end());
    // The coin factor is already in this amount, so Replay has to apply the same factor before it
    // compares.
    record.paid.coins = i_math.CoinsPaid(i_result, i_bet, i_coinFactor);
    record.paid.dollars = i_result.dollars;
    record.paid.freeSpins = i_result.freeSpins;
    record.paid.jackPot = i_result.jackPot;
    return record;
}

nlohmann::json SpinRecord::ToJson() const
{
    nlohmann::json json{{"machine", machine},
                        {"sheetSet", SheetSetName(sheetSet)},
                        {"sheetHash", sheetHash},
                        {"strips", strips},
                        {"stops", stops},
                        {"bet", bet},
                        {"lines", lines},
                        {"freeSpin", freeSpin},
                        {"ftueDollars", ftueDollars},
                        {"paid",
                         {{"coins", paid.coins},
                          {"dollars", paid.dollars},
                          {"freeSpins", paid.freeSpins},
                          {"jackPot", JackPotTypeName(paid.jackPot)}}}};
    if (coinFactor != 1) json["coinFactor"] = coinFactor;
    if (!wilds.empty()) {
        nlohmann::json cells = nlohmann::json::array();
        for (const PlacedSymbol& cell : wilds)
            cells.push_back({{"reel", cell.reel}, {"row", cell.row}, {"symbol", cell.symbol}});
        json["wilds"] = std::move(cells);
    }
    return json;
}

std::optional<SpinRecord> SpinRecord::FromJson(const nlohmann::json& i_json, std::string* o_error)
{
    // A missing key makes at() throw and a wrong type makes get() throw. Both end in the one catch
    // below with the explicit checks, so a half-filled record never leaves this method.
    try {
        SpinRecord record;
        record.machine = i_json.at("machine").get<std::string>();
        const std::optional<SheetSet> set = SheetSetFromName(i_json.at("sheetSet").get<std::string>());
        if (!set) throw std::invalid_argument("sheetSet is neither \"regular\" nor \"ftue\"");
        record.sheetSet = *set;
        record.sheetHash = i_json.at("sheetHash").get<std::string>();
        const nlohmann::json& strips = i_json.at("strips");
        if (!strips.is_array()) throw std::invalid_argument("strips is not a list");
        for (std::size_t reel = 0; reel < strips.size(); ++reel)
            record.strips.push_back(Wholes(strips[reel], "strips[" + std::to_string(reel) + "]"));
        record.stops = Wholes(i_json.at("stops"), "stops");
        record.bet = Whole<int64_t>(i_json.at("bet"), "bet");
        record.lines = Wholes(i_json.at("lines"), "lines");
        record.freeSpin = i_json.at("freeSpin").get<bool>();
        record.ftueDollars = i_json.at("ftueDollars").get<bool>();
        const nlohmann::json& paid = i_json.at("paid");
        record.paid.coins = Whole<int64_t>(paid.at("coins"), "paid.coins");
        const std::optional<double> dollars = Engine::FiniteNumber<double>(paid.at("dollars"));
        if (!dollars) throw std::invalid_argument("paid.dollars is not a finite number");
        record.paid.dollars = *dollars;
        record.paid.freeSpins = Whole<int>(paid.at("freeSpins"), "paid.freeSpins");
        const std::optional<JackPotType> jackPot = JackPotFromName(paid.at("jackPot").get<std::string>());
        if (!jackPot) throw std::invalid_argument("unknown jackPot");
        record.paid.jackPot = *jackPot;
        // Looked up with find because the key may be absent; the member's default of 1 then stands
        // and passes the range check below.
        const auto coinFactor = i_json.find("coinFactor");
        if (coinFactor != i_json.end()) record.coinFactor = Whole<int>(*coinFactor, "coinFactor");
        if (record.coinFactor < 1 || record.coinFactor > 2)
            throw std::invalid_argument("coinFactor out of range");
        const auto wilds = i_json.find("wilds");
        if (wilds != i_json.end()) {
            if (!wilds->is_array()) throw std::invalid_argument("wilds is not a list");
            for (std::size_t i = 0; i < wilds->size(); ++i) {
                const nlohmann::json& cell = (*wilds)[i];
                const std::string name = "wilds[" + std::to_string(i) + "]";
                if (!cell.is_object()) throw std::invalid_argument(name + " is not an object");
                // cell is const, and operator[] on a const object is undefined for a missing key,
                // so the keys must be proven present before the reads below.
                for (const char* key : {"reel", "row", "symbol"})
                    if (!cell.contains(key)) throw std::invalid_argument(name + " has no " + key);
                record.wilds.push_back({Whole<int>(cell["reel"], name + ".reel"),
                                        Whole<int>(cell["row"], name + ".row"),
                                        Whole<int>(cell["symbol"], name + ".symbol")});
            }
        }
        return record;
    } catch (const std::exception& e) {
        if (o_error) *o_error = std::string("not a spin record: ") + e.what();
        return std::nullopt;
    }
}

void SpinHistory::Add(SpinRecord i_record)
{
    records.push_back(std::move(i_record));
    // Trimming follows the push, so the record just added stays: at 100 records the push makes 101
    // and the oldest one goes.
    while (records.size() > capacity)
        records.pop_front();
}

std::string SpinHistory::ToJsonText() const
{
    nlohmann::json spins = nlohmann::json::array();
    for (const SpinRecord& record : records)
        spins.push_back(record.ToJson());
    // dump() without indentation makes the text begin with {"spins":, the nine characters by which
    // ReadSpinRecordsText knows a history.
    return nlohmann::json{{"spins", spins}}.dump();
}

SpinHistory SpinHistory::FromJsonText(const std::string& i_text, std::size_t* o_dropped)
{
    SpinHistory history;
    std::size_t dropped = 0;
    const std::optional<std::vector<nlohmann::json>> items = ReadSpinRecordsText(i_text, nullptr);
    if (items) {
        for (const nlohmann::json& item : *items) {
            std::optional<SpinRecord> record = SpinRecord::FromJson(item, nullptr);
            // Add enforces the capacity here too. Of 130 readable records the last 100 remain, and
            // the 30 pushed out are not counted as dropped.
            if (record)
                history.Add(std::move(*record));
            else
                ++dropped;
        }
    } else if (!i_text.empty()) {
        // Text that cannot be split into records counts as one drop, since the number of records
        // in it is unknown.
        dropped = 1;
    }
    if (o_dropped) *o_dropped = dropped;
    return history;
}

std::optional<std::vector<nlohmann::json>> ReadSpinRecordsText(const std::string& i_text,
                                                               std::string* o_error)
{
    const Engine::JsonLimits limits{.maxBytes = maxSpinRecordsTextBytes};
    std::vector<nlohmann::json> items;
    const std::size_t first = i_text.find_first_not_of(" \t\r\n");
    // Blank text is an empty list, not an error.
    if (first == std::string::npos) return items;
    // A list, a history or a text without a newline is parsed as one JSON value. Other text is
    // read line by line, so each line must hold a complete value; a single record with a newline
    // after it takes that path and gives one item.
    if (i_text[first] == '[' || i_text.compare(first, 9, "{\"spins\":") == 0 ||
        i_text.find('\n', first) == std::string::npos) {
        Engine::JsonParsed<nlohmann::json> whole = Engine::ParseJsonText<nlohmann::json>(i_text, limits);
        if (whole.error) {
            if (o_error) *o_error = whole.error.message;
            return std::nullopt;
        }
        nlohmann::json& value = whole.value;
        if (value.is_array()) return std::move(value.get_ref<nlohmann::json::array_t&>());
        if (value.is_object() && value.contains("spins") && value["spins"].is_array())
            return std::move(value["spins"].get_ref<nlohmann::json::array_t&>());
        // A lone object counts as one record. Its keys are not looked at here; that is left to
        // FromJson.
        if (value.is_object()) return std::vector<nlohmann::json>{std::move(value)};
        if (o_error) *o_error = "neither a record, a list of records nor a spin history";
        return std::nullopt;
    }
    // The parser below sees one line at a time, so the limit on the whole text has to be tested
    // here.
    if (i_text.size() > limits.maxBytes) {
        if (o_error) *o_error = "larger than " + std::to_string(limits.maxBytes) + " bytes";
        return std::nullopt;
    }
    std::istringstream lines(i_text);
    std::string line;
    // Blank lines are skipped but still counted, so the number in an error matches the line in the
    // text. One line that does not parse fails the whole text.
    for (std::size_t number = 1; std::getline(lines, line); ++number) {
        if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
        Engine::JsonParsed<nlohmann::json> item = Engine::ParseJsonText<nlohmann::json>(line, limits);
        if (item.error) {
            if (o_error) *o_error = "line " + std::to_string(number) + ": " + item.error.message;
            return std::nullopt;
        }
        items.push_back(std::move(item.value));
    }
    return items;
}

// Each early return leaves matches false, replayed at its defaults and the reason in message. The
// checks run before Spin because the stops, lines and placements come from the record and may not
// fit the machine.
SpinReplayer::Outcome SpinReplayer::Replay(const SpinRecord& i_record)
{
    Outcome outcome;
    const MachineDefinition* machine = MachineDefinition::ByKey(i_record.machine);
    if (!machine) {
        outcome.message = "unknown machine \"" + i_record.machine + "\"";
        return outcome;
    }
    // The pay lines are read from the sheets once per machine key. Only a successful read is
    // stored, so a failed one is tried again on the next call.
    auto payTable = payTables.find(machine->key);
    if (payTable == payTables.end()) {
        const std::optional<std::vector<CSVData>> rows = sheets(machine->payLineSheet);
        if (!rows || rows->empty()) {
            outcome.message = "sheet \"" + machine->payLineSheet + "\" is missing or empty";
            return outcome;
        }
        std::string error;
        std::optional<std::vector<PayLine>> lines =
            PayTableReader::CreatePayLines(*rows, *machine, nullptr, &error);
        if (!lines) {
            outcome.message = error;
            return outcome;
        }
        payTable = payTables.emplace(machine->key, std::move(*lines)).first;
    }
    // Keyed by the strips themselves: a record whose strips differ from its hash must not borrow a machine.
    std::string cacheKey = machine->key + "/" + i_record.sheetHash;
    // The separators keep different strips apart: {1,2},{3} adds "|1,2,|3," while {1},{2,3} adds
    // "|1,|2,3,".
    for (const std::vector<int>& strip : i_record.strips) {
        cacheKey += '|';
        for (int id : strip)
            cacheKey += std::to_string(id) + ',';
    }
    auto math = machines.find(cacheKey);
    if (math == machines.end()) {
        std::vector<ReelData> strips;
        for (const std::vector<int>& strip : i_record.strips)
            strips.emplace_back(strip);
        std::string error;
        std::optional<MachineMath> built =
            MachineMath::Create(*machine, std::move(strips), payTable->second, &error);
        if (!built) {
            outcome.message = error;
            return outcome;
        }
        const std::string hash = MachineMath::HashText(built->SheetHash());
        // The hash is computed from the machine just built and compared before the machine is
        // cached. A cached machine has therefore passed this test for its key, and later records
        // with that key need not repeat it.
        if (hash != i_record.sheetHash) {
            outcome.message = "sheet hash " + hash + " differs from the recorded " + i_record.sheetHash +
                              ": the pay lines or strips are not the ones the spin was paid on";
            return outcome;
        }
        math = machines.emplace(cacheKey, std::move(*built)).first;
    }
    // The loop below indexes the strips by reel, so the counts must agree first.
    if (i_record.stops.size() != math->second.strips().size()) {
        outcome.message = "stops for " + std::to_string(i_record.stops.size()) + " reels";
        return outcome;
    }
    for (std::size_t reel = 0; reel < i_record.stops.size(); ++reel)
        if (i_record.stops[reel] < 0 || i_record.stops[reel] >= math->second.strips()[reel].Length()) {
            outcome.message =
                "stop " + std::to_string(i_record.stops[reel]) + " is off reel " + std::to_string(reel + 1);
            return outcome;
        }
    std::vector<uint16_t> lines;
    for (int number : i_record.lines) {
        // Lines must rise strictly, which also refuses duplicates. For 1, 3, 3 the last gives 2 <=
        // 2 and is rejected, while 1, 3, 5 becomes 0, 2, 4. The lower bound is tested before the
        // cast, which would wrap a negative index.
        if (number < 1 || number > math->second.evaluator().LineCount() ||
            (!lines.empty() && number - 1 <= lines.back())) {
            outcome.message =
                "line numbers must rise from 1 to " + std::to_string(math->second.evaluator().LineCount());
            return outcome;
        }
        lines.push_back(static_cast<uint16_t>(number - 1));
    }
    if (const std::string error = math->second.PlacementError(i_record.wilds); !error.empty()) {
        outcome.message = error;
        return outcome;
    }
    SpinResult result;
    // The record's freeSpin and sheetSet are not passed on, so they do not affect the replayed
    // payment.
    math->second.Spin(i_record.stops, lines, i_record.ftueDollars, result, i_record.wilds);
    // The bet is whatever 64-bit number the record held, so the product may overflow; the checked
    // form returns no value then.
    const std::optional<int64_t> coins =
        math->second.CheckedCoinsPaid(result, i_record.bet, i_record.coinFactor);
    if (!coins) {
        outcome.message =
            "bet " + std::to_string(i_record.bet) + ": the coins this spin pays do not fit 64 bits";
        return outcome;
    }
    outcome.replayed.coins = *coins;
    outcome.replayed.dollars = result.dollars;
    outcome.replayed.freeSpins = result.freeSpins;
    outcome.replayed.jackPot = result.jackPot;
    // Compares coins, dollars, free spins and jackpot for equality, with no tolerance on the
    // dollars: a replay has to arrive at the same double.
    outcome.matches = outcome.replayed == i_record.paid;
    outcome.message =
        outcome.matches ? "paid " + Describe(outcome.replayed)
                        : "recorded " + Describe(i_record.paid) + ", evaluated " + Describe(outcome.replayed);
    return outcome;
}

} // namespace Vantor
