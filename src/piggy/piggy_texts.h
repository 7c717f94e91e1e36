#pragma once

#include <cstdint>
#include <string>

// The piggy's words in the chosen language (its English while no sheet is loaded).
std::string PiggyText(const std::string& i_id, const std::string& i_english);

// How the piggy writes amounts of vouchers: "2000 vouchers", and as money "0.02$". One place, so the
// game's money format changes them everywhere at once.
std::string PiggyVouchersAmount(int32_t i_vouchers); // the number alone, beside a voucher icon
std::string PiggyVouchersText(int32_t i_vouchers);
std::string PiggyDollarsText(int32_t i_vouchers);
