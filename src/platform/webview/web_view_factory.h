#pragma once

#include "platform/webview/html_form_reader.h"
#include "platform/webview/web_view.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace Engine {
class Runtime;
}

namespace Platform {

enum class WebViewKind
{
    Window,   // the desktop build: a browser window of the helper process
    Headless, // --headless, bots and tests: the page walker
};

struct WebViewSettings
{
    WebViewKind kind = WebViewKind::Headless;
    // The reelvault-webview executable; empty looks for it beside the running program.
    std::filesystem::path helperPath;
    // The local back end's certificate (the same file the HTTP client trusts); empty trusts the system.
    std::string caFile;
    // Headless only: what a bot types into a login form. None leaves forms alone.
    std::optional<LoginCredentials> credentials;
};

// Makes the web view the running build asks for. Set once at start-up (the game's main, a bot, a test).
class WebViewFactory
{
public:
    static void Configure(WebViewSettings i_settings);
    static const WebViewSettings& Settings();
    static std::unique_ptr<WebView> Create(Engine::Runtime& i_runtime);
    // Where the helper is looked for when the settings name none.
    static std::filesystem::path DefaultHelperPath();
};

} // namespace Platform
