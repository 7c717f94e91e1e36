/*
 * Turns amounts into the text shown to the player, and supplies each unit's name, icon, title and
 * explanation. The language code selects a NumberStyle; cash and gem amounts are first reduced to
 * whole cents, so that grouping and decimals work on integers and not on doubles. Amounts that
 * cannot be shown become "--" or "0", depending on the unit. Sentences go through Say, which
 * chooses between the translation and the English and then fills in amounts that are already
 * formatted.
 */
#include "ui/money_text.h"

#include "ui/localization_manager.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace MoneyText {

namespace {

// How one language writes a number. The grouping minimum counts the digits before the decimal mark
// only.
struct NumberStyle
{
    char decimal;
    char group;
    // Spanish leaves four-digit numbers ungrouped ("1000", "10.000").
    int minimumGroupedDigits;
    // True gives "$1.50", false gives "1,50 $".
    bool symbolFirst;
};

NumberStyle StyleOf(const std::string& i_language)
{
    if (i_language == "DE") return {',', '.', 4, false};
    if (i_language == "ES") return {',', '.', 5, false};
    // Languages without a line of their own are written the English way.
    return {'.', ',', 4, true};
}

std::string Grouped(uint64_t i_value, const NumberStyle& i_style)
{
    std::string digits = std::to_string(i_value);
    if (static_cast<int>(digits.size()) < i_style.minimumGroupedDigits) return digits;
    // Works from the right so that positions still to come stay valid: "1234567" gets a mark at 4,
    // then at 1, giving "1,234,567". Stopping at 0 keeps "123456" from starting with a mark.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), 1, i_style.group);
    return digits;
}

bool IsLetters(const std::string& i_symbol)
{
    if (i_symbol.empty()) return false;
    for (unsigned char c : i_symbol)
        if (c >= 0x80 || !std::isalpha(c)) return false;
    return true;
}

std::string WithSymbol(const std::string& i_number, const std::string& i_symbol, const NumberStyle& i_style)
{
    // Without a symbol the bare number is returned, with no stray space.
    if (i_symbol.empty()) return i_number;
    if (!i_style.symbolFirst) return i_number + " " + i_symbol;
    // A code made of letters needs a space to stay readable, "USD 5.00", while a sign is attached
    // directly, "$5.00".
    return IsLetters(i_symbol) ? i_symbol + " " + i_number : i_symbol + i_number;
}

// Cents as "1,234.56" in the language's style.
std::string CentsText(uint64_t i_cents, const NumberStyle& i_style)
{
    char fraction[4];
    // Padded to two digits, so 1205 cents give "12" and "05", not "12.5".
    std::snprintf(fraction, sizeof fraction, "%02u", static_cast<unsigned>(i_cents % 100));
    return Grouped(i_cents / 100, i_style) + i_style.decimal + fraction;
}

// Beyond this a double no longer holds every cent; nothing the game counts comes near it.
constexpr double kMostCents = 9.0e15;

} // namespace

const char* NameOf(Unit i_unit)
{
    switch (i_unit) {
    case Unit::Coins:
        return "coins";
    case Unit::Vouchers:
        return "vouchers";
    case Unit::Cash:
        return "cash";
    case Unit::Gems:
        return "gems";
    }
    return "";
}

const char* IconOf(Unit i_unit)
{
    switch (i_unit) {
    case Unit::Coins:
        return "art/icons/coin";
    case Unit::Vouchers:
        return "art/icons/voucher";
    case Unit::Cash:
        return "art/icons/dollar";
    case Unit::Gems:
        return "art/icons/gem";
    }
    return "";
}

std::string Language()
{
    const LocalizationManager* localization = LocalizationManager::instance();
    // The language counts from Awake on, even before the sheet is loaded, so numbers may already
    // follow it while texts are still English.
    return localization ? localization->currentLanguage : LocalizationManager::kDefaultLanguage;
}

std::string Coins(int64_t i_coins, [[maybe_unused]] const std::string& i_language)
{
    if (i_coins <= 0) return "0";
    // "# ### ### ### ###" in every language; the space does not break, so a wrapped text keeps the
    // number on one line.
    std::string digits = std::to_string(static_cast<uint64_t>(i_coins));
    // Going from the right also means the separator may be several bytes long without upsetting
    // the positions left: 1234567 is split at 4 and then at 1.
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<size_t>(at), coinGroupSeparator);
    return digits;
}

std::string Vouchers(int64_t i_vouchers, const std::string& i_language)
{
    // A negative count shows as "--", unlike Coins, where it shows as "0".
    return i_vouchers < 0 ? "--" : Grouped(static_cast<uint64_t>(i_vouchers), StyleOf(i_language));
}

// Rounds to the nearest cent: 2.999 becomes 299.9, then 300 after adding the half and cutting, and
// shows as "3.00" with its symbol.
std::string Cash(double i_amount, const std::string& i_symbol, const std::string& i_language)
{
    const NumberStyle style = StyleOf(i_language);
    // The tiny nudge keeps 0.285 (stored as 0.28499...) from losing its half cent.
    const double cents = std::floor(i_amount * 100 + 0.5 + 1e-7);
    // Has to come before the cast below, because converting a NaN, a negative or an oversized
    // double to an unsigned integer is undefined. NaN needs its own test, as it passes both
    // comparisons.
    if (!std::isfinite(i_amount) || i_amount < 0 || cents > kMostCents)
        return WithSymbol("--", i_symbol, style);
    return WithSymbol(CentsText(static_cast<uint64_t>(cents), style), i_symbol, style);
}

std::string CashOfVouchers(int64_t i_vouchers, double i_rate, const std::string& i_symbol,
                           const std::string& i_language)
{
    const NumberStyle style = StyleOf(i_language);
    // i_rate is the number of vouchers that make one whole unit of money, and it is divided by
    // below, so zero is turned away with the other unusable values.
    if (i_vouchers < 0 || !std::isfinite(i_rate) || i_rate <= 0) return WithSymbol("--", i_symbol, style);
    // Whole cents first, in integers where the rate allows: 749999 vouchers are $7.49, not $7.50.
    const double perCent = i_rate / 100;
    // Always rounds down, so a part of a cent is never shown. At a rate of 100000 perCent is 1000,
    // and 749999 / 1000 gives 749 cents exactly. At a rate of 250 perCent is 2.5, so 9 vouchers
    // give 3.6 and show as 3 cents; there the small addition saves a quotient that landed just
    // under a whole number.
    const double cents = perCent == std::floor(perCent)
                             ? static_cast<double>(i_vouchers / static_cast<int64_t>(perCent))
                             : std::floor(static_cast<double>(i_vouchers) / perCent + 1e-9);
    // A very small rate can push the quotient past what the cast can take.
    if (!std::isfinite(cents) || cents > kMostCents) return WithSymbol("--", i_symbol, style);
    return WithSymbol(CentsText(static_cast<uint64_t>(cents), style), i_symbol, style);
}

std::string Gems(double i_gems, const std::string& i_language)
{
    const NumberStyle style = StyleOf(i_language);
    if (!std::isfinite(i_gems) || i_gems <= 0) return "0";
    const double cents = std::floor(i_gems * 100 + 0.5 + 1e-7);
    if (cents > kMostCents) return "--";
    std::string text = CentsText(static_cast<uint64_t>(cents), style);
    // Drops decimals that say nothing: 2.5 goes from "2.50" to "2.5", and 10 from "10.00" to
    // "10.". The decimal mark stops the loop, so zeros of the whole part survive, and the next
    // line removes a mark left at the end.
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == style.decimal) text.pop_back();
    return text;
}

std::string Of(const std::string& i_amount, const std::string& i_target)
{
    return Say("money.of", "%1 of %2", i_amount, i_target);
}

std::string Say(const std::string& i_id, const std::string& i_english, const std::string& i_1,
                const std::string& i_2, const std::string& i_3)
{
    const LocalizationManager* localization = LocalizationManager::instance();
    std::string text = i_english;
    if (localization && localization->localizationManagerLoaded) {
        // GetString may answer with the English text or, for an unknown id, with the id in
        // brackets; the bracketed form is recognised below and refused.
        const std::string translated = localization->GetString(i_id);
        // A translation that lost a placeholder would drop an amount: the English keeps them all.
        bool whole = translated != "[" + i_id + "]";
        // Only marks the English uses are required: for "%1 of %2" a translation holding just "%1"
        // is refused, while one with the two in reverse order is accepted.
        for (const char* mark : {"%1", "%2", "%3"})
            if (i_english.find(mark) != std::string::npos && translated.find(mark) == std::string::npos)
                whole = false;
        if (whole) text = translated;
    }
    const std::string* arguments[] = {&i_1, &i_2, &i_3};
    // Marks are filled in rising order, the first occurrence of each. Every search starts from the
    // beginning of the text, so an argument must not itself contain a later mark.
    for (int n = 0; n < 3; ++n) {
        const std::string mark = "%" + std::to_string(n + 1);
        const size_t at = text.find(mark);
        if (at != std::string::npos) text.replace(at, mark.size(), *arguments[n]);
    }
    return text;
}

// The English words given here show until the sheet is loaded, and afterwards wherever it has no
// row for the id.
std::string TitleOf(Unit i_unit)
{
    switch (i_unit) {
    case Unit::Coins:
        return Say("money.coins.title", "COINS");
    case Unit::Vouchers:
        return Say("money.vouchers.title", "VOUCHERS");
    case Unit::Cash:
        return Say("money.cash.title", "WALLET");
    case Unit::Gems:
        return Say("money.gems.title", "GEMS");
    }
    return "";
}

// These texts carry no marks, so a translation is refused only when the sheet has no text for the
// id.
std::string ExplanationOf(Unit i_unit)
{
    switch (i_unit) {
    case Unit::Coins:
        return Say(
            "money.coins.info",
            "Coins are play money: each spin costs the bet, wins pay coins. They are never cashed out. "
            "The + gives more for a video.");
    case Unit::Vouchers:
        return Say("money.vouchers.info",
                   "Videos and offers earn vouchers. They fill the piggy bank; breaking it moves them into "
                   "your wallet as cash.");
    case Unit::Cash:
        return Say("money.cash.info",
                   "Your wallet is real money. Break the piggy bank to fill it; tap the wallet to cash out "
                   "from the payout minimum up.");
    case Unit::Gems:
        return Say(
            "money.gems.info",
            "Gems are won on some winning lines. They score your luck on the reels: they are not money "
            "and are never cashed out.");
    }
    return "";
}

} // namespace MoneyText
