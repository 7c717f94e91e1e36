#pragma once

#include "services/identity.h"

namespace ReelvaultServer {

// The payout service: one PayPal provider with its dynamic option (any amount from its units up to the
// wallet) and fixed options at the configured tiers. A payout debits the wallet at once; an operator
// settles it later (admin payout-pay / payout-reject).
class PayoutService
{
public:
    static constexpr int64_t ProviderId = 1;
    static constexpr int64_t DynamicOptionId = 1;
    static constexpr const char* DynamicOptionType = "paypalDynamic";
    static constexpr const char* FixedOptionType = "paypal";

    explicit PayoutService(ServiceContext i_context) : context(i_context), identity(i_context) {}

    Answer Options(const ServiceRequest& i_request) const;
    Answer PaypalAuth(const ServiceRequest& i_request) const;
    Answer Request(const ServiceRequest& i_request) const;
    Answer RequestDynamic(const ServiceRequest& i_request) const;
    Answer Payouts(const ServiceRequest& i_request) const;

    // The money a number of vouchers is worth, as the game's float fields carry it.
    double Money(int64_t i_vouchers) const;
    nlohmann::json WalletLogExtra(const PayoutRecord& i_payout) const;

private:
    Answer Open(const PlayerRecord& i_player, RequestKey i_key, const std::string& i_type, int64_t i_optionId,
                int64_t i_vouchers) const;

    ServiceContext context;
    Identity identity;
};

} // namespace ReelvaultServer
