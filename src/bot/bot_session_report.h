#pragma once

#include "slot/math/spin_record.h"

#include <cstdint>
#include <string>
#include <vector>

// What a bot session played, machine by machine, and the lines it prints about it.
class BotSessionReport
{
public:
    struct MachineTally
    {
        std::string key;
        int spins = 0;
        int freeSpinsPlayed = 0;
        int winningSpins = 0;
        int freeSpinsWon = 0;
        int64_t coinsBet = 0;
        int64_t coinsWon = 0;
        int64_t biggestWin = 0;
        double dollarsWon = 0;
        int doubledSpins = 0; // played under the double-coins boost
        int wildSpins = 0;    // with the extra-wilds boost's wilds placed
    };

    // "spin 12: machine 1 (Classic Fruit), bet 100, 20 lines, stops 12 3 30 7 19, paid 150 coins 0.00
    // dollars 0 free spins; purse 10350 coins 0.05 dollars"
    static std::string SpinLine(int i_number, const Vantor::SpinRecord& i_record, int64_t i_purseCoins,
                                double i_purseDollars);
    // "1 (Classic Fruit)", or the key alone for a machine the game does not know.
    static std::string MachineName(const std::string& i_key);

    void Count(const Vantor::SpinRecord& i_record);
    int totalSpins() const { return spins; }
    const std::vector<MachineTally>& machines() const { return tallies; }
    const MachineTally* Machine(const std::string& i_key) const;
    // One line per machine, in the order first played, then the whole session.
    std::vector<std::string> SummaryLines() const;

private:
    std::vector<MachineTally> tallies;
    int spins = 0;
};
