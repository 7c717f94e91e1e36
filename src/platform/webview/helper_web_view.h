#pragma once

#include "platform/webview/web_view.h"
#include "platform/webview/web_view_protocol.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>

namespace Engine {
class Runtime;
struct LifeToken;
} // namespace Engine

namespace Platform {

struct HelperWebViewOptions
{
    std::filesystem::path helperPath; // the reelvault-webview executable
    std::string caFile;               // the one certificate the browser may accept beyond the system's
};

// The desktop web view: a WebKitGTK window run by the reelvault-webview helper process, so that GTK
// stays out of the game's process. Its events are read once per frame without blocking; a helper
// that cannot start, dies, or closes its socket reports as the player's close.
class HelperWebView : public WebView
{
public:
    HelperWebView(Engine::Runtime& i_runtime, HelperWebViewOptions i_options);
    ~HelperWebView() override;

    void Load(const std::string& i_url) override;
    void SetRect(const ScreenRect& i_rect) override;
    void Show() override;

    // Writes what the view shows to a PNG at an absolute path; i_done(true) once it is written.
    void Snapshot(const std::filesystem::path& i_file, std::function<void(bool)> i_done);

    bool helperRunning() const { return helper > 0; }
    pid_t helperPid() const { return helper; }
    // Helper lines refused as malformed so far.
    int refusedLines() const { return refused; }

protected:
    void Close() override;

private:
    void Start();
    void Send(const WebViewProtocol::Message& i_message);
    void Flush();
    void Pump();
    // False when the view was destroyed while handling the line.
    bool Handle(const std::string& i_line);
    void HelperGone(const std::string& i_why);
    void StopHelper();

    Engine::Runtime& runtime;
    std::shared_ptr<Engine::LifeToken> runtimeLife;
    HelperWebViewOptions options;
    int hook = 0;
    int channel = -1;
    pid_t helper = -1;
    std::string outgoing;
    WebViewProtocol::LineReader reader;
    std::function<void(bool)> snapshotDone;
    int refused = 0;
    std::size_t overlongSeen = 0;
};

} // namespace Platform
