#pragma once

#include "platform/webview/html_form_reader.h"
#include "platform/webview/web_view.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class Runtime;
}

namespace Platform {

struct PageWalkerOptions
{
    std::string caFile;                          // trust anchors in place of the system's, as for HTTP
    std::optional<LoginCredentials> credentials; // typed into the first login form met, once
    double pageTimeoutSeconds = 30;
};

// The web view of headless runs: no window, pages fetched on the HTTP client without blocking. It
// loads an address, follows redirects and reports each finished page's final address; given
// credentials, it fills the page's login form and submits it as a person would, following where that
// leads. Back() is the player's close.
class PageWalker : public WebView
{
public:
    PageWalker(Engine::Runtime& i_runtime, PageWalkerOptions i_options);
    ~PageWalker() override;

    void Load(const std::string& i_url) override;
    void SetRect(const ScreenRect& i_rect) override { rect = i_rect; }
    void Show() override { shown = true; }

    void SetCredentials(std::optional<LoginCredentials> i_credentials);
    const ScreenRect& coveredRect() const { return rect; }
    bool isShown() const { return shown; }
    // Every page finished so far, in order.
    const std::vector<std::string>& visited() const;
    const std::string& currentPage() const;
    bool loading() const;

    struct Walk;

protected:
    void Close() override;

private:
    std::shared_ptr<Walk> walk;
    ScreenRect rect;
    bool shown = false;
};

} // namespace Platform
