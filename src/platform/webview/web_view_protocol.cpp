/*
 * Turns lines of text into checked messages and messages back into lines, with separate verbs for
 * commands and events. A parser splits the line at its first space, then returns either a message
 * or the reason for refusing it. Format runs its own output through the matching parser, so a line
 * it returns meets the same rules as one received. LineReader cuts a byte stream into lines under
 * the same length limit and keeps unfinished text between calls.
 */
#include "platform/webview/web_view_protocol.h"

#include <charconv>

namespace Platform::WebViewProtocol {
namespace {

constexpr int MaxDimension = 16384;

bool Printable(std::string_view i_text, bool i_allowSpace)
{
    for (unsigned char c : i_text)
        if (c < 0x20 || c > 0x7e || (c == ' ' && !i_allowSpace)) return false;
    return true;
}

bool ParseInt(std::string_view i_text, int& o_value)
{
    if (i_text.empty()) return false;
    // The end check refuses trailing characters, so "12px" fails although 12 was read. A leading
    // plus sign or space fails too, and a number too large for int comes back as an error.
    auto [end, error] = std::from_chars(i_text.data(), i_text.data() + i_text.size(), o_value);
    return error == std::errc() && end == i_text.data() + i_text.size();
}

Parsed Refuse(std::string i_why)
{
    return {std::nullopt, std::move(i_why)};
}

Parsed Accept(Message i_message)
{
    return {std::move(i_message), {}};
}

Parsed WithUrl(Verb i_verb, std::string_view i_argument, std::string_view i_name)
{
    if (!IsLoadableUrl(i_argument))
        return Refuse(std::string(i_name) + " needs an http or https address of printable characters");
    return Accept({i_verb, std::string(i_argument)});
}

Parsed WithoutArgument(Verb i_verb, bool i_hasArgument, std::string_view i_name)
{
    if (i_hasArgument) return Refuse(std::string(i_name) + " takes no argument");
    return Accept({i_verb, {}});
}

Parsed ParseRect(std::string_view i_argument)
{
    int values[4] = {};
    // Each pass takes the text before the next space and keeps the rest. "0 0 800 600" fills the
    // four values in turn, while a doubled space gives an empty field, which ParseInt refuses.
    for (int i = 0; i < 4; ++i) {
        const std::size_t space = i_argument.find(' ');
        const std::string_view field = i_argument.substr(0, space);
        if (!ParseInt(field, values[i])) return Refuse("rect needs four whole numbers: X Y W H");
        i_argument = space == std::string_view::npos ? std::string_view() : i_argument.substr(space + 1);
        if (i < 3 && space == std::string_view::npos) return Refuse("rect needs four whole numbers: X Y W H");
    }
    // Text left after the fourth number, as in "0 0 800 600 5", refuses the whole rectangle.
    if (!i_argument.empty()) return Refuse("rect needs four whole numbers: X Y W H");
    // The position may be negative, so a view can start left of or above the origin, but each side
    // must be from 1 to MaxDimension.
    if (values[2] <= 0 || values[3] <= 0 || values[2] > MaxDimension || values[3] > MaxDimension ||
        values[0] < -MaxDimension || values[0] > MaxDimension || values[1] < -MaxDimension ||
        values[1] > MaxDimension)
        return Refuse("rect is outside any screen");
    Message message{Verb::Rect, {}};
    message.x = values[0];
    message.y = values[1];
    message.width = values[2];
    message.height = values[3];
    return Accept(message);
}

// Splits "verb argument"; false when the line is not printable ASCII.
bool Split(std::string_view i_line, std::string_view& o_verb, std::string_view& o_argument,
           bool& o_hasArgument)
{
    if (i_line.empty() || i_line.size() > MaxLineBytes || !Printable(i_line, true)) return false;
    const std::size_t space = i_line.find(' ');
    o_verb = i_line.substr(0, space);
    // "show" has no argument, while "show " has an empty one; the flag keeps them apart, so
    // WithoutArgument refuses the second.
    o_hasArgument = space != std::string_view::npos;
    o_argument = o_hasArgument ? i_line.substr(space + 1) : std::string_view();
    return true;
}

} // namespace

bool IsLoadableUrl(std::string_view i_url)
{
    // The bytes held back leave room for the verb and space in front of the address; the longest
    // such prefix here, "finished ", takes 9.
    if (i_url.size() > MaxLineBytes - 16 || !Printable(i_url, false)) return false;
    const std::string_view scheme = i_url.substr(0, i_url.find("://"));
    std::string lower;
    for (char c : scheme)
        lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return (lower == "http" || lower == "https") && i_url.size() > scheme.size() + 3;
}

Parsed ParseCommand(std::string_view i_line)
{
    std::string_view verb, argument;
    bool hasArgument = false;
    if (!Split(i_line, verb, argument, hasArgument)) return Refuse("not a line of printable text");
    if (verb == "load") return WithUrl(Verb::Load, argument, "load");
    if (verb == "rect") return ParseRect(argument);
    if (verb == "show") return WithoutArgument(Verb::Show, hasArgument, "show");
    if (verb == "quit") return WithoutArgument(Verb::Quit, hasArgument, "quit");
    if (verb == "snapshot") {
        if (argument.empty() || argument.front() != '/')
            return Refuse("snapshot needs an absolute file path");
        return Accept({Verb::Snapshot, std::string(argument)});
    }
    // Only the first 32 characters of the verb are quoted, which keeps the reason short even for a
    // line of full length.
    return Refuse("unknown command \"" + std::string(verb.substr(0, 32)) + "\"");
}

Parsed ParseEvent(std::string_view i_line)
{
    std::string_view verb, argument;
    bool hasArgument = false;
    if (!Split(i_line, verb, argument, hasArgument)) return Refuse("not a line of printable text");
    if (verb == "ready") return WithoutArgument(Verb::Ready, hasArgument, "ready");
    if (verb == "closed") return WithoutArgument(Verb::Closed, hasArgument, "closed");
    if (verb == "finished") return WithUrl(Verb::Finished, argument, "finished");
    if (verb == "failed") return WithUrl(Verb::Failed, argument, "failed");
    // The same word is also a command, where it carries a path, so a line has to go to the parser
    // for its direction.
    if (verb == "snapshot") {
        if (argument != "ok" && argument != "failed") return Refuse("snapshot answers ok or failed");
        return Accept({Verb::SnapshotResult, std::string(argument)});
    }
    return Refuse("unknown event \"" + std::string(verb.substr(0, 32)) + "\"");
}

std::string Format(const Message& i_message)
{
    std::string line;
    switch (i_message.verb) {
    case Verb::Load:
        line = "load " + i_message.text;
        break;
    case Verb::Rect:
        line = "rect " + std::to_string(i_message.x) + " " + std::to_string(i_message.y) + " " +
               std::to_string(i_message.width) + " " + std::to_string(i_message.height);
        break;
    case Verb::Show:
        line = "show";
        break;
    case Verb::Snapshot:
        line = "snapshot " + i_message.text;
        break;
    case Verb::Quit:
        line = "quit";
        break;
    case Verb::Ready:
        line = "ready";
        break;
    case Verb::Finished:
        line = "finished " + i_message.text;
        break;
    case Verb::Failed:
        line = "failed " + i_message.text;
        break;
    case Verb::Closed:
        line = "closed";
        break;
    case Verb::SnapshotResult:
        line = "snapshot " + i_message.text;
        break;
    }
    // This relies on the order of Verb: commands up to and including Quit, events after it. A verb
    // added on the wrong side would be checked by the wrong parser.
    const bool toHelper = i_message.verb <= Verb::Quit;
    const Parsed back = toHelper ? ParseCommand(line) : ParseEvent(line);
    // A message that would not parse gives an empty string, so callers must expect one. A newline
    // inside the text is not printable and ends here as well, so one message cannot become two
    // lines.
    if (!back.message) return {};
    return line + "\n";
}

void LineReader::Append(std::string_view i_bytes)
{
    // Input may be cut anywhere: "sho" followed by "w\nqu" queues "show" and leaves "qu" pending
    // for the next call.
    while (!i_bytes.empty()) {
        const std::size_t newline = i_bytes.find('\n');
        const std::string_view part = i_bytes.substr(0, newline);
        if (!skipping) {
            pending.append(part);
            // An overlong line is counted once and ignored up to its newline. Without skipping,
            // its tail would be queued as a line of its own. A closing carriage return counts
            // towards the limit, as it is removed only later.
            if (pending.size() > MaxLineBytes) {
                pending.clear();
                skipping = true;
                ++dropped;
            }
        }
        if (newline == std::string_view::npos) return;
        if (!skipping) {
            if (!pending.empty() && pending.back() == '\r') pending.pop_back();
            ready.push_back(std::move(pending));
        }
        pending.clear();
        skipping = false;
        i_bytes.remove_prefix(newline + 1);
    }
}

std::optional<std::string> LineReader::NextLine()
{
    // Lines are handed out by index, and the used slots are released only by the call that finds
    // none left, so a caller should read until it gets nullopt.
    if (readyNext >= ready.size()) {
        ready.clear();
        readyNext = 0;
        return std::nullopt;
    }
    return std::move(ready[readyNext++]);
}

} // namespace Platform::WebViewProtocol
