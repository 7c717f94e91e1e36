#include "services/paypal_login_pages.h"

#include "common/crypto.h"

namespace ReelvaultServer {
namespace {

constexpr std::size_t EmailMax = 254;
constexpr std::size_t PasswordMax = 256;
// Refused forms one address takes; the last one ends the login as failed.
constexpr int64_t LoginTriesMax = 5;

bool WantsHtml(const ServiceRequest& i_request)
{
    return i_request.Header("Accept").find("text/html") != std::string::npos;
}

// The address carries the login's token, so no page may be cached, framed or named in a Referer.
Answer Page(int i_status, const std::string& i_title, const std::string& i_content)
{
    Answer answer{i_status,
                  "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
                  "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                  "<title>" +
                      i_title +
                      "</title><style>body{font-family:sans-serif;max-width:24em;margin:2em auto;padding:0 "
                      "1em}input,button{display:block;width:100%;margin:.5em 0;padding:.6em;font-size:1em}"
                      "#error{color:#b00020}"
                      "</style></head><body><h1>" +
                      i_title + "</h1>" + i_content + "</body></html>\n",
                  "text/html; charset=utf-8"};
    answer.headers = {{"Cache-Control", "no-store"},
                      {"Referrer-Policy", "no-referrer"},
                      {"X-Frame-Options", "DENY"},
                      {"Content-Security-Policy",
                       "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
                       "frame-ancestors 'none'"}};
    return answer;
}

Answer FinishWith(const char* i_status)
{
    // A 303 makes the browser fetch the target with GET even after the form's POST, so reloading
    // the finished page does not send the password again. The status goes into the query unencoded
    // and must stay a plain word.
    Answer answer{303, "{}"};
    answer.headers = {{"Location", std::string(FinishedPagePath) + "?status=" + i_status},
                      {"Cache-Control", "no-store"},
                      {"Referrer-Policy", "no-referrer"}};
    return answer;
}

// Open would also end up as "invalid", so callers test for Open before they ask for a refusal
// word.
const char* RefusalStatus(LoginState i_state)
{
    switch (i_state) {
    case LoginState::Used:
        return "used";
    case LoginState::Expired:
        return "expired";
    default:
        return "invalid";
    }
}

bool IsPlausibleEmail(const std::string& i_email)
{
    auto at = i_email.find('@');
    // The test for npos has to come before the search from at + 1, which would otherwise wrap
    // round to 0.
    if (i_email.size() < 3 || i_email.size() > EmailMax || at == 0 || at == std::string::npos ||
        i_email.find('@', at + 1) != std::string::npos)
        return false;
    auto dot = i_email.find('.', at + 2);
    if (dot == std::string::npos || dot + 1 == i_email.size()) return false;
    // As unsigned char, the bytes of non-ASCII UTF-8 are above 0x7f and pass; as a signed char
    // they would be negative and fail the test against the space.
    for (unsigned char c : i_email)
        if (c <= ' ' || c == 0x7f || c == '<' || c == '>' || c == '"' || c == '\'' || c == '&') return false;
    return true;
}

// The visitor's own text, made inert inside an element or a quoted attribute.
std::string HtmlEscaped(const std::string& i_text)
{
    std::string escaped;
    for (char c : i_text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            if (static_cast<unsigned char>(c) >= ' ' && c != 0x7f) escaped += c;
        }
    }
    return escaped;
}

// The form; i_email is what the visitor typed before (never the password), i_error why it came back.
Answer FormPage(const std::string& i_path, const std::string& i_email, const std::string& i_error)
{
    auto echoed = i_email.size() <= EmailMax ? HtmlEscaped(i_email) : std::string();
    return Page(
        200, "Log in to PayPal",
        "<p>Reelvault will pay out to this account.</p>" +
            (i_error.empty() ? std::string()
                             : "<p id=\"error\" role=\"alert\">" + HtmlEscaped(i_error) + "</p>") +
            "<form method=\"post\" action=\"" + i_path +
            "\"><label for=\"email\">Email</label>"
            "<input id=\"email\" name=\"email\" type=\"email\" autocomplete=\"username\" required value=\"" +
            echoed +
            "\"><label for=\"password\">Password</label>"
            "<input id=\"password\" name=\"password\" type=\"password\" "
            "autocomplete=\"current-password\" required>"
            "<button id=\"login\" type=\"submit\">Log in</button></form>"
            "<p><a id=\"cancel\" href=\"" +
            i_path + "/cancel\">Cancel and return to Reelvault</a></p>");
}

} // namespace

std::string LoginPagePath(const std::string& i_token)
{
    return LoginPagePrefix + i_token;
}

Answer PaypalLoginPages::Show(const ServiceRequest& i_request, const std::string& i_token) const
{
    auto login = context.storage.FindLogin(Sha256Hex(i_token), context.clock());
    if (!login) return StorageFailureAnswer();
    if (!WantsHtml(i_request)) {
        // The game's own call lands here after the redirect and reads the answer as JSON.
        if (login->state == LoginState::Open) return {200, "{}"};
        return ErrorAnswer(404, ErrorCode::LoginGone, "login address unknown, used or expired");
    }
    if (login->state != LoginState::Open) return FinishWith(RefusalStatus(login->state));
    return FormPage(LoginPagePath(i_token), "", "");
}

Answer PaypalLoginPages::Submit(const ServiceRequest& i_request, const std::string& i_token) const
{
    auto email = i_request.Param("email");
    auto password = i_request.Param("password");
    // The stand-in takes any well-formed account; the password is checked for presence only and never kept.
    bool accepted = IsPlausibleEmail(email) && !password.empty() && password.size() <= PasswordMax;
    if (accepted) {
        auto login = context.storage.FinishLogin(Sha256Hex(i_token), context.clock(), email);
        if (!login) return StorageFailureAnswer();
        if (login->state != LoginState::Open) return FinishWith(RefusalStatus(login->state));
        return FinishWith("success");
    }
    // A mistyped form comes back at the same address; only the last try allowed ends the login.
    auto attempt = context.storage.RefuseLogin(Sha256Hex(i_token), context.clock(), LoginTriesMax);
    if (!attempt) return StorageFailureAnswer();
    if (attempt->state != LoginState::Open) return FinishWith(RefusalStatus(attempt->state));
    if (attempt->triesLeft == 0) return FinishWith("failed");
    return FormPage(LoginPagePath(i_token), email, "Enter a valid e-mail address and your password.");
}

Answer PaypalLoginPages::Cancel(const ServiceRequest&, const std::string& i_token) const
{
    auto login = context.storage.FinishLogin(Sha256Hex(i_token), context.clock(), "");
    if (!login) return StorageFailureAnswer();
    if (login->state != LoginState::Open) return FinishWith(RefusalStatus(login->state));
    return FinishWith("cancelled");
}

Answer PaypalLoginPages::Finished(const ServiceRequest& i_request) const
{
    if (!WantsHtml(i_request)) return {200, "{}"};
    // Only known statuses are echoed: the query is the visitor's to change.
    auto status = i_request.Param("status");
    const char* text = status == "success" ? "You are logged in. Return to Reelvault to finish your payout."
                       : status == "cancelled" ? "The login was cancelled."
                       : status == "expired"   ? "This login link has expired. Start the payout again."
                       : status == "used"      ? "This login link was already used. Start the payout again."
                                               : "The login did not succeed.";
    return Page(200, "PayPal", std::string("<p id=\"result\">") + text + "</p>");
}

} // namespace ReelvaultServer
