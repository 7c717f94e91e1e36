/*
 * Serves the wallet, vault and reward endpoints on top of the storage's ledger. A handler first
 * resolves the player and returns that check's error unchanged. The three that move vouchers then
 * refuse a barred player, take the request key, check the body, fill a MoveRequest and pass it to
 * the storage, and AnswerFor turns the outcome into the HTTP answer. The reading handlers skip the
 * barred check, so a barred player can still see balances, the offerwall and the log. Balances are
 * never computed here: they come from the storage, or from the callback the ledger runs once the
 * postings are in.
 */
#include "services/wallet_service.h"

#include "common/time_text.h"
#include "services/json_body.h"
#include "services/payout_service.h"
#include "services/request_key.h"

#include <map>

namespace ReelvaultServer {
namespace {

// Equal to the ledger's PlayerBalanceMax, so a transfer amount that passes here also passes the
// per-leg bound in LegsAreValid.
constexpr int64_t WalletInt32Max = 2147483647;
// Counted in bytes. The error text in Transfer spells the number out, so the two change together.
constexpr std::size_t TransferReasonMax = 64;
// Bounds how many payouts WalletLog matches against the journal; an entry whose payout is not
// among them is shown as a plain entry.
constexpr int64_t PayoutLogLimit = 100000;
// The protocol's code of an impression without a rewarded-ad report to consume.

// Empty bodies of the game are "{}"; anything else must at least be a JSON object.
std::optional<Answer> RequireObject(const ServiceRequest& i_request)
{
    // An absent body counts as an empty object, because the callers take nothing from the body
    // anyway.
    if (i_request.body.empty()) return std::nullopt;
    // Parsed just to validate; the parsed object is dropped.
    auto body = ParseObjectBody(i_request.body);
    if (!body) return body.Error();
    return std::nullopt;
}

} // namespace

nlohmann::json WalletService::BalanceJson(int64_t i_amount) const
{
    return {{"amount", i_amount}, {"currency", context.config.rewards.currency}};
}

// Builds the two legs of a reward: 50 vouchers become -50 on the issuance account, which has the
// empty owner, and +50 on the player's vault, so the entry sums to 0. An amount of 0 would give
// zero legs, which the ledger refuses as Invalid. The caller adds its own limits and answer before
// handing the move to the storage.
MoveRequest WalletService::Credit(const PlayerRecord& i_player, RequestKey i_key, const char* i_reason,
                                  int64_t i_amount) const
{
    MoveRequest move;
    move.userId = i_player.userId;
    move.reason = i_reason;
    move.legs = {{{"", AccountKind::Issuance}, -i_amount}, {{i_player.userId, AccountKind::Vault}, i_amount}};
    move.now = context.clock();
    move.requestKey = std::move(i_key);
    return move;
}

// Applied and Repeat share one path: the ledger returns the stored status and body in both cases,
// so a retry sees the balances as they were after the first run, not the present ones.
Answer WalletService::AnswerFor(const MoveOutcome& i_outcome) const
{
    switch (i_outcome.status) {
    case MoveStatus::Applied:
    case MoveStatus::Repeat:
        return {i_outcome.answer.status, i_outcome.answer.body};
    case MoveStatus::Insufficient:
        return ErrorAnswer(409, ErrorCode::InsufficientFunds, "the vault holds less than the transfer");
    case MoveStatus::AlreadyDone:
        return ErrorAnswer(409, ErrorCode::WelcomeBonusClaimed, "welcome bonus already claimed");
    case MoveStatus::LimitReached:
        return ErrorAnswer(429, ErrorCode::DailyCapReached, "daily limit of rewarded impressions reached");
    case MoveStatus::BalanceLimit:
        return ErrorAnswer(409, ErrorCode::BalanceLimit, "the account would exceed its largest balance");
    case MoveStatus::UnknownPlayer:
        return ErrorAnswer(401, ErrorCode::Unauthorized, "unknown player");
    case MoveStatus::KeyReused:
        return KeyReusedAnswer();
    case MoveStatus::NoAdReport:
        return ErrorAnswer(409, ErrorCode::NoAdReport, "no rewarded ad was reported for this impression");
    // The moves built in this class open no payout, and Invalid means malformed legs or a missing
    // account. Neither is the client's doing, so both leave the switch for the 500 below.
    case MoveStatus::PayoutOpen:
    case MoveStatus::Invalid:
        break;
    }
    return ErrorAnswer(500, ErrorCode::Internal, "the move was refused by the ledger");
}

Answer WalletService::WalletBalance(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    auto balances = context.storage.GetBalances(player->userId);
    if (!balances) return StorageFailureAnswer();
    return JsonAnswer(BalanceJson(balances->wallet));
}

Answer WalletService::VaultBalance(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    auto balances = context.storage.GetBalances(player->userId);
    if (!balances) return StorageFailureAnswer();
    return JsonAnswer(BalanceJson(balances->vault));
}

// Moves vouchers from the player's vault to the same player's wallet. The body is checked field by
// field here, while whether the vault holds enough is left to the ledger, which decides it inside
// the transaction.
Answer WalletService::Transfer(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    if (player->barred) return ErrorAnswer(403, ErrorCode::Barred, "player is barred");
    auto key = RequestKeyOf(i_request, context, true);
    if (!key) return key.Error();
    auto body = ParseObjectBody(i_request.body);
    if (!body) return body.Error();
    auto value = body->find("value");
    if (value == body->end() || !value->is_object())
        return ErrorAnswer(400, ErrorCode::WrongShape, "value must be an object with amount and currency");
    // An amount above the vault's balance passes this check and comes back from the ledger as a
    // 409.
    auto amount = WholeNumber(*value, "amount", 1, WalletInt32Max);
    if (!amount)
        return ErrorAnswer(400, ErrorCode::InvalidAmount, "value.amount must be a whole number above 0");
    // The type test has to precede get, which throws on a value that is not a string.
    auto currency = value->find("currency");
    if (currency == value->end() || !currency->is_string() ||
        currency->get<std::string>() != context.config.rewards.currency)
        return ErrorAnswer(400, ErrorCode::WrongCurrency,
                           "value.currency must be " + context.config.rewards.currency);
    // The reason is optional; without one the entry's detail records an empty text.
    std::string reason;
    if (auto found = body->find("reason"); found != body->end()) {
        // Letters outside ASCII take several bytes in UTF-8: 33 two-byte letters make 66 bytes and
        // are refused.
        if (!found->is_string() || found->get<std::string>().size() > TransferReasonMax)
            return ErrorAnswer(400, ErrorCode::WrongShape, "reason must be a text of at most 64 bytes");
        reason = found->get<std::string>();
    }

    MoveRequest move;
    move.userId = player->userId;
    // The client's text goes into the detail only. The journal's reason stays fixed, because daily
    // limits are counted by it and WalletLog shows it as the type.
    move.reason = "transfer";
    move.detail = nlohmann::json{{"reason", reason}}.dump();
    // The ledger checks legs in this order, so an overdrawn vault is reported before a wallet that
    // would grow too large.
    move.legs = {{{player->userId, AccountKind::Vault}, -*amount},
                 {{player->userId, AccountKind::Wallet}, *amount}};
    move.now = context.clock();
    move.requestKey = std::move(**key);
    // Runs inside the move, on balances read after the postings, and its result is stored under
    // the request key. It captures this, which outlives the call to Move.
    move.answer = [this](const Balances& i_balances) {
        return StoredAnswer{200, nlohmann::json{{"vaultBalance", BalanceJson(i_balances.vault)},
                                                {"walletBalance", BalanceJson(i_balances.wallet)}}
                                     .dump()};
    };
    auto outcome = context.storage.Move(move);
    if (!outcome) return StorageFailureAnswer();
    return AnswerFor(*outcome);
}

// Credits the configured vouchers for one shown ad. The body carries nothing that is used; the
// ledger decides by the ad report and the daily cap.
Answer WalletService::Impression(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    if (player->barred) return ErrorAnswer(403, ErrorCode::Barred, "player is barred");
    auto key = RequestKeyOf(i_request, context, true);
    if (!key) return key.Error();
    if (auto refused = RequireObject(i_request)) return *refused;
    auto move = Credit(*player, std::move(**key), "impression", context.config.rewards.impressionVouchers);
    // A cap of 0 or less leaves the limit unset, so no count is made. With a cap of 10, the
    // eleventh impression since midnight UTC finds 10 entries and gets the 429.
    if (context.config.rewards.impressionDailyCap > 0)
        move.dailyLimit = context.config.rewards.impressionDailyCap;
    // One credit per ad the network says it showed, however many impressions the client posts.
    move.consumesAdReport = true;
    move.answer = [this](const Balances& i_balances) {
        return StoredAnswer{200, BalanceJson(i_balances.vault).dump()};
    };
    auto outcome = context.storage.Move(move);
    if (!outcome) return StorageFailureAnswer();
    return AnswerFor(*outcome);
}

// Two guards work together: a retry with the same key gets the first answer again, while a new key
// runs into the claim and gets the 409.
Answer WalletService::WelcomeBonus(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    if (player->barred) return ErrorAnswer(403, ErrorCode::Barred, "player is barred");
    auto key = RequestKeyOf(i_request, context, true);
    if (!key) return key.Error();
    if (auto refused = RequireObject(i_request)) return *refused;
    auto move =
        Credit(*player, std::move(**key), "welcome-bonus", context.config.rewards.welcomeBonusVouchers);
    // Stored as the claim's name, separately from the journal reason of the same text. Changing it
    // would make earlier claims invisible and let the bonus be paid again.
    move.onceKey = "welcome-bonus";
    move.answer = [](const Balances&) { return StoredAnswer{200, "{}"}; };
    auto outcome = context.storage.Move(move);
    if (!outcome) return StorageFailureAnswer();
    return AnswerFor(*outcome);
}

Answer WalletService::PendingOfferwall(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    // Just the exact text "true" counts. It marks the entries as seen; they stay pending until
    // AcknowledgeOfferwall is called.
    bool markSeen = i_request.Param("acknowledge") == "true";
    auto aggregate = context.storage.ReadOfferwall(player->userId, markSeen, context.clock());
    if (!aggregate) return StorageFailureAnswer();
    // The cast makes the amount a JSON floating-point number, so 50 is written as 50.0.
    return JsonAnswer(
        {{"type", "adjoePlaytime"},
         {"timeRange", {{"start", FormatUtc(aggregate->start)}, {"end", FormatUtc(aggregate->end)}}},
         {"value",
          {{"amount", static_cast<double>(aggregate->vouchers)},
           {"currency", context.config.rewards.currency}}}});
}

// Needs no request key: a repeat finds nothing newly seen and changes nothing.
Answer WalletService::AcknowledgeOfferwall(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    if (!context.storage.AcknowledgeOfferwall(player->userId, context.clock())) return StorageFailureAnswer();
    return {200, "{}"};
}

// Joins the player's wallet entries with their payouts by entry id, so a payout shows its own type
// and state instead of the bare journal reason.
Answer WalletService::WalletLog(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    auto entries =
        context.storage.Journal(player->userId, AccountKind::Wallet, context.config.ledger.walletLogLimit);
    if (!entries) return StorageFailureAnswer();
    auto payouts = context.storage.ListPayouts(player->userId, PayoutLogLimit);
    if (!payouts) return StorageFailureAnswer();
    // Holds pointers into the payouts vector, which must stay unmodified until the log is built.
    std::map<int64_t, const PayoutRecord*> payoutOfEntry;
    for (const auto& payout : *payouts)
        payoutOfEntry[payout.entryId] = &payout;
    PayoutService money(context);
    auto log = nlohmann::json::array();
    for (const auto& entry : *entries) {
        // An account has at most one posting per entry, so the loop finds a single wallet leg. Its
        // sign is kept: vouchers leaving the wallet show as negative.
        int64_t amount = 0;
        for (const auto& leg : entry.legs)
            if (leg.account.owner == player->userId && leg.account.kind == AccountKind::Wallet)
                amount = leg.amount;
        // A payout's entry carries its option's type (the game lists those containing "paypalDynamic")
        // and the payout's present state.
        auto payout = payoutOfEntry.find(entry.id);
        nlohmann::json extra = payout != payoutOfEntry.end()
                                   ? money.WalletLogExtra(*payout->second)
                                   : nlohmann::json{{"categoryId", 0},
                                                    {"optionId", 0},
                                                    {"status", "completed"},
                                                    {"amount", static_cast<double>(amount)}};
        log.push_back({{"type", payout != payoutOfEntry.end() ? payout->second->optionType : entry.reason},
                       {"value", BalanceJson(amount)},
                       {"extra", extra},
                       {"created_at", FormatUtc(entry.createdAt)}});
    }
    return JsonAnswer(log);
}

} // namespace ReelvaultServer
