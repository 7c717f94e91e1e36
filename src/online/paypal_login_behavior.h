#pragma once

#include "engine/component.h"
#include "engine/object.h"
#include "platform/webview/web_view.h"

#include <memory>
#include <optional>
#include <string>

namespace Engine {
class GameObject;
}

namespace Online {

// The PayPal login of one payout: opens the in-app web view on the address the payout service gave,
// watches the addresses of the pages it finishes, and turns the last page or the player's close into
// loginState. Added for one login and removed afterwards; never reused.
class PaypalLoginBehavior : public Engine::Component
{
public:
    enum class State : int
    {
        NotStarted = 0,
        Loaded = 5,
        Completed_Success = 20,
        Completed_Failed = 21,
    };

    void StartWebView(const std::string& webViewUri);
    void SetWebViewRect(const Platform::ScreenRect& rect);

    // Never set by the game, so the web view covers the screen.
    std::optional<Platform::ScreenRect> rectTransformRef;
    std::unique_ptr<Platform::WebView> webView;
    State loginState = State::NotStarted;

protected:
    void OnDestroy() override;

private:
    void OnPageFinished(const std::string& i_url);
    void OnWebViewClosed();
    void DestroyWebView();
    Platform::ScreenRect FullScreen() const;

    Engine::Handle<Engine::GameObject> webViewObject;
};

} // namespace Online
