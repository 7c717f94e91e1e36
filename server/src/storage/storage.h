#pragma once

#include "common/result.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ReelvaultServer {

// The journal reason of offerwall credits, which the offerwall aggregate sums.
inline constexpr const char* OfferwallReason = "offerwall";
inline constexpr const char* PayoutReason = "payout";
inline constexpr const char* PayoutRefundReason = "payout-refund";

// Player accounts (vault, wallet) and the two system accounts: issuance, the contra account every credit
// comes from (the one account allowed below zero), and payouts, where cashed-out vouchers end.
enum class AccountKind
{
    Vault,
    Wallet,
    Issuance,
    Payouts
};

const char* AccountKindName(AccountKind i_kind);
std::optional<AccountKind> AccountKindFromName(const std::string& i_name);

struct AccountRef
{
    std::string owner; // the user id; empty for system accounts
    AccountKind kind = AccountKind::Vault;
};

struct Leg
{
    AccountRef account;
    int64_t amount = 0;
};

struct Balances
{
    int64_t vault = 0;
    int64_t wallet = 0;
};

struct PlayerRecord
{
    std::string userId;
    std::string secretHash;
    bool barred = false;
    std::string countryIso;
    int64_t createdAt = 0;
    std::string paypalAccount; // set by the payment provider's login; empty until then
};

struct JournalEntry
{
    int64_t id = 0;
    int64_t createdAt = 0;
    std::string userId;
    std::string reason;
    std::string detail; // JSON object text
    std::vector<Leg> legs;
};

// An HTTP answer kept with the move that produced it, so a repeat is answered exactly as the first.
struct StoredAnswer
{
    int status = 200;
    std::string body;
};

// Pending until an operator settles it; completed keeps the vouchers in payouts, rejected returns them.
enum class PayoutState
{
    Pending,
    Completed,
    Rejected
};

const char* PayoutStateName(PayoutState i_state);
std::optional<PayoutState> PayoutStateFromName(const std::string& i_name);

struct PayoutRecord
{
    int64_t id = 0;
    std::string userId;
    std::string optionType;
    int64_t optionId = 0;
    int64_t categoryId = 0;
    int64_t vouchers = 0;
    PayoutState state = PayoutState::Pending;
    int64_t createdAt = 0;
    int64_t settledAt = 0;
    int64_t entryId = 0; // the journal entry that debited the wallet
};

// A move that opens a payout: at most one is pending per player.
struct PayoutOpening
{
    std::string optionType;
    int64_t optionId = 0;
    int64_t categoryId = 0;
};

// The client's Idempotency-Key of one player action: the same key on the same endpoint is the same
// action sent again, answered with the first outcome for keepSeconds; another body under it is refused.
struct RequestKey
{
    std::string endpoint;
    std::string key;
    std::string bodyHash; // SHA-256 of the raw body
    int64_t keepSeconds = 0;
};

// One journal entry with its legs and the rules it must pass, applied atomically or not at all.
struct MoveRequest
{
    std::string userId;
    std::string reason;
    std::string detail = "{}";
    std::vector<Leg> legs; // distinct accounts, non-zero amounts summing to zero
    int64_t now = 0;
    std::optional<std::string> onceKey;   // the move happens at most once per player and key
    std::optional<RequestKey> requestKey; // a repeat of the key is answered from the stored answer
    std::optional<int64_t> dailyLimit;    // entries of this reason per player and UTC day
    std::optional<PayoutOpening> payout;  // the wallet leg's vouchers become this pending payout
    bool consumesAdReport = false;        // uses up one unconsumed rewarded-ad report of the player
    std::function<StoredAnswer(const Balances&)> answer; // built from the balances after the move
};

enum class MoveStatus
{
    Applied,
    Repeat,    // the request key was seen with this body: the stored answer, nothing moved
    KeyReused, // the request key was seen with another body
    NoAdReport,
    UnknownPlayer,
    Insufficient,
    AlreadyDone,
    LimitReached,
    BalanceLimit,
    PayoutOpen, // another payout of this player is still pending
    Invalid
};

struct MoveOutcome
{
    MoveStatus status = MoveStatus::Invalid;
    int64_t entryId = 0;
    Balances balances;
    StoredAnswer answer;
};

// One completed rewarded ad as the ad network reported it, server to server; an impression of the game
// consumes one, so the vault is credited once per ad actually shown.
struct AdReport
{
    std::string reportId; // the network's id: a report sent again is a duplicate
    std::string userId;
    std::string placement;
    int64_t shownAt = 0; // the network's time of the ad
    int64_t receivedAt = 0;
};

enum class AdReportStatus
{
    Stored,
    Duplicate,
    UnknownPlayer
};

struct OfferwallAggregate
{
    int64_t vouchers = 0;
    int64_t start = 0; // the last acknowledgement (or the install)
    int64_t end = 0;
};

enum class SettleStatus
{
    Settled,
    NotFound,
    NotPending,
    BalanceLimit // the refund would push the wallet past the 32-bit limit
};

struct SettleOutcome
{
    SettleStatus status = SettleStatus::NotFound;
    PayoutRecord payout;
};

// One login at the payment provider's stand-in pages; only the SHA-256 of its address token is kept.
struct LoginTicket
{
    std::string tokenHash;
    std::string userId;
    int64_t createdAt = 0;
    int64_t expiresAt = 0;
};

enum class LoginState
{
    Open,
    Unknown,
    Used,
    Expired
};

struct LoginLookup
{
    LoginState state = LoginState::Unknown;
    std::string userId;
};

// A refused login form: the try is counted, and the last one allowed uses the address up.
struct LoginTry
{
    LoginState state = LoginState::Unknown; // Open when the try was counted
    std::string userId;
    int64_t triesLeft = 0; // 0: this try used the address up
};

// Support's recovery of an account after a lost install: the old id's vault and wallet move to the new
// install's id in one journal entry, the old id is barred, and the link old -> new is kept for good.
inline constexpr const char* RelinkReason = "relink";

struct RelinkRequest
{
    std::string fromUserId;
    std::string toUserId;
    std::string note;
    int64_t now = 0;
};

enum class RelinkStatus
{
    Relinked,
    SamePlayer,
    UnknownFrom,
    UnknownTo,
    AlreadyRelinked, // the old id was relinked before; the outcome's record is that link
    ToBarred,
    PayoutPending,  // the old id's pending payout would be lost or paid twice
    PaypalConflict, // the two ids are linked to different PayPal accounts
    BalanceLimit    // a balance of the new id would pass the 32-bit limit
};

struct RelinkRecord
{
    std::string fromUserId;
    std::string toUserId;
    int64_t createdAt = 0;
    int64_t entryId = 0; // 0 when the old id held nothing
    Balances moved;
    bool paypalCarried = false;
    std::string note;
};

struct RelinkOutcome
{
    RelinkStatus status = RelinkStatus::UnknownFrom;
    RelinkRecord record;
    Balances balances;    // the new id's, after the move
    int64_t payoutId = 0; // PayoutPending: the payout in the way
};

struct AnalyticsEvent
{
    std::string eventId;
    std::string userId; // event_data.user_id; empty when the event carries none
    std::string eventName;
    std::string eventType;
    int64_t eventTimestamp = 0;
    int64_t receivedAt = 0;
    std::string envelope; // the event's JSON text as posted
};

struct InvariantReport
{
    std::vector<std::string> problems;
    int64_t credited = 0; // minus the issuance account
    int64_t held = 0;     // over all player accounts
    int64_t paidOut = 0;
    int64_t entries = 0;
    int64_t accounts = 0;
    bool Ok() const { return problems.empty(); }
};

// The one storage interface: every backend keeps these operations atomic and durable before they return.
class Storage
{
public:
    virtual ~Storage() = default;

    virtual Result<Done> CreatePlayer(const PlayerRecord& i_player) = 0;
    virtual Result<std::optional<PlayerRecord>> FindPlayer(const std::string& i_userId) = 0;
    // False when there is no such player.
    virtual Result<bool> SetBarred(const std::string& i_userId, bool i_barred) = 0;

    virtual Result<std::optional<std::string>> LoadProfile(const std::string& i_userId) = 0;
    virtual Result<Done> SaveProfile(const std::string& i_userId, const std::string& i_profile) = 0;

    virtual Result<Balances> GetBalances(const std::string& i_userId) = 0;
    virtual Result<MoveOutcome> Move(const MoveRequest& i_move) = 0;
    // Newest first; i_onlyAccount keeps the entries that touch that account of the player.
    virtual Result<std::vector<JournalEntry>>
    Journal(const std::string& i_userId, std::optional<AccountKind> i_onlyAccount, int64_t i_limit) = 0;

    // Offerwall credits since the last acknowledgement; i_markSeen remembers how far this answer went, and
    // an acknowledgement consumes exactly that far, so credits arriving in between stay pending.
    virtual Result<OfferwallAggregate> ReadOfferwall(const std::string& i_userId, bool i_markSeen,
                                                     int64_t i_now) = 0;
    virtual Result<Done> AcknowledgeOfferwall(const std::string& i_userId, int64_t i_now) = 0;

    // Kept once per report id, whoever resends it.
    virtual Result<AdReportStatus> StoreAdReport(const AdReport& i_report) = 0;

    // Newest first; an empty i_userId lists every player's pending payouts.
    virtual Result<std::vector<PayoutRecord>> ListPayouts(const std::string& i_userId, int64_t i_limit) = 0;
    virtual Result<SettleOutcome> SettlePayout(int64_t i_payoutId, PayoutState i_to, int64_t i_now) = 0;

    virtual Result<Done> CreateLogin(const LoginTicket& i_ticket) = 0;
    virtual Result<LoginLookup> FindLogin(const std::string& i_tokenHash, int64_t i_now) = 0;
    // Uses the login up; a non-empty i_account links that account to the player. The state it was in.
    virtual Result<LoginLookup> FinishLogin(const std::string& i_tokenHash, int64_t i_now,
                                            const std::string& i_account) = 0;

    // In the given order, in one transaction; false for an event id this application already sent.
    virtual Result<std::vector<bool>> StoreEvents(const std::string& i_appId,
                                                  const std::vector<AnalyticsEvent>& i_events) = 0;
    // The player's latest i_limit events, oldest first.
    virtual Result<std::vector<AnalyticsEvent>> ListEvents(const std::string& i_userId, int64_t i_limit) = 0;

    virtual Result<InvariantReport> CheckInvariants() = 0;

    // A refused form at the login address: counts the try unless the address is no longer open.
    virtual Result<LoginTry> RefuseLogin(const std::string& i_tokenHash, int64_t i_now,
                                         int64_t i_maxTries) = 0;

    // Moves, bars and links in one transaction, or changes nothing when refused.
    virtual Result<RelinkOutcome> Relink(const RelinkRequest& i_request) = 0;
    // The links from and to the player, oldest first.
    virtual Result<std::vector<RelinkRecord>> ListRelinks(const std::string& i_userId) = 0;
};

} // namespace ReelvaultServer
