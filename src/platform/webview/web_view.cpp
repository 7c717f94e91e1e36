/*
 * Closes a view at most once and calls its handlers in a way that survives the view being deleted
 * by one of them. The destructor clears a shared flag that outlives the object, which tells a
 * notifier whether members may still be read.
 */
#include "platform/webview/web_view.h"

namespace Platform {

WebView::~WebView()
{
    *alive = false;
}

void WebView::Destroy()
{
    if (isDestroyed) return;
    isDestroyed = true;
    Close();
}

void WebView::Back()
{
    if (isDestroyed) return;
    Destroy();
    NotifyClosed();
}

// The handler is copied first: it may delete this view, and with it the stored function.
bool WebView::NotifyPageFinished(const std::string& i_url)
{
    if (isDestroyed) return false;
    const std::shared_ptr<bool> token = alive;
    if (auto handler = onPageFinished) handler(i_url);
    // The token comes first: once it is false, isDestroyed must not be read.
    return *token && !isDestroyed;
}

bool WebView::NotifyLoadFailed(const std::string& i_url, const std::string& i_why)
{
    if (isDestroyed) return false;
    const std::shared_ptr<bool> token = alive;
    if (auto handler = onLoadFailed) handler(i_url, i_why);
    return *token && !isDestroyed;
}

void WebView::NotifyClosed()
{
    auto handler = std::move(onClosed);
    onClosed = nullptr;
    if (handler) handler();
}

} // namespace Platform
