#pragma once

// The line protocol between the game and its browser helper (reelvault-webview), over a socket pair.
// One message a line: a verb, then for some verbs one space and an argument. Both sides check every
// line; a line that does not parse is reported and dropped, never acted on.
//
//   game -> helper   load URL | rect X Y W H | show | snapshot PATH | quit
//   helper -> game   ready | finished URL | failed URL | closed | snapshot ok | snapshot failed
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform::WebViewProtocol {

inline constexpr std::size_t MaxLineBytes = 16 * 1024;

enum class Verb
{
    // game -> helper
    Load,
    Rect,
    Show,
    Snapshot,
    Quit,
    // helper -> game
    Ready,
    Finished,
    Failed,
    Closed,
    SnapshotResult,
};

struct Message
{
    Verb verb = Verb::Quit;
    std::string text; // the address, the path, or "ok"/"failed" of a snapshot
    int x = 0, y = 0, width = 0, height = 0;
};

struct Parsed
{
    std::optional<Message> message;
    std::string error; // why the line was refused
};

// An address both sides accept: http or https, printable ASCII without spaces, not too long.
bool IsLoadableUrl(std::string_view i_url);

Parsed ParseCommand(std::string_view i_line); // what the helper accepts
Parsed ParseEvent(std::string_view i_line);   // what the game accepts
// The line for a message, with its newline; empty when the message could not be parsed back.
std::string Format(const Message& i_message);

// Splits a byte stream into lines; a line longer than MaxLineBytes is dropped whole and counted.
class LineReader
{
public:
    void Append(std::string_view i_bytes);
    std::optional<std::string> NextLine();
    std::size_t droppedLines() const { return dropped; }

private:
    std::string pending;
    bool skipping = false; // inside an overlong line, until its newline
    std::size_t dropped = 0;
    std::vector<std::string> ready;
    std::size_t readyNext = 0;
};

} // namespace Platform::WebViewProtocol
