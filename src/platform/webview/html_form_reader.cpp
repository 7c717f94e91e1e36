/*
 * Reads the forms of an HTML page without building a document tree, and prepares the submission of
 * a login form. ReadHtmlForms() pulls tags from a TagScanner and gathers the fields between a
 * form's opening and closing tag. FindLoginForm() picks a form by its password input,
 * FillLoginForm() turns it into the name and value pairs a browser would send, and
 * EncodeFormBody() writes those as a request body. Broken markup is read as far as it goes and
 * raises no error.
 */
#include "platform/webview/html_form_reader.h"

#include <cctype>
#include <cstdint>

namespace Platform {
namespace {

// The detour through unsigned char is needed because tolower is undefined for negative values,
// which a plain char from UTF-8 text can hold.
std::string Lower(std::string_view i_text)
{
    std::string result(i_text);
    for (char& c : result)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// HTML's own set of white space: unlike std::isspace it leaves out the vertical tab and does not
// depend on the locale.
bool IsSpace(char i_c)
{
    return i_c == ' ' || i_c == '\t' || i_c == '\n' || i_c == '\r' || i_c == '\f';
}

void AppendUtf8(std::string& o_text, uint32_t i_code)
{
    // Zero, surrogates and values beyond the Unicode range have no valid character here and become
    // the replacement character U+FFFD.
    if (i_code == 0 || i_code > 0x10FFFF || (i_code >= 0xD800 && i_code <= 0xDFFF)) i_code = 0xFFFD;
    if (i_code < 0x80) {
        o_text += static_cast<char>(i_code);
    } else if (i_code < 0x800) {
        // The lead byte holds the high bits and each following byte six more: 0xE9 gives 0xC0 | 3
        // and 0x80 | 0x29, the bytes C3 A9.
        o_text += static_cast<char>(0xC0 | (i_code >> 6));
        o_text += static_cast<char>(0x80 | (i_code & 0x3F));
    } else if (i_code < 0x10000) {
        o_text += static_cast<char>(0xE0 | (i_code >> 12));
        o_text += static_cast<char>(0x80 | ((i_code >> 6) & 0x3F));
        o_text += static_cast<char>(0x80 | (i_code & 0x3F));
    } else {
        o_text += static_cast<char>(0xF0 | (i_code >> 18));
        o_text += static_cast<char>(0x80 | ((i_code >> 12) & 0x3F));
        o_text += static_cast<char>(0x80 | ((i_code >> 6) & 0x3F));
        o_text += static_cast<char>(0x80 | (i_code & 0x3F));
    }
}

// Character references: the named ones a form's attributes use, and every numeric one. Anything else
// stays as written, as browsers leave an unknown reference.
std::string DecodeEntities(std::string_view i_text)
{
    static const std::pair<std::string_view, std::string_view> named[] = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", "\xC2\xA0"}};
    std::string out;
    for (std::size_t i = 0; i < i_text.size(); ++i) {
        if (i_text[i] != '&') {
            out += i_text[i];
            continue;
        }
        const std::size_t semicolon = i_text.find(';', i + 1);
        // A semicolon more than 12 characters on belongs to later text, not to this reference.
        // Only the '&' is written then, and the scan goes on with the next character.
        if (semicolon == std::string_view::npos || semicolon - i > 12) {
            out += '&';
            continue;
        }
        const std::string_view body = i_text.substr(i + 1, semicolon - i - 1);
        bool decoded = false;
        if (body.size() >= 2 && body[0] == '#') {
            // The base is chosen by the character after '#': "&#65;" and "&#x41;" both give 'A',
            // the second as 4 * 16 + 1.
            const bool hex = body[1] == 'x' || body[1] == 'X';
            const std::string_view digits = body.substr(hex ? 2 : 1);
            uint32_t code = 0;
            bool valid = !digits.empty();
            for (char c : digits) {
                const int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                                  : hex && std::isxdigit(static_cast<unsigned char>(c))
                                      ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                                      : -1;
                // Checked before the multiplication, which keeps code far from overflowing 32
                // bits. A number that passes the limit with its last digit still counts as valid
                // and becomes U+FFFD in AppendUtf8(); with one more digit the reference stays as
                // written.
                if (digit < 0 || code > 0x10FFFF) {
                    valid = false;
                    break;
                }
                code = code * (hex ? 16 : 10) + static_cast<uint32_t>(digit);
            }
            if (valid) {
                AppendUtf8(out, code);
                decoded = true;
            }
        } else {
            for (const auto& [name, text] : named)
                if (body == name) {
                    out += text;
                    decoded = true;
                }
        }
        // After a success the scan resumes behind the semicolon, so the result is not decoded a
        // second time: "&amp;lt;" becomes "&lt;" and not "<".
        if (decoded)
            i = semicolon;
        else
            out += '&';
    }
    return out;
}

// One opening or closing tag with its attributes in page order. Attribute() tells a missing
// attribute (null) from an empty one; Get() treats both as empty, and Has() serves flags such as
// "disabled" that need no value.
struct Tag
{
    std::string name; // lower case, without the slash
    bool closing = false;
    std::vector<std::pair<std::string, std::string>> attributes; // names lower case, values decoded

    // The pointer reaches into attributes and holds only until that list changes. The name must be
    // given in lower case.
    const std::string* Attribute(std::string_view i_name) const
    {
        for (const auto& [name, value] : attributes)
            if (name == i_name) return &value;
        return nullptr;
    }
    std::string Get(std::string_view i_name) const
    {
        const std::string* value = Attribute(i_name);
        return value ? *value : std::string();
    }
    bool Has(std::string_view i_name) const { return Attribute(i_name) != nullptr; }
};

// A tokenizer of tags only: text between them is skipped, except where a caller asks for it.
class TagScanner
{
public:
    explicit TagScanner(std::string_view i_html) : html(i_html) {}

    // The next tag, or none at the end of the text.
    std::optional<Tag> Next()
    {
        while (position < html.size()) {
            const std::size_t open = html.find('<', position);
            if (open == std::string_view::npos) break;
            position = open + 1;
            // Tested before the general "<!" case, because a comment may contain '>' and ends only
            // at "-->". One that is never closed swallows the rest of the page.
            if (html.substr(open, 4) == "<!--") {
                const std::size_t end = html.find("-->", open + 4);
                position = end == std::string_view::npos ? html.size() : end + 3;
                continue;
            }
            if (position < html.size() && (html[position] == '!' || html[position] == '?')) {
                const std::size_t end = html.find('>', position);
                position = end == std::string_view::npos ? html.size() : end + 1;
                continue;
            }
            Tag tag;
            if (position < html.size() && html[position] == '/') {
                tag.closing = true;
                ++position;
            }
            const std::size_t nameStart = position;
            while (position < html.size() && std::isalnum(static_cast<unsigned char>(html[position])))
                ++position;
            // The position is already behind the '<', so "a < b" is passed over and the loop moves
            // on.
            if (position == nameStart) continue; // a lone '<' in text
            tag.name = Lower(html.substr(nameStart, position - nameStart));
            ReadAttributes(tag);
            return tag;
        }
        // Left at the end, so further calls return none as well.
        position = html.size();
        return std::nullopt;
    }

    // The raw text up to the closing tag of i_name (script, style, textarea), which is consumed.
    std::string_view TextUntilClose(std::string_view i_name)
    {
        // Meant to be called right after Next() has returned the opening tag, when the position is
        // just behind its '>'.
        const std::size_t start = position;
        std::size_t search = position;
        while (true) {
            const std::size_t close = html.find("</", search);
            if (close == std::string_view::npos) {
                position = html.size();
                return html.substr(start);
            }
            // The page's spelling is lowered before the comparison, so i_name must already be
            // lower case.
            if (Lower(html.substr(close + 2, i_name.size())) == i_name) {
                const std::size_t end = html.find('>', close);
                position = end == std::string_view::npos ? html.size() : end + 1;
                return html.substr(start, close - start);
            }
            // Some other closing tag, such as "</b>" in a script's string, is part of the text;
            // the search continues behind it.
            search = close + 2;
        }
    }

private:
    // Starts just behind the tag's name and stops behind its '>', or at the end of a page that
    // breaks off inside the tag.
    void ReadAttributes(Tag& o_tag)
    {
        while (position < html.size()) {
            // A slash between attributes counts as a gap, so "<input name=a />" ends like a tag
            // without it.
            while (position < html.size() && (IsSpace(html[position]) || html[position] == '/'))
                ++position;
            if (position >= html.size()) return;
            if (html[position] == '>') {
                ++position;
                return;
            }
            const std::size_t nameStart = position;
            while (position < html.size() && !IsSpace(html[position]) && html[position] != '>' &&
                   html[position] != '=' && html[position] != '/')
                ++position;
            std::string name = Lower(html.substr(nameStart, position - nameStart));
            if (name.empty()) { // a stray '=' : skip it
                ++position;
                continue;
            }
            // Spaces are allowed on both sides of the '='. If none follows, the attribute is a
            // bare flag with an empty value, and the next round goes on from here.
            while (position < html.size() && IsSpace(html[position]))
                ++position;
            std::string value;
            if (position < html.size() && html[position] == '=') {
                ++position;
                while (position < html.size() && IsSpace(html[position]))
                    ++position;
                if (position < html.size() && (html[position] == '"' || html[position] == '\'')) {
                    // Inside quotes only the same quote character ends the value, so it may hold
                    // spaces, '>' and the other quote. Without a closing quote the value runs to
                    // the end of the page.
                    const char quote = html[position++];
                    const std::size_t end = html.find(quote, position);
                    const std::size_t stop = end == std::string_view::npos ? html.size() : end;
                    value = DecodeEntities(html.substr(position, stop - position));
                    position = end == std::string_view::npos ? html.size() : end + 1;
                } else {
                    const std::size_t valueStart = position;
                    // A slash does not end an unquoted value: action=/login is read whole.
                    while (position < html.size() && !IsSpace(html[position]) && html[position] != '>')
                        ++position;
                    value = DecodeEntities(html.substr(valueStart, position - valueStart));
                }
            }
            // The first of a repeated attribute counts, as in a browser.
            if (!o_tag.Has(name)) o_tag.attributes.emplace_back(std::move(name), std::move(value));
        }
    }

    // A view and not a copy: the page's text must outlive the scanner and whatever
    // TextUntilClose() returned. The position never passes the end, which substr requires.
    std::string_view html;
    std::size_t position = 0;
};

// Type and autocomplete are lowered for comparing, while name, id and value keep their spelling,
// since the name and value are what gets sent. The mere presence of "checked" or "disabled"
// counts, so disabled="false" disables too.
HtmlFormField FieldOf(const Tag& i_tag)
{
    HtmlFormField field;
    field.tag = i_tag.name;
    field.type = Lower(i_tag.Get("type"));
    // An absent or empty type takes the default: submit for a button, text for an input, nothing
    // for the others.
    if (field.type.empty())
        field.type = i_tag.name == "button" ? "submit" : i_tag.name == "input" ? "text" : "";
    field.name = i_tag.Get("name");
    field.id = i_tag.Get("id");
    field.autocomplete = Lower(i_tag.Get("autocomplete"));
    field.value = i_tag.Get("value");
    field.checked = i_tag.Has("checked");
    field.disabled = i_tag.Has("disabled");
    return field;
}

// A plain substring test, so "user" also matches "user_email". The word must be lower case;
// autocomplete is not lowered here because FieldOf() has done so.
bool Mentions(const HtmlFormField& i_field, std::string_view i_word)
{
    return Lower(i_field.name).find(i_word) != std::string::npos ||
           Lower(i_field.id).find(i_word) != std::string::npos ||
           i_field.autocomplete.find(i_word) != std::string::npos;
}

bool IsButton(const HtmlFormField& i_field)
{
    return i_field.type == "submit" || i_field.type == "button" || i_field.type == "reset" ||
           i_field.type == "image";
}

} // namespace

std::vector<HtmlForm> ReadHtmlForms(std::string_view i_html)
{
    std::vector<HtmlForm> forms;
    // Points into forms, where a push could move the elements. A form is pushed only while this is
    // null, and the pointer is taken afresh afterwards, so it does not go stale.
    HtmlForm* open = nullptr;
    TagScanner scanner(i_html);
    while (auto tag = scanner.Next()) {
        // Script and style text is skipped whole; a "<form" inside a script's string would
        // otherwise be read as a tag.
        if (!tag->closing && (tag->name == "script" || tag->name == "style")) {
            scanner.TextUntilClose(tag->name);
            continue;
        }
        if (tag->name == "form") {
            if (tag->closing) {
                open = nullptr;
            } else if (!open) { // a form inside a form is ignored, as browsers do
                HtmlForm form;
                form.action = tag->Get("action");
                // Whatever is not "post" counts as "get", a missing method included.
                form.method = Lower(tag->Get("method")) == "post" ? "post" : "get";
                form.enctype = Lower(tag->Get("enctype"));
                forms.push_back(std::move(form));
                open = &forms.back();
            }
            continue;
        }
        // Fields outside a form are dropped. A form that is never closed keeps collecting to the
        // end of the page.
        if (tag->closing || !open) continue;
        if (tag->name == "input" || tag->name == "button" || tag->name == "select") {
            open->fields.push_back(FieldOf(*tag));
        } else if (tag->name == "textarea") {
            HtmlFormField field = FieldOf(*tag);
            // A textarea has its value between its tags and not in an attribute. Reading it as raw
            // text also keeps markup typed into it from being taken for fields.
            field.type = "textarea";
            field.value = DecodeEntities(scanner.TextUntilClose("textarea"));
            open->fields.push_back(std::move(field));
        }
    }
    return forms;
}

// The first form in page order with a usable password input wins. The result points into i_forms
// and is valid as long as that vector is unchanged; null means that no form fits.
const HtmlForm* FindLoginForm(const std::vector<HtmlForm>& i_forms)
{
    for (const HtmlForm& form : i_forms)
        for (const HtmlFormField& field : form.fields)
            if (field.tag == "input" && field.type == "password" && !field.disabled) return &form;
    return nullptr;
}

std::optional<std::vector<std::pair<std::string, std::string>>> FillLoginForm(const HtmlForm& i_form,
                                                                              const LoginCredentials& i_login)
{
    // The account goes in the field meant for it: an e-mail field, else one named for the user, else
    // the first plain text field.
    const HtmlFormField* account = nullptr;
    const HtmlFormField* password = nullptr;
    // The first usable password and the first e-mail field are taken. The two loops below act only
    // while no account field is found: with text fields "code" and "Login", the second is chosen
    // by its name although "code" comes first.
    for (const HtmlFormField& field : i_form.fields) {
        if (field.disabled || field.tag != "input") continue;
        if (field.type == "password" && !password) password = &field;
        if (field.type == "email" && (!account || account->type != "email")) account = &field;
    }
    for (const HtmlFormField& field : i_form.fields)
        if (!account && !field.disabled && field.tag == "input" && field.type == "text" &&
            (Mentions(field, "user") || Mentions(field, "mail") || Mentions(field, "login")))
            account = &field;
    for (const HtmlFormField& field : i_form.fields)
        if (!account && !field.disabled && field.tag == "input" && field.type == "text") account = &field;
    // A field without a name is not submitted, so a login through it could not be sent.
    if (!password || !account || password->name.empty() || account->name.empty()) return std::nullopt;

    std::vector<std::pair<std::string, std::string>> filled;
    // A submission carries one button at most. The first enabled submit button in page order plays
    // the pressed one, and later ones are left out.
    bool pressed = false;
    for (const HtmlFormField& field : i_form.fields) {
        if (field.disabled || field.name.empty()) {
            if (!field.disabled && field.type == "submit") pressed = true; // an unnamed button sends nothing
            continue;
        }
        // Compared by address and not by name, because several fields may share a name.
        if (&field == account) {
            filled.emplace_back(field.name, i_login.email);
        } else if (&field == password) {
            filled.emplace_back(field.name, i_login.password);
        } else if (IsButton(field)) {
            if (field.type == "submit" && !pressed) {
                filled.emplace_back(field.name, field.value);
                pressed = true;
            }
        } else if (field.type == "checkbox" || field.type == "radio") {
            // A box that is not checked sends nothing; a checked one without a value sends "on".
            if (field.checked) filled.emplace_back(field.name, field.value.empty() ? "on" : field.value);
        } else if (field.type != "file" && field.tag != "select") {
            // The remaining fields go out as the page gave them. This carries hidden ones along,
            // such as a token the server expects back.
            filled.emplace_back(field.name, field.value);
        }
    }
    return filled;
}

// Writes the application/x-www-form-urlencoded form, pairs in the given order: "user" with "a b@c"
// and "x" with nothing become "user=a+b%40c&x=".
std::string EncodeFormBody(const std::vector<std::pair<std::string, std::string>>& i_fields)
{
    static const char* hex = "0123456789ABCDEF";
    auto encode = [](std::string& o_out, const std::string& i_text) {
        // Walks bytes and not characters, so a UTF-8 letter becomes one escape for each of its
        // bytes. Being unsigned keeps c >> 4 within 0 to 15, the range of the digit table.
        for (unsigned char c : i_text) {
            if (std::isalnum(c) || c == '*' || c == '-' || c == '.' || c == '_') {
                o_out += static_cast<char>(c);
            } else if (c == ' ') {
                o_out += '+';
            } else {
                o_out += '%';
                o_out += hex[c >> 4];
                o_out += hex[c & 0xF];
            }
        }
    };
    std::string body;
    for (const auto& [name, value] : i_fields) {
        // An empty body marks the first pair reliably, since each pair writes at least its '='.
        if (!body.empty()) body += '&';
        encode(body, name);
        body += '=';
        encode(body, value);
    }
    return body;
}

} // namespace Platform
