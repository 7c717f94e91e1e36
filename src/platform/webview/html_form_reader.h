#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {

// One control of a form, as written in the page (attribute values decoded).
struct HtmlFormField
{
    std::string tag;  // "input", "button", "textarea", "select"
    std::string type; // lower case; "text" when an input names none, "submit" for a plain button
    std::string name;
    std::string id;
    std::string autocomplete;
    std::string value;
    bool checked = false;
    bool disabled = false;
};

struct HtmlForm
{
    std::string action; // as written; empty means the page itself
    std::string method; // "get" or "post"
    std::string enctype;
    std::vector<HtmlFormField> fields;
};

// The forms of a page. A reader of our own for the few pages the walker fills: it copes with any
// bytes (unclosed tags, stray quotes, comments, scripts) and never reads past the text.
std::vector<HtmlForm> ReadHtmlForms(std::string_view i_html);

struct LoginCredentials
{
    std::string email;
    std::string password;
};

// The first form with a password field, filled as a person would: the account in the user name (or
// e-mail) field, the password in the password field, every other field as the page set it, and the
// first submit button pressed. None when the page has no such form.
std::optional<std::vector<std::pair<std::string, std::string>>>
FillLoginForm(const HtmlForm& i_form, const LoginCredentials& i_login);
const HtmlForm* FindLoginForm(const std::vector<HtmlForm>& i_forms);

// application/x-www-form-urlencoded, in the given order.
std::string EncodeFormBody(const std::vector<std::pair<std::string, std::string>>& i_fields);

} // namespace Platform
