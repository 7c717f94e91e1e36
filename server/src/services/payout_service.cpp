/*
 * Lists the payout options, starts the PayPal login, opens payouts from a player's wallet and
 * lists past ones. Each endpoint identifies the player first. Request and RequestDynamic differ in
 * how they find the amount, then meet in Open, which takes the vouchers and opens the payout in
 * one storage move. Option ids follow the order of the configured tiers, so Options and Request
 * must number them alike.
 */
#include "services/payout_service.h"

#include "common/crypto.h"
#include "common/time_text.h"
#include "services/json_body.h"
#include "services/paypal_login_pages.h"
#include "services/request_key.h"

namespace ReelvaultServer {
namespace {

// Upper bound for option ids and for the voucher amount a request may name.
constexpr int64_t Int32Max = 2147483647;
constexpr int64_t PayoutListLimit = 1000;

// The option named in a request body: {"option": {"type": text, "id": number}}.
std::optional<std::pair<std::string, int64_t>> OptionOf(const nlohmann::ordered_json& i_body)
{
    auto option = i_body.find("option");
    if (option == i_body.end() || !option->is_object()) return std::nullopt;
    auto type = option->find("type");
    // Follows WholeNumber's rule for floats, so an id written as 3.0 is read as 3.
    auto id = WholeNumber(*option, "id", 0, Int32Max);
    if (type == option->end() || !type->is_string() || !id) return std::nullopt;
    return std::pair{type->get<std::string>(), *id};
}

} // namespace

// exchangeRate is the number of vouchers per unit of currency, so it must not be 0: at a rate of
// 1000, 2500 vouchers give 2.5. The result goes into answers only; the ledger moves whole
// vouchers.
double PayoutService::Money(int64_t i_vouchers) const
{
    return static_cast<double>(i_vouchers) / static_cast<double>(context.config.payouts.exchangeRate);
}

// The amount is worked out at the rate configured now, so a changed rate also changes the amount
// shown for older payouts.
nlohmann::json PayoutService::WalletLogExtra(const PayoutRecord& i_payout) const
{
    return {{"categoryId", i_payout.categoryId},
            {"optionId", i_payout.optionId},
            {"status", PayoutStateName(i_payout.state)},
            {"amount", Money(i_payout.vouchers)}};
}

Answer PayoutService::Options(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    const auto& settings = context.config.payouts;
    // "units" carries the whole vouchers and "payout" the same value as money.
    auto option = [&](const char* i_type, int64_t i_id, const std::string& i_name, int64_t i_units) {
        return nlohmann::json{
            {"id", {{"type", i_type}, {"id", i_id}}},
            {"name", i_name},
            {"imagePath", ""},
            {"payout", {{"amount", Money(i_units)}, {"currency", settings.currency}}},
            {"units", i_units},
            {"exchange", {{"rate", settings.exchangeRate}, {"currency", settings.currency}}}};
    };
    // The game's progress tiers are 0 and the options' money amounts in list order, so they ascend.
    auto options = nlohmann::json::array();
    options.push_back(
        option(DynamicOptionType, DynamicOptionId, settings.providerName, settings.minVouchers));
    // Fixed options count up from the dynamic one: the first tier gets DynamicOptionId + 1, the
    // second DynamicOptionId + 2. Reordering the configured tiers therefore changes what an id
    // stands for.
    int64_t id = DynamicOptionId;
    for (auto tier : settings.tierVouchers)
        options.push_back(option(FixedOptionType, ++id, settings.providerName, tier));
    return JsonAnswer(nlohmann::json::array({{{"id", ProviderId},
                                              {"name", settings.providerName},
                                              {"imagePath", ""},
                                              {"description", "Cash out to your PayPal account"},
                                              {"options", options}}}));
}

// Starts a login by storing only the token's hash with the user id and an expiry; the token itself
// leaves in the redirect address.
Answer PayoutService::PaypalAuth(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    if (player->barred) return ErrorAnswer(403, ErrorCode::Barred, "player is barred");
    auto token = RandomHex(32);
    if (!token) return ErrorAnswer(500, ErrorCode::Internal, "no random source");
    int64_t now = context.clock();
    // Stored before the redirect is answered, so the login exists by the time its page is
    // requested. With a lifetime of 600 seconds, a login made at 1000 gets the expiry 1600.
    if (!context.storage.CreateLogin(
            {Sha256Hex(*token), player->userId, now, now + context.config.payouts.loginTtlSeconds}))
        return StorageFailureAnswer();
    // The game reads the login address from the final address of this call, so it follows this redirect.
    Answer answer{302, "{}"};
    answer.headers.emplace_back("Location", LoginPagePath(*token));
    // The redirect address contains the token, so no cache may keep this answer.
    answer.headers.emplace_back("Cache-Control", "no-store");
    return answer;
}

// The last step of both request endpoints. The callers must have checked the bar, the option, the
// PayPal login and that i_vouchers is above 0. The wallet balance is not read here: a shortfall
// comes back from the move as Insufficient.
Answer PayoutService::Open(const PlayerRecord& i_player, RequestKey i_key, const std::string& i_type,
                           int64_t i_optionId, int64_t i_vouchers) const
{
    MoveRequest move;
    move.userId = i_player.userId;
    move.reason = PayoutReason;
    move.detail = nlohmann::json{{"optionType", i_type}, {"optionId", i_optionId}}.dump();
    // The legs sum to zero: a payout of 500 puts -500 on the player's Wallet and 500 on Payouts,
    // which has no user.
    move.legs = {{{i_player.userId, AccountKind::Wallet}, -i_vouchers},
                 {{"", AccountKind::Payouts}, i_vouchers}};
    move.now = context.clock();
    // The same key is the same request (the first answer, also once the payout was settled); a new key
    // while one is pending is another payout and refused.
    move.requestKey = std::move(i_key);
    // Travels in the same request as the legs, so there is no second storage call that could fail
    // after the vouchers have moved.
    move.payout = PayoutOpening{i_type, i_optionId, ProviderId};
    // The answer does not depend on the balances.
    move.answer = [](const Balances&) { return StoredAnswer{200, "{}"}; };
    auto outcome = context.storage.Move(move);
    if (!outcome) return StorageFailureAnswer();
    switch (outcome->status) {
    // Both cases answer from the outcome, so a client that retries with its key is served like the
    // first time.
    case MoveStatus::Applied:
    case MoveStatus::Repeat:
        return {outcome->answer.status, outcome->answer.body};
    case MoveStatus::Insufficient:
        return ErrorAnswer(409, ErrorCode::WalletTooLow, "the wallet holds less than the payout");
    case MoveStatus::PayoutOpen:
        return ErrorAnswer(409, ErrorCode::PayoutOpen, "another payout is still pending");
    case MoveStatus::KeyReused:
        return KeyReusedAnswer();
    case MoveStatus::UnknownPlayer:
        return ErrorAnswer(401, ErrorCode::Unauthorized, "unknown player");
    default:
        return ErrorAnswer(500, ErrorCode::Internal, "the payout was refused by the ledger");
    }
}

Answer PayoutService::Request(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    if (player->barred) return ErrorAnswer(403, ErrorCode::Barred, "player is barred");
    // The key is unwrapped twice further down with no test of the inner value, so a success with
    // true passed here must hold a key.
    auto key = RequestKeyOf(i_request, context, true);
    if (!key) return key.Error();
    auto body = ParseObjectBody(i_request.body);
    if (!body) return body.Error();
    auto option = OptionOf(*body);
    if (!option) return ErrorAnswer(400, ErrorCode::WrongShape, "option must be {\"type\", \"id\"}");
    const auto& tiers = context.config.payouts.tierVouchers;
    // Reverses the numbering of Options. With three tiers, DynamicOptionId + 1 gives index 0 and
    // DynamicOptionId + 3 gives 2; DynamicOptionId itself gives -1 and DynamicOptionId + 4 gives
    // 3, both refused below.
    int64_t index = option->second - DynamicOptionId - 1;
    if (option->first != FixedOptionType || index < 0 || index >= static_cast<int64_t>(tiers.size()))
        return ErrorAnswer(404, ErrorCode::UnknownOption, "no such fixed payout option");
    if (player->paypalAccount.empty())
        return ErrorAnswer(403, ErrorCode::LoginRequired, "log in to PayPal first (/paypal/auth)");
    // The amount comes from the configured tier, not from the request. The cast is valid because
    // the range was checked above.
    return Open(*player, std::move(**key), option->first, option->second,
                tiers[static_cast<std::size_t>(index)]);
}

// Passes the same checks as Request, but the amount comes from the body.
Answer PayoutService::RequestDynamic(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    if (player->barred) return ErrorAnswer(403, ErrorCode::Barred, "player is barred");
    auto key = RequestKeyOf(i_request, context, true);
    if (!key) return key.Error();
    auto body = ParseObjectBody(i_request.body);
    if (!body) return body.Error();
    auto option = OptionOf(*body);
    if (!option) return ErrorAnswer(400, ErrorCode::WrongShape, "option must be {\"type\", \"id\"}");
    if (option->first != DynamicOptionType || option->second != DynamicOptionId)
        return ErrorAnswer(404, ErrorCode::UnknownOption, "no such dynamic payout option");
    // Counted in vouchers, not money. With a minimum of 500, an amount of 0 is refused here with
    // 400, 499 gets the 409 below, and 500 goes on to Open.
    auto amount = WholeNumber(*body, "amount", 1, Int32Max);
    if (!amount)
        return ErrorAnswer(400, ErrorCode::InvalidAmount,
                           "amount must be a whole number of vouchers above 0");
    // Tested before the minimum, so a player who has not logged in gets this answer even for an
    // amount that is too small.
    if (player->paypalAccount.empty())
        return ErrorAnswer(403, ErrorCode::LoginRequired, "log in to PayPal first (/paypal/auth)");
    if (*amount < context.config.payouts.minVouchers)
        return ErrorAnswer(409, ErrorCode::BelowMinimum,
                           "the smallest payout is " + std::to_string(context.config.payouts.minVouchers) +
                               " vouchers");
    return Open(*player, std::move(**key), option->first, option->second, *amount);
}

Answer PayoutService::Payouts(const ServiceRequest& i_request) const
{
    auto player = identity.CheckPlayer(i_request);
    if (!player) return player.Error();
    auto payouts = context.storage.ListPayouts(player->userId, PayoutListLimit);
    if (!payouts) return StorageFailureAnswer();
    // Starts as an array so that a player without payouts gets [] and not null.
    auto list = nlohmann::json::array();
    // Ids go out as text, so a reader that keeps numbers as doubles cannot round a large one.
    for (const auto& payout : *payouts)
        list.push_back({{"id", std::to_string(payout.id)},
                        {"optionId", payout.optionId},
                        {"categoryId", payout.categoryId},
                        {"type", payout.optionType},
                        {"status", PayoutStateName(payout.state)},
                        {"createdAt", FormatUtc(payout.createdAt)}});
    return JsonAnswer(list);
}

} // namespace ReelvaultServer
