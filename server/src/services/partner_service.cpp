#include "services/partner_service.h"

#include "common/crypto.h"
#include "services/identity.h"
#include "services/json_body.h"

namespace ReelvaultServer {

Answer PartnerService::OfferwallPlaytime(const ServiceRequest& i_request) const
{
    auto expected = HmacSha256Hex(context.config.auth.partnerSecret, i_request.body);
    if (!ConstantTimeEquals(i_request.Header(SignatureHeader), expected))
        return ErrorAnswer(401, ErrorCode::BadSignature, "missing or wrong signature");
    auto body = ParseObjectBody(i_request.body);
    if (!body) return body.Error();
    auto text = [&](const char* i_key) -> std::string {
        auto found = body->find(i_key);
        return found != body->end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    auto reportId = text("reportId");
    auto userId = text("userId");
    if (!IsWellFormedUserId(reportId) || !IsWellFormedUserId(userId))
        return ErrorAnswer(400, ErrorCode::WrongShape,
                           "reportId and userId must be 1 to 128 letters, digits, - or _");
    auto vouchers = WholeNumber(*body, "vouchers", 1, context.config.rewards.offerwallReportMaxVouchers);
    if (!vouchers)
        return ErrorAnswer(400, ErrorCode::InvalidAmount,
                           "vouchers must be a whole number from 1 to " +
                               std::to_string(context.config.rewards.offerwallReportMaxVouchers));
    auto playSeconds = WholeNumber(*body, "playSeconds", 0, int64_t{1} << 40).value_or(0);

    MoveRequest move;
    move.userId = userId;
    move.reason = OfferwallReason;
    move.detail = nlohmann::json{{"reportId", reportId}, {"playSeconds", playSeconds}}.dump();
    move.legs = {{{"", AccountKind::Issuance}, -*vouchers}, {{userId, AccountKind::Vault}, *vouchers}};
    move.now = context.clock();
    move.onceKey = "offerwall-report:" + reportId;
    auto outcome = context.storage.Move(move);
    if (!outcome) return StorageFailureAnswer();
    switch (outcome->status) {
    case MoveStatus::Applied:
        return JsonAnswer({{"status", "credited"}, {"vault", outcome->balances.vault}});
    case MoveStatus::AlreadyDone:
        return JsonAnswer({{"status", "duplicate"}});
    case MoveStatus::UnknownPlayer:
        return ErrorAnswer(404, ErrorCode::UnknownPlayer, "no such player");
    case MoveStatus::BalanceLimit:
        return ErrorAnswer(409, ErrorCode::BalanceLimit, "the vault would exceed its largest balance");
    default:
        return ErrorAnswer(500, ErrorCode::Internal, "the report was refused by the ledger");
    }
}

} // namespace ReelvaultServer
