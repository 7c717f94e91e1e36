#pragma once

#include "engine/random.h"
#include "slot/math/machine_math.h"
#include "slot/math/reel_data.h"

#include <functional>
#include <string>
#include <vector>

namespace Vantor {

// The authors' tables of a machine: hit probabilities, the pay table with each line's payout, and the
// triple-based combination tests. Not used in play.
class PayTableAnalysis
{
public:
    using Table = std::vector<std::vector<std::string>>;

    struct WinTest
    {
        uint64_t combinations = 0;
        uint64_t winning = 0;
        uint64_t coins = 0; // pay units: coins x pay multiplier
        uint64_t freeSpins = 0;
        int winLines = 0; // of the last combination
    };

    PayTableAnalysis(const MachineMath& i_math, std::vector<uint16_t> i_lines, bool i_ftueDollars);

    std::vector<std::string> GetIconNames(bool i_addAny) const;
    static void SetRow(Table& io_table, const std::vector<std::string>& i_row, int i_beginColumn,
                       int i_rowNumber);
    Table CreatePropabilityTable() const;
    Table CreatePayTable(double& io_sumPayOut, double& io_sumPayoutFreeSpins) const;

    void CreateTriples();
    const std::vector<std::vector<Triple>>& triples() const { return reelTriples; }
    const Triple& GetRandomTriple(int i_reel, Engine::Xoshiro256& io_random) const;
    uint64_t CreatTripleCombos() const; // how many combinations of one triple per reel there are
    // Every combination of one triple per reel, evaluated.
    WinTest CalcWin() const;
    // i_count combinations of random triples.
    WinTest TestWin(Engine::Xoshiro256& io_random, int i_count = 10000) const;

    // i_message + "- elapsed time: " + hh:mm:ss.hundredths of i_action.
    static std::string Measure(const std::string& i_message, const std::function<void()>& i_action);
    static std::string FormatElapsed(double i_seconds);

private:
    void Evaluate(const std::vector<const Triple*>& i_combination, SpinResult& o_result) const;

    const MachineMath* math;
    std::vector<uint16_t> lines;
    bool ftueDollars;
    std::vector<std::vector<double>> probabilities; // per reel, per symbol
    std::vector<std::vector<Triple>> reelTriples;
};

} // namespace Vantor
