/*
 * Checks the line protocol between the application and its web view helper. One test feeds single
 * lines to the parser for their direction and writes the accepted ones back out. The other sends a
 * byte stream through the line reader, which has to find the line ends itself before anything can
 * be parsed.
 */
#include "platform/webview/web_view_protocol.h"

#include <gtest/gtest.h>

using namespace Platform::WebViewProtocol;

TEST(WebViewProtocol, EachSideAcceptsOnlyItsWellFormedLines)
{
    struct Case
    {
        const char* line;
        bool command; // a line to the helper; else one from it
        bool accepted;
    };
    // Direction matters: the same "finished" line is refused as a command and accepted as an
    // event. A rect may start at a negative position but needs a positive size and exactly four
    // whole numbers in range. A snapshot path runs to the end of the line, so it may hold spaces,
    // but must be absolute.
    const Case cases[] = {
        {"load https://127.0.0.1:8443/payout/v1/paypal/login/ab", true, true},
        {"load HTTP://example.com/", true, true},
        {"load file:///etc/passwd", true, false},
        {"load javascript:alert(1)", true, false},
        {"load https://a b/", true, false},
        {"load", true, false},
        {"rect 0 0 540 960", true, true},
        {"rect -10 20 300 400", true, true},
        {"rect 0 0 0 960", true, false},
        {"rect 0 0 540", true, false},
        {"rect 0 0 540 960 1", true, false},
        {"rect 0 0 5x0 960", true, false},
        {"rect 0 0 99999999999 960", true, false},
        {"show", true, true},
        {"show now", true, false},
        {"snapshot /tmp/a b.png", true, true},
        {"snapshot relative.png", true, false},
        {"quit", true, true},
        {"finished https://h/payout/v1/paypal/finished?status=success", true, false},
        {"ready", false, true},
        {"closed", false, true},
        {"closed please", false, false},
        {"finished https://h/payout/v1/paypal/finished?status=success", false, true},
        {"finished about:blank", false, false},
        {"failed https://h/x", false, true},
        {"snapshot ok", false, true},
        {"snapshot maybe", false, false},
        {"load https://h/", false, false},
        {"", false, false},
        {"finished https://h/\x01", false, false},
        {"finished https://h/\xc3\xa9", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const Parsed parsed = c.command ? ParseCommand(c.line) : ParseEvent(c.line);
        EXPECT_EQ(parsed.message.has_value(), c.accepted) << parsed.error;
        // An error text is present exactly when the line is refused.
        EXPECT_EQ(parsed.error.empty(), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(Format(*parsed.message), std::string(c.line) + "\n") << "a message writes as it reads";
        }
    }
}

TEST(WebViewProtocol, LinesArriveWholeHoweverTheBytesAreCut)
{
    LineReader reader;
    // One byte over the limit, so this line must be dropped without harming "closed" after it.
    const std::string overlong(MaxLineBytes + 1, 'x');
    const std::string stream = "ready\r\nfinished https://h/a\n" + overlong + "\nclosed\n";
    // One byte at a time: the worst a socket can do.
    for (char c : stream)
        reader.Append(std::string_view(&c, 1));
    // Has no newline, so NextLine must not hand it out.
    reader.Append("partial");
    std::vector<std::string> lines;
    while (auto line = reader.NextLine())
        lines.push_back(*line);
    EXPECT_EQ(lines, (std::vector<std::string>{"ready", "finished https://h/a", "closed"}));
    EXPECT_EQ(reader.droppedLines(), 1u);
}
