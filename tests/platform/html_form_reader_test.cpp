/*
 * Takes login pages through the steps of a form submission: ReadHtmlForms parses the text,
 * FindLoginForm picks the form with a password field, FillLoginForm gives the name and value pairs
 * to send, and EncodeFormBody turns such pairs into a request body. The samples range from a
 * normal page through odd but legal markup to random fragments, for which it is enough that the
 * reader returns.
 */
#include "platform/webview/html_form_reader.h"

#include <gtest/gtest.h>

#include <random>

using namespace Platform;

namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// The stand-in login page of the back end, as it is served.
constexpr const char* StandInLogin =
    "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\"><title>Log in to PayPal</title>"
    "<style>input,button{display:block}</style></head><body><h1>Log in to PayPal</h1>"
    "<form method=\"post\" action=\"/payout/v1/paypal/login/abc\"><label for=\"email\">Email</label>"
    "<input id=\"email\" name=\"email\" type=\"email\" autocomplete=\"username\" required>"
    "<label for=\"password\">Password</label>"
    "<input id=\"password\" name=\"password\" type=\"password\" autocomplete=\"current-password\" required>"
    "<button id=\"login\" type=\"submit\">Log in</button></form>"
    "<p><a id=\"cancel\" href=\"/payout/v1/paypal/login/abc/cancel\">Cancel</a></p></body></html>\n";

// The password holds an ampersand, a space and an equals sign, which would break a request body if
// they were not encoded. Filling has to return them unchanged, as encoding is a later step.
const LoginCredentials Login{"player@example.com", "p&ss w=rd"};

} // namespace

TEST(HtmlFormReader, FillsLoginFormsAsAPersonWould)
{
    struct Case
    {
        const char* name;
        std::string html;
        std::string action;
        std::string method;
        Fields filled;
    };
    // In the second case &amp; gives & and &#x32; gives 2, so the action reads /log?a=1&b=2. A
    // ticked checkbox without a value is sent as "on", an unticked one is left out, and of the two
    // submit buttons just the first counts. The third case has no method, which means get, and its
    // disabled field is not sent.
    const Case cases[] = {
        {"the stand-in's page",
         StandInLogin,
         "/payout/v1/paypal/login/abc",
         "post",
         {{"email", Login.email}, {"password", Login.password}}},
        {"upper case, single and bare quotes, entities, hidden fields and a named button",
         "<FORM Method=POST action='/log?a=1&amp;b=&#x32;'><INPUT type=hidden name=csrf value=\"t&quot;k\">"
         "<input name=user><input type=PASSWORD name=pw><input type=checkbox name=keep checked>"
         "<input type=checkbox name=spam><input type=submit name=go value=Go><input type=submit name=no "
         "value=No>"
         "</FORM>",
         "/log?a=1&b=2",
         "post",
         {{"csrf", "t\"k"}, {"user", Login.email}, {"pw", Login.password}, {"keep", "on"}, {"go", "Go"}}},
        {"a form in a comment or a script is no form; the first form without a password is skipped",
         "<!-- <form action=/fake><input type=password name=x></form> -->"
         "<script>document.write('<form action=/evil><input type=password name=y>')</script>"
         "<form action=/search><input name=q></form>"
         "<form action=/real><input type=text name=login_name><input disabled name=off value=1>"
         "<input type=password name=secret></form>",
         "/real",
         "get",
         {{"login_name", Login.email}, {"secret", Login.password}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<HtmlForm> forms = ReadHtmlForms(c.html);
        // Points into forms, so the vector has to stay alive and unchanged while the form is in
        // use.
        const HtmlForm* form = FindLoginForm(forms);
        ASSERT_NE(form, nullptr);
        EXPECT_EQ(form->action, c.action);
        EXPECT_EQ(form->method, c.method);
        const auto filled = FillLoginForm(*form, Login);
        ASSERT_TRUE(filled.has_value());
        EXPECT_EQ(*filled, c.filled);
    }
}

TEST(HtmlFormReader, PagesWithoutAFillableLoginFormGiveNone)
{
    for (const char* html : {"", "<p>You are logged in.</p>", "<form action=/s><input name=q></form>",
                             "<form><input type=password></form>", // a password field without a name
                             "<form action=/x><input type=password name=p", "<input type=password name=p>"}) {
        SCOPED_TRACE(html);
        const auto forms = ReadHtmlForms(html);
        const HtmlForm* form = FindLoginForm(forms);
        // Either answer will do: no login form found, or one that can't be filled. The nameless
        // password field, the tag cut off at the end and the field outside a form may fail at
        // different steps.
        EXPECT_TRUE(!form || !FillLoginForm(*form, Login)) << "nothing to submit";
    }
}

// Malformed pages never crash the reader nor make it read past the text.
TEST(HtmlFormReader, CopesWithAnyBytes)
{
    // The fixed seed gives the same 2000 pages on each run, so a failure can be repeated.
    std::mt19937 random(7);
    const std::string pieces[] = {"<",    ">",    "<form",    "</form>", "<input",      " name=",
                                  "'",    "\"",   "=",        "&#x",     "&#99999999;", "&amp",
                                  "<!--", "-->",  "<script>", "</scr",   "<textarea>",  "type=password",
                                  "\0",   "\xff", " ",        "/"};
    for (int round = 0; round < 2000; ++round) {
        std::string html;
        // Between 0 and 39 pieces, so the empty page is among the possible cases.
        const int count = static_cast<int>(random() % 40);
        for (int i = 0; i < count; ++i)
            html += pieces[random() % std::size(pieces)];
        const auto forms = ReadHtmlForms(html);
        // The result is dropped on purpose; what counts is that the calls come back.
        if (const HtmlForm* form = FindLoginForm(forms)) (void)FillLoginForm(*form, Login);
    }
    // 1114112 is 0x110000, one past the last Unicode code point, and 0xD800 is a surrogate, so
    // each becomes U+FFFD, while 65 is a plain A. The textarea is never closed and so takes the
    // text up to the end, with &lt; decoded.
    const auto forms = ReadHtmlForms("<form action=\"&#1114112;&#xD800;&#65;\"><textarea name=t>a &lt; b");
    ASSERT_EQ(forms.size(), 1u);
    // The literal is split before the A because A is a hex digit and would otherwise be read as
    // part of the escape \xBD.
    EXPECT_EQ(forms[0].action, "\xEF\xBF\xBD\xEF\xBF\xBD"
                               "A")
        << "references outside Unicode become U+FFFD";
    ASSERT_EQ(forms[0].fields.size(), 1u);
    EXPECT_EQ(forms[0].fields[0].value, "a < b");
}

TEST(HtmlFormReader, EncodesFieldsAsAFormPostDoes)
{
    // A space becomes a plus, so a real plus has to be written as %2B. The é is encoded as its two
    // UTF-8 bytes, C3 and A9, and an empty value keeps its name and equals sign.
    EXPECT_EQ(EncodeFormBody({{"email", "a+b@example.com"}, {"password", "p&ss w=rd/é"}, {"empty", ""}}),
              "email=a%2Bb%40example.com&password=p%26ss+w%3Drd%2F%C3%A9&empty=");
}
