#pragma once

#include "services/identity.h"

namespace ReelvaultServer {

// The wallet/vault and reward endpoints. Every voucher that moves is one journal entry; each move carries
// the client's request key (Idempotency-Key), so a retry of one action gets the first answer.
class WalletService
{
public:
    explicit WalletService(ServiceContext i_context) : context(i_context), identity(i_context) {}

    Answer WalletBalance(const ServiceRequest& i_request) const;
    Answer VaultBalance(const ServiceRequest& i_request) const;
    Answer Transfer(const ServiceRequest& i_request) const;
    Answer Impression(const ServiceRequest& i_request) const;
    Answer WelcomeBonus(const ServiceRequest& i_request) const;
    Answer PendingOfferwall(const ServiceRequest& i_request) const;
    Answer AcknowledgeOfferwall(const ServiceRequest& i_request) const;
    Answer WalletLog(const ServiceRequest& i_request) const;

private:
    nlohmann::json BalanceJson(int64_t i_amount) const;
    MoveRequest Credit(const PlayerRecord& i_player, RequestKey i_key, const char* i_reason,
                       int64_t i_amount) const;
    Answer AnswerFor(const MoveOutcome& i_outcome) const;

    ServiceContext context;
    Identity identity;
};

} // namespace ReelvaultServer
