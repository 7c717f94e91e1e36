#pragma once

#include <functional>
#include <memory>
#include <string>

namespace Platform {

// A part of the screen in pixels, from its top left corner.
struct ScreenRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// An in-app browser over the game. Its notifications arrive on the main thread, from the frame loop;
// a handler may destroy the view (and even delete it) from inside a notification.
class WebView
{
public:
    virtual ~WebView();
    WebView(const WebView&) = delete;
    WebView& operator=(const WebView&) = delete;

    virtual void Load(const std::string& i_url) = 0;
    virtual void SetRect(const ScreenRect& i_rect) = 0;
    // Shows the view at once, without a transition.
    virtual void Show() = 0;
    // Closes the view for good; nothing is reported after it. Safe to repeat.
    void Destroy();
    bool destroyed() const { return isDestroyed; }
    // The player's back action: the view closes and reports onClosed.
    void Back();

    // Each page that finished loading, with its final address.
    std::function<void(const std::string& i_url)> onPageFinished;
    // A page that could not be loaded (no answer, a refused certificate); the view stays open.
    std::function<void(const std::string& i_url, const std::string& i_why)> onLoadFailed;
    // The player closed the view, or it went away by itself; reported once.
    std::function<void()> onClosed;

protected:
    WebView() = default;

    virtual void Close() = 0;
    // Each returns false when the handler destroyed the view: the caller must not touch it then.
    bool NotifyPageFinished(const std::string& i_url);
    bool NotifyLoadFailed(const std::string& i_url, const std::string& i_why);
    void NotifyClosed();

private:
    bool isDestroyed = false;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
};

} // namespace Platform
