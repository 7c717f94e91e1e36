/*
 * Takes signed reports from two partners and turns each into a single storage call: a voucher
 * credit for offerwall play time, or a stored record for a rewarded ad. Both handlers go through
 * SignedBody first, each with its own secret, then check the members and map the storage status to
 * an answer. The report id travels with the data, so storage can recognize a report sent again.
 */
#include "services/partner_service.h"

#include "common/crypto.h"
#include "services/identity.h"
#include "services/json_body.h"

namespace ReelvaultServer {
namespace {

constexpr std::size_t PlacementMax = 64;

// Accepts printable ASCII, the space included. Control bytes and the bytes of non-ASCII UTF-8
// characters are refused.
bool IsPlacement(const std::string& i_text)
{
    if (i_text.empty() || i_text.size() > PlacementMax) return false;
    for (unsigned char c : i_text)
        if (c < 0x20 || c > 0x7e) return false;
    return true;
}

// A missing member and one that is not a string both become empty text, which the callers' checks
// refuse, so they need no separate test for absence.
std::string TextMember(const nlohmann::ordered_json& i_body, const char* i_key)
{
    auto found = i_body.find(i_key);
    return found != i_body.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// The vendor's body, once its signature over the raw bytes holds; nothing is parsed before that.
Result<nlohmann::ordered_json, Answer> SignedBody(const ServiceRequest& i_request,
                                                  const std::string& i_secret)
{
    if (!ConstantTimeEquals(i_request.Header(PartnerService::SignatureHeader),
                            HmacSha256Hex(i_secret, i_request.body)))
        return ErrorAnswer(401, ErrorCode::BadSignature, "missing or wrong signature");
    // No size limit is passed, so the 413 answer of ParseObjectBody does not arise from this call.
    return ParseObjectBody(i_request.body);
}

} // namespace

Answer PartnerService::OfferwallPlaytime(const ServiceRequest& i_request) const
{
    auto body = SignedBody(i_request, context.config.auth.partnerSecret);
    if (!body) return body.Error();
    auto reportId = TextMember(*body, "reportId");
    auto userId = TextMember(*body, "userId");
    if (!IsWellFormedUserId(reportId) || !IsWellFormedUserId(userId))
        return ErrorAnswer(400, ErrorCode::WrongShape,
                           "reportId and userId must be 1 to 128 letters, digits, - or _");
    // The lower bound of 1 keeps a report from taking vouchers out of the vault, since the amount
    // is negated for the other leg below.
    auto vouchers = WholeNumber(*body, "vouchers", 1, context.config.rewards.offerwallReportMaxVouchers);
    if (!vouchers)
        return ErrorAnswer(400, ErrorCode::InvalidAmount,
                           "vouchers must be a whole number from 1 to " +
                               std::to_string(context.config.rewards.offerwallReportMaxVouchers));
    // Only written to the move's detail, so a missing or out-of-range value becomes 0 instead of
    // refusing the credit.
    auto playSeconds = WholeNumber(*body, "playSeconds", 0, int64_t{1} << 40).value_or(0);

    MoveRequest move;
    move.userId = userId;
    move.reason = OfferwallReason;
    move.detail = nlohmann::json{{"reportId", reportId}, {"playSeconds", playSeconds}}.dump();
    // The legs sum to zero: a report of 25 vouchers puts -25 on Issuance, which has no user, and
    // 25 on the player's Vault.
    move.legs = {{{"", AccountKind::Issuance}, -*vouchers}, {{userId, AccountKind::Vault}, *vouchers}};
    move.now = context.clock();
    // Built from the report id alone: the same id with another amount or user still gives the same
    // key. The prefix sets these keys apart from once keys of another form.
    move.onceKey = "offerwall-report:" + reportId;
    auto outcome = context.storage.Move(move);
    if (!outcome) return StorageFailureAnswer();
    switch (outcome->status) {
    case MoveStatus::Applied:
        return JsonAnswer({{"status", "credited"}, {"vault", outcome->balances.vault}});
    // A resent report gets a normal answer, not an error, and no vault balance.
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

Answer PartnerService::RewardedAdReport(const ServiceRequest& i_request) const
{
    auto body = SignedBody(i_request, context.config.auth.adNetworkSecret);
    if (!body) return body.Error();
    AdReport report;
    report.reportId = TextMember(*body, "reportId");
    report.userId = TextMember(*body, "userId");
    report.placement = TextMember(*body, "placement");
    if (!IsWellFormedUserId(report.reportId) || !IsWellFormedUserId(report.userId))
        return ErrorAnswer(400, ErrorCode::WrongShape,
                           "reportId and userId must be 1 to 128 letters, digits, - or _");
    if (!IsPlacement(report.placement))
        return ErrorAnswer(400, ErrorCode::WrongShape, "placement must be a text of 1 to 64 printable bytes");
    // Unlike playSeconds above, the timestamp has no fallback: a report without one is refused.
    auto shownAt = WholeNumber(*body, "timestamp", 0, int64_t{1} << 40);
    if (!shownAt) return ErrorAnswer(400, ErrorCode::WrongShape, "timestamp must be whole Unix seconds");
    report.shownAt = *shownAt;
    // The server's own clock, kept beside the time the partner claims in shownAt.
    report.receivedAt = context.clock();
    auto stored = context.storage.StoreAdReport(report);
    if (!stored) return StorageFailureAnswer();
    switch (*stored) {
    case AdReportStatus::Stored:
        return JsonAnswer({{"status", "recorded"}});
    case AdReportStatus::Duplicate:
        return JsonAnswer({{"status", "duplicate"}});
    // Leaves the switch for the 404 below. With no default label, compilers that check enum
    // switches can warn when a new status has no case.
    case AdReportStatus::UnknownPlayer:
        break;
    }
    return ErrorAnswer(404, ErrorCode::UnknownPlayer, "no such player");
}

} // namespace ReelvaultServer
