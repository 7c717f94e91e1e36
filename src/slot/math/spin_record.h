#pragma once

#include "slot/math/machine_math.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Vantor {

// One finished spin as the spin history keeps it: enough to evaluate it again and check what was paid.
//
// JSON, one object per spin:
//   {"machine": "1", "sheetSet": "regular" | "ftue", "sheetHash": "<16 hex digits>",
//    "strips": [[ids of reel 1 as the reels held them], ...], "stops": [stop per reel],
//    "bet": 500, "lines": [selected line numbers from 1], "freeSpin": false, "ftueDollars": true,
//    "paid": {"coins": 1500, "dollars": 0.05, "freeSpins": 0, "jackPot": "None"}, "coinFactor": 2}
// coinFactor is written only for a spin whose coin win a boost multiplied (absent: 1); "wilds" only for a
// spin the extra-wilds boost placed symbols on: [{"reel": 0, "row": 1, "symbol": 6}] (reel and row from 0,
// row 0 top; absent: none). The strips stay as shipped: a placed symbol covers its cell for that spin only.
// sheetHash is MachineMath::SheetHash of those strips with the machine's pay lines and scene values.
struct SpinRecord
{
    struct Paid
    {
        int64_t coins = 0;
        double dollars = 0.0;
        int freeSpins = 0;
        JackPotType jackPot = JackPotType::None;
        bool operator==(const Paid&) const = default;
    };

    std::string machine;
    SheetSet sheetSet = SheetSet::Regular;
    std::string sheetHash;
    std::vector<std::vector<int>> strips;
    std::vector<int> stops;
    int64_t bet = 0;
    std::vector<int> lines; // line numbers from 1
    bool freeSpin = false;
    bool ftueDollars = false;
    // What the evaluated coin win was multiplied by (the double-coins boost).
    int coinFactor = 1;
    // The symbols the extra-wilds boost wrote over the window of this spin.
    std::vector<PlacedSymbol> wilds;
    Paid paid;

    // The record of a spin just evaluated by i_math.
    static SpinRecord Of(const MachineMath& i_math, SheetSet i_set, std::span<const int> i_stops,
                         int64_t i_bet, std::span<const uint16_t> i_lines, bool i_freeSpin,
                         bool i_ftueDollars, const SpinResult& i_result, int i_coinFactor = 1,
                         std::span<const PlacedSymbol> i_wilds = {});

    nlohmann::json ToJson() const;
    // None, with the reason, for a record that is not one: a key missing or of the wrong type, or a number
    // its field cannot hold (never wrapped).
    static std::optional<SpinRecord> FromJson(const nlohmann::json& i_json, std::string* o_error);
};

// The last spins, newest last; the oldest go once there are more than the capacity.
class SpinHistory
{
public:
    static constexpr std::size_t capacity = 100;

    void Add(SpinRecord i_record);
    const std::deque<SpinRecord>& spins() const { return records; }
    std::string ToJsonText() const;
    // Records that do not read are dropped and counted in o_dropped; the rest are kept.
    static SpinHistory FromJsonText(const std::string& i_text, std::size_t* o_dropped = nullptr);

private:
    std::deque<SpinRecord> records;
};

// Evaluates recorded spins again with the machines' own code and compares the payment.
class SpinReplayer
{
public:
    struct Outcome
    {
        bool matches = false;
        std::string message; // why not, or what was paid
        SpinRecord::Paid replayed;
    };

    explicit SpinReplayer(SheetSource i_sheets) : sheets(std::move(i_sheets)) {}
    Outcome Replay(const SpinRecord& i_record);

private:
    SheetSource sheets;
    std::map<std::string, std::vector<PayLine>> payTables; // by machine key
    std::map<std::string, MachineMath> machines;           // by machine key, sheet hash and strips
};

// A record is about a kilobyte; replays of long sessions are logs of one record per line.
constexpr std::size_t maxSpinRecordsTextBytes = 64u << 20;

// Every record of a file: a JSON array, an object with "spins" (the spin history), or one object per line.
// None, with the reason, for a text past maxSpinRecordsTextBytes, nested past 64 levels or not JSON.
std::optional<std::vector<nlohmann::json>> ReadSpinRecordsText(const std::string& i_text,
                                                               std::string* o_error);

} // namespace Vantor
