/*
 * Turns finished spins into printed text and running totals for a bot's session. The line for one
 * spin depends on its arguments alone, while counting adds each record to a tally found by machine
 * key and created at that machine's first spin. The summary is worked out from these tallies on
 * request, so it can be taken at any point and changes nothing. Coins won on free spins count but
 * their bet does not, so the share of the bet can pass 100%.
 */
#include "bot/bot_session_report.h"

#include "slot/math/machine_definition.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

std::string Dollars(double i_dollars)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", i_dollars);
    return text;
}

// The share to one decimal: 150 of 200 gives "75.0%". A machine that took no bets, such as one
// with only free spins, gets "-" instead of a division by zero.
std::string Percent(int64_t i_part, int64_t i_whole)
{
    if (i_whole <= 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%",
                  100.0 * static_cast<double>(i_part) / static_cast<double>(i_whole));
    return text;
}

} // namespace

std::string BotSessionReport::MachineName(const std::string& i_key)
{
    const Vantor::MachineDefinition* machine = Vantor::MachineDefinition::ByKey(i_key);
    return machine ? i_key + " (" + machine->title + ")" : i_key;
}

std::string BotSessionReport::SpinLine(int i_number, const Vantor::SpinRecord& i_record, int64_t i_purseCoins,
                                       double i_purseDollars)
{
    std::ostringstream line;
    line << "spin " << i_number << ": machine " << MachineName(i_record.machine) << ", bet " << i_record.bet
         << (i_record.freeSpin ? " (free spin)" : "") << ", " << i_record.lines.size() << " lines, stops";
    for (int stop : i_record.stops)
        line << ' ' << stop;
    line << ", paid " << i_record.paid.coins << " coins " << Dollars(i_record.paid.dollars) << " dollars "
         << i_record.paid.freeSpins << " free spins";
    if (i_record.paid.jackPot != Vantor::JackPotType::None)
        line << " " << Vantor::JackPotTypeName(i_record.paid.jackPot) << " jackpot";
    line << "; purse " << i_purseCoins << " coins " << Dollars(i_purseDollars) << " dollars";
    return line.str();
}

void BotSessionReport::Count(const Vantor::SpinRecord& i_record)
{
    // At most one tally can match, because a new one is added only when no key was equal.
    MachineTally* tally = nullptr;
    for (MachineTally& known : tallies)
        if (known.key == i_record.machine) tally = &known;
    if (!tally) {
        tallies.push_back(MachineTally{i_record.machine});
        // Taken after the push_back, which may move the whole vector and leave an earlier pointer
        // dangling.
        tally = &tallies.back();
    }
    ++spins;
    ++tally->spins;
    // Free spins are counted apart and add no bet. A machine with an unknown key is treated like a
    // main machine, so its bet counts.
    if (i_record.freeSpin)
        ++tally->freeSpinsPlayed;
    else if (const Vantor::MachineDefinition* machine = Vantor::MachineDefinition::ByKey(i_record.machine);
             !machine || machine->isMainController)
        tally->coinsBet += i_record.bet; // the bonus reel's spins cost nothing
    // A jackpot mark alone is no win here: the record must pay coins, dollars or free spins.
    const bool won = i_record.paid.coins > 0 || i_record.paid.dollars > 0 || i_record.paid.freeSpins > 0;
    if (won) ++tally->winningSpins;
    tally->freeSpinsWon += i_record.paid.freeSpins;
    tally->coinsWon += i_record.paid.coins;
    tally->dollarsWon += i_record.paid.dollars;
    tally->biggestWin = std::max(tally->biggestWin, i_record.paid.coins);
    if (i_record.coinFactor > 1) ++tally->doubledSpins;
    if (!i_record.wilds.empty()) ++tally->wildSpins;
}

// Null for a machine without a counted spin. The pointer leads into the vector, so a later Count
// that adds a machine can invalidate it.
const BotSessionReport::MachineTally* BotSessionReport::Machine(const std::string& i_key) const
{
    for (const MachineTally& tally : tallies)
        if (tally.key == i_key) return &tally;
    return nullptr;
}

std::vector<std::string> BotSessionReport::SummaryLines() const
{
    std::vector<std::string> lines;
    int64_t bet = 0, won = 0;
    double dollars = 0;
    for (const MachineTally& tally : tallies) {
        std::ostringstream line;
        line << "machine " << MachineName(tally.key) << ": " << tally.spins << " spins ("
             << tally.freeSpinsPlayed << " free), " << tally.winningSpins << " won, bet " << tally.coinsBet
             << " coins, won " << tally.coinsWon << " coins (" << Percent(tally.coinsWon, tally.coinsBet)
             << " of the bet), " << Dollars(tally.dollarsWon) << " dollars, " << tally.freeSpinsWon
             << " free spins, biggest win " << tally.biggestWin;
        if (tally.doubledSpins > 0 || tally.wildSpins > 0)
            line << "; boosted: " << tally.doubledSpins << " with x2 coins, " << tally.wildSpins
                 << " with extra wilds";
        lines.push_back(line.str());
        bet += tally.coinsBet;
        won += tally.coinsWon;
        dollars += tally.dollarsWon;
    }
    std::ostringstream total;
    // The percentage comes from the summed coins, not from the machines' percentages: 50 won of
    // 100 and 300 of 300 make 350 of 400, so 87.5% and not 75%.
    total << "session: " << spins << " spins on " << tallies.size()
          << (tallies.size() == 1 ? " machine" : " machines") << ", bet " << bet << " coins, won " << won
          << " coins (" << Percent(won, bet) << "), " << Dollars(dollars) << " dollars";
    lines.push_back(total.str());
    return lines;
}
