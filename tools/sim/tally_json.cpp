/*
 * Turns a player's tally into JSON on the worker's side and reads it back into plain figures on
 * the sim's side. The two functions share no state; what ties them is the set of key names, so a
 * key added, renamed or dropped in one must change in the other. The writer puts out every key
 * even for a tally that holds nothing but a failure, and the reader insists on every key, so a
 * failed run still reads back as a result with its failure text.
 */
#include "tally_json.h"

// Machines come from the spin report, and the bets and wins split by sheet kind are looked up by
// key in two separate maps. A machine that stands only in those maps is therefore not written.
nlohmann::json TallyToJson(const SimPlayerTally& i_tally)
{
    nlohmann::json machines = nlohmann::json::array();
    for (const BotSessionReport::MachineTally& machine : i_tally.spins.machines()) {
        const auto regular = i_tally.regularBetWon.find(machine.key);
        const auto ftue = i_tally.ftueBetWon.find(machine.key);
        // A machine without an entry in one of the maps gets 0 for both of its figures instead of
        // losing the keys, because the reader refuses a machine that lacks any of them.
        machines.push_back(
            {{"key", machine.key},
             {"spins", machine.spins},
             {"coinsBet", machine.coinsBet},
             {"coinsWon", machine.coinsWon},
             {"dollarsWon", machine.dollarsWon},
             {"regularBet", regular == i_tally.regularBetWon.end() ? 0 : regular->second.first},
             {"regularWon", regular == i_tally.regularBetWon.end() ? 0 : regular->second.second},
             {"ftueBet", ftue == i_tally.ftueBetWon.end() ? 0 : ftue->second.first},
             {"ftueWon", ftue == i_tally.ftueBetWon.end() ? 0 : ftue->second.second}});
    }
    return {{"userId", i_tally.userId},
            {"sessions", i_tally.sessions},
            {"stalls", i_tally.stalls},
            {"machines", machines},
            {"bigWins", i_tally.bigWins},
            {"boostOffersSeen", i_tally.boostOffersSeen},
            {"adsWatched", i_tally.adsWatched},
            {"boostsTaken", i_tally.boostsTaken},
            {"piggyLooks", i_tally.piggyLooks},
            {"piggyOffers", i_tally.piggyOffers},
            {"piggyBreaks", i_tally.piggyBreaks},
            {"offerwallOpened", i_tally.offerwallOpened},
            {"offerwallPlayed", i_tally.offerwallPlayed},
            {"cashOutsTried", i_tally.cashOutsTried},
            {"cashOutsAsked", i_tally.cashOutsAsked},
            {"payoutList", i_tally.payoutList},
            {"vault", i_tally.vault},
            {"wallet", i_tally.wallet},
            {"dayReachedMinimum", i_tally.dayReachedMinimum},
            {"daysPlayed", i_tally.daysPlayed},
            {"failure", i_tally.failure}};
}

// The result is returned only once every field is read, so a caller never sees a half-filled one.
// Keys it doesn't know are ignored, o_error may be null, and on success it is left untouched.
std::optional<PlayerResult> PlayerResultFromJson(const std::string& i_text, std::string* o_error)
{
    // With exceptions off, a syntax error or an empty text gives a discarded value, which is not
    // an object, so the check below catches broken text and a valid array or number alike.
    const nlohmann::json json = nlohmann::json::parse(i_text, nullptr, false);
    if (!json.is_object()) {
        if (o_error) *o_error = "not a JSON object";
        return std::nullopt;
    }
    // A missing key makes at() throw and a value of the wrong type makes get() throw; both derive
    // from the exception caught below, whose text becomes the reason.
    try {
        PlayerResult result;
        result.userId = json.at("userId").get<std::string>();
        result.sessions = json.at("sessions").get<int>();
        result.stalls = json.at("stalls").get<int>();
        // The values fill MachineFigures by position, so their order must follow its declaration:
        // two int64_t values swapped here would still compile.
        for (const nlohmann::json& machine : json.at("machines"))
            result.machines.push_back(
                {machine.at("key").get<std::string>(), machine.at("spins").get<int>(),
                 machine.at("coinsBet").get<int64_t>(), machine.at("coinsWon").get<int64_t>(),
                 machine.at("dollarsWon").get<double>(), machine.at("regularBet").get<int64_t>(),
                 machine.at("regularWon").get<int64_t>(), machine.at("ftueBet").get<int64_t>(),
                 machine.at("ftueWon").get<int64_t>()});
        result.bigWins = json.at("bigWins").get<int>();
        result.boostOffersSeen = json.at("boostOffersSeen").get<int>();
        result.adsWatched = json.at("adsWatched").get<int>();
        result.boostsTaken = json.at("boostsTaken").get<int>();
        result.piggyLooks = json.at("piggyLooks").get<int>();
        result.piggyOffers = json.at("piggyOffers").get<int>();
        result.piggyBreaks = json.at("piggyBreaks").get<int>();
        result.offerwallOpened = json.at("offerwallOpened").get<int>();
        result.offerwallPlayed = json.at("offerwallPlayed").get<int>();
        result.cashOutsTried = json.at("cashOutsTried").get<int>();
        result.cashOutsAsked = json.at("cashOutsAsked").get<int>();
        result.payoutList = json.at("payoutList").get<std::vector<std::string>>();
        result.vault = json.at("vault").get<int64_t>();
        result.wallet = json.at("wallet").get<int64_t>();
        result.dayReachedMinimum = json.at("dayReachedMinimum").get<int>();
        result.daysPlayed = json.at("daysPlayed").get<int>();
        result.failure = json.at("failure").get<std::string>();
        return result;
    } catch (const nlohmann::json::exception& error) {
        if (o_error) *o_error = error.what();
        return std::nullopt;
    }
}
