#pragma once

#include <cstdint>
#include <string>

// How every amount the player sees is written: one name, one icon and one format for each unit, in the
// chosen language's number style. Four units stand on the screen:
// - coins: the play money the reels take and pay;
// - vouchers: what videos and offers earn; they fill the piggy bank and become wallet cash when it breaks;
// - cash: the wallet, real money in the payout currency, cashed out from the payout minimum up;
// - gems: the purse's in-game dollars, won on some lines; a score of the reels, never money.
namespace MoneyText {

enum class Unit
{
    Coins,
    Vouchers,
    Cash,
    Gems,
};

// The unit's name as the player reads it ("coins", "vouchers", "cash", "gems") and its icon sprite.
const char* NameOf(Unit i_unit);
const char* IconOf(Unit i_unit);

// The chosen language's code ("EN-US" before the translations are loaded).
std::string Language();

// Between the groups of three digits of a coin amount: a space that does not break (U+00A0).
inline constexpr const char* coinGroupSeparator = "\u00a0";
// Coins grouped by three digits with a space, in every language: "1 234 567", "16 000", "999"; below 1
// "0". The amount on the screen reads as the purse's number format "# ### ### ### ###".
std::string Coins(int64_t i_coins, const std::string& i_language = Language());
// A whole amount with the language's thousands separator: "16,000" (EN-US), "16.000" (DE and ES; ES
// groups from five digits on, "1000"); an unknown amount (below zero) reads "--".
std::string Vouchers(int64_t i_vouchers, const std::string& i_language = Language());
// Money in a currency symbol, to the cent (half a cent up): "$1.00" (EN-US), "1,00 $" and "1,00 €" (ES,
// DE); a symbol of letters stands apart ("CHF 5.00"). An amount below zero or not a number is unknown:
// "$--" / "-- $".
std::string Cash(double i_amount, const std::string& i_symbol, const std::string& i_language = Language());
// The money vouchers are worth at i_rate vouchers to the unit, rounded down to the cent so a balance
// never reads more than it holds; unknown for vouchers below zero or a rate that is not above zero.
std::string CashOfVouchers(int64_t i_vouchers, double i_rate, const std::string& i_symbol,
                           const std::string& i_language = Language());
// Gems with up to two decimals and no trailing zeros ("0.14", "3.5", "3"; "0,14" in ES and DE).
std::string Gems(double i_gems, const std::string& i_language = Language());

// "$3.20 of $5.00": how far an amount is toward a target, both already written.
std::string Of(const std::string& i_amount, const std::string& i_target);

// The text of a localization id in the chosen language, i_english while there is none; "%1", "%2" and
// "%3" in it are replaced by the arguments.
std::string Say(const std::string& i_id, const std::string& i_english, const std::string& i_1 = "",
                const std::string& i_2 = "", const std::string& i_3 = "");

// What the unit is and how it turns into money, for the popup a tap on its pill opens.
std::string TitleOf(Unit i_unit);
std::string ExplanationOf(Unit i_unit);

} // namespace MoneyText
