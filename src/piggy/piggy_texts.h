#pragma once

#include <cstdint>
#include <string>

// How the piggy writes amounts of vouchers: "2000 vouchers", and as money "0.02$". One place, so the
// game's money format changes them everywhere at once.
std::string PiggyVouchersAmount(int32_t i_vouchers); // the number alone, beside a voucher icon
std::string PiggyVouchersText(int32_t i_vouchers);
std::string PiggyDollarsText(int32_t i_vouchers);
