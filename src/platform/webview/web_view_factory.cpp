/*
 * Holds one process-wide settings object and builds from it either the helper's window or the page
 * walker. Create copies the values into the new view's options, so a later Configure affects only
 * views made afterwards.
 */
#include "platform/webview/web_view_factory.h"

#include "platform/webview/helper_web_view.h"
#include "platform/webview/page_walker.h"

#include <system_error>

namespace Platform {
namespace {

WebViewSettings& Current()
{
    static WebViewSettings settings;
    return settings;
}

} // namespace

void WebViewFactory::Configure(WebViewSettings i_settings)
{
    Current() = std::move(i_settings);
}

const WebViewSettings& WebViewFactory::Settings()
{
    return Current();
}

std::filesystem::path WebViewFactory::DefaultHelperPath()
{
    std::error_code error;
    // This overload reports failure through error instead of throwing; the bare name is then
    // returned, without a directory. Otherwise the helper is a sibling: /opt/bin/game gives
    // /opt/bin/reelvault-webview.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return "reelvault-webview";
    return self.parent_path() / "reelvault-webview";
}

std::unique_ptr<WebView> WebViewFactory::Create(Engine::Runtime& i_runtime)
{
    const WebViewSettings& settings = Current();
    if (settings.kind == WebViewKind::Window) {
        HelperWebViewOptions options;
        options.helperPath = settings.helperPath.empty() ? DefaultHelperPath() : settings.helperPath;
        options.caFile = settings.caFile;
        return std::make_unique<HelperWebView>(i_runtime, std::move(options));
    }
    PageWalkerOptions options;
    options.caFile = settings.caFile;
    options.credentials = settings.credentials;
    return std::make_unique<PageWalker>(i_runtime, std::move(options));
}

} // namespace Platform
