#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <utility>
#include <vector>

namespace ReelvaultServer {

// The service's own error codes, sent as "code" in {"err": text, "code": number}. Identity failures carry
// their HTTP status as code because the game compares the code of a refused time request with 403.
enum class ErrorCode : int
{
    MalformedJson = 100,
    WrongShape = 101,
    BodyTooLarge = 102,
    InvalidAmount = 103,
    WrongCurrency = 104,
    InsufficientFunds = 110,
    DailyCapReached = 111,
    BalanceLimit = 112,
    NoAdReport = 113,
    WelcomeBonusClaimed = 120,
    BadSignature = 130,
    UnknownPlayer = 131,
    LoginRequired = 140,
    BelowMinimum = 141,
    UnknownOption = 142,
    PayoutOpen = 143,
    WalletTooLow = 144,
    LoginGone = 145,
    TooManyEvents = 150,
    IdempotencyKeyReused = 160,
    IdempotencyKeyMissing = 161,
    Unauthorized = 401,
    Barred = 403,
    NotFound = 404,
    MethodNotAllowed = 405,
    Internal = 500,
    Unavailable = 503
};

struct Answer
{
    Answer() = default;
    Answer(int i_status, std::string i_body, std::string i_contentType = "application/json")
        : status(i_status), body(std::move(i_body)), contentType(std::move(i_contentType))
    {
    }

    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    std::vector<std::pair<std::string, std::string>> headers;
};

inline Answer JsonAnswer(const nlohmann::json& i_body, int i_status = 200)
{
    return {i_status, i_body.dump()};
}

inline Answer ErrorAnswer(int i_status, ErrorCode i_code, const std::string& i_text)
{
    return {i_status, nlohmann::json{{"err", i_text}, {"code", static_cast<int>(i_code)}}.dump()};
}

inline Answer StorageFailureAnswer()
{
    return ErrorAnswer(503, ErrorCode::Unavailable, "storage unavailable, try again");
}

} // namespace ReelvaultServer
