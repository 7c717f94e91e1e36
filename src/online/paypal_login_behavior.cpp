/*
 * Runs one PayPal login in a web view and reduces it to a loginState that ends as
 * Completed_Success or Completed_Failed. StartWebView checks the address, creates the view on its
 * own game object and hooks its callbacks. After that the view drives the flow: a finished page
 * whose address carries the end marker decides the result, while a close without a recorded
 * success counts as failure. These endings and the component's own destruction all go through
 * DestroyWebView, so it has to cope with being called more than once.
 */
#include "online/paypal_login_behavior.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/render/render_device.h"
#include "engine/render/screen.h"
#include "engine/runtime.h"
#include "platform/http/url.h"
#include "platform/webview/web_view_factory.h"

namespace Online {
namespace {

constexpr const char* FinishedMarker = "/finished?status";
constexpr const char* SuccessMarker = "status=success";

} // namespace

void PaypalLoginBehavior::OnDestroy()
{
    DestroyWebView();
}

void PaypalLoginBehavior::StartWebView(const std::string& webViewUri)
{
    // The state moves on before the address is checked, so one component makes one attempt: a
    // second call does nothing, even after a refused address.
    if (loginState != State::NotStarted) return;
    loginState = State::Loaded;

    // Only a web address is opened: the service's answer must not be able to open files or scripts.
    const std::optional<std::string> address = Platform::AbsoluteHttpUrl(webViewUri);
    if (!address) {
        Engine::Debug::LogWarning("[Online] The PayPal login address is not an http or https address");
        loginState = State::Completed_Failed;
        return;
    }

    Engine::GameObject* object = Engine::Runtime::Get().CreateObject("WebView", gameObject());
    webViewObject = object;
    webView = Platform::WebViewFactory::Create(Engine::Runtime::Get());
    webView->onPageFinished = [this](const std::string& i_url) { OnPageFinished(i_url); };
    webView->onClosed = [this] { OnWebViewClosed(); };
    webView->onLoadFailed = [](const std::string&, const std::string& i_why) {
        // The address is the login's credential: never logged.
        Engine::Debug::LogWarning("[Online] A PayPal login page did not load: " + i_why);
    };
    // SetWebViewRect only stores the rectangle, and it is read here once, so it must be called
    // before StartWebView to have an effect.
    webView->SetRect(rectTransformRef ? *rectTransformRef : FullScreen());
    webView->Load(*address);
    webView->Show();
}

void PaypalLoginBehavior::SetWebViewRect(const Platform::ScreenRect& rect)
{
    rectTransformRef = rect;
}

void PaypalLoginBehavior::OnPageFinished(const std::string& i_url)
{
    // Pages on the way, such as a sign-in form, lack the marker and leave the state at Loaded.
    if (i_url.find(FinishedMarker) == std::string::npos) return;
    // An address ending in "/finished?status=success" gives success; "/finished?status=error"
    // gives failure.
    loginState =
        i_url.find(SuccessMarker) != std::string::npos ? State::Completed_Success : State::Completed_Failed;
    DestroyWebView();
}

void PaypalLoginBehavior::OnWebViewClosed()
{
    // A success already recorded survives the close; from Loaded, the close means failure.
    if (loginState != State::Completed_Success) loginState = State::Completed_Failed;
    DestroyWebView();
}

void PaypalLoginBehavior::DestroyWebView()
{
    if (webView) {
        webView->Destroy();
        webView.reset();
    }
    // The handle may already be empty, for instance if the object went first, so it is asked
    // before destroying.
    if (Engine::GameObject* object = webViewObject.get()) Engine::Destroy(object);
    webViewObject.Reset();
}

Platform::ScreenRect PaypalLoginBehavior::FullScreen() const
{
    Platform::ScreenRect rect;
    if (Engine::Screen* screen = Engine::Screen::Current()) {
        const Engine::Vec2 size = screen->device().OutputSize();
        rect.width = static_cast<int>(size.x);
        rect.height = static_cast<int>(size.y);
    } else {
        // No screen (headless without a display): the canvas of the game.
        rect.width = static_cast<int>(Engine::CanvasViewport::kDefaultCanvas.x);
        rect.height = static_cast<int>(Engine::CanvasViewport::kDefaultCanvas.y);
    }
    return rect;
}

} // namespace Online
