/*
 * Builds the desktop's ad screens from the engine's UI parts and runs the countdown of a playing
 * ad. Opening an overlay lays out its whole object tree, hands the label, bar and button to the
 * component and draws the first state before returning. Each update then takes real time off the
 * remaining seconds and redraws; at zero the completion callback runs, and the overlay stays up
 * until it is closed. Closing gives the root to Destroy and then runs the close callback. The
 * banner keeps no state here: its tap handler lives in the strip's button.
 */
#include "platform/sdk/desktop_ad_views.h"

#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"

#include <cmath>

namespace Platform {

namespace {

using namespace Engine;

using Layout::Element;

Label* Text(const char* i_name, GameObject* i_parent, Vec2 i_anchor, Vec2 i_position, Vec2 i_size,
            float i_fontSize, Color i_color, bool i_bold = true)
{
    return Layout::Text(i_name, i_parent, i_anchor, i_position, i_size,
                        {.fontSize = i_fontSize,
                         .color = i_color,
                         .font = i_bold ? Assets::kDefaultBoldFont : Assets::kDefaultFont});
}

// The same colour twice gives a flat fill, two colours a vertical gradient. The image is returned
// so that callers can change its touch handling or fill type.
Image* Fill(GameObject* i_object, Color i_top, Color i_bottom)
{
    Image* image = Layout::AddFill(i_object, i_top);
    image->gradientBottom = i_bottom;
    return image;
}

// A root object on its own canvas, kept when the scene under it changes.
GameObject* RootCanvas(const char* i_name, int i_sortingOrder)
{
    GameObject* root = GameObject::Create(i_name);
    root->AddComponent<RectTransform>()->Stretch();
    root->AddComponent<Canvas>()->sortingOrder = i_sortingOrder;
    DontDestroyOnLoad(root);
    return root;
}

// Rounds up, so 4.2 s left reads as 5 and 0.3 s still reads as 1; negative input counts as 0.
int WholeSecondsLeft(double i_seconds)
{
    return static_cast<int>(std::ceil(std::max(0.0, i_seconds)));
}

} // namespace

DesktopAdOverlay* DesktopAdOverlay::Open(Kind i_kind, const std::string& i_placement, double i_playSeconds,
                                         std::function<void()> i_onCompleted, std::function<void()> i_onClose)
{
    GameObject* root = RootCanvas(objectName, sortingOrder);
    // The backdrop takes every touch: nothing under a playing ad can be pressed. Opaque: the game's
    // labels showed through the ad's texts.
    Fill(root, Color::FromBytes(6, 4, 14), Color::FromBytes(6, 4, 14));

    const Color pale = Color::FromBytes(235, 225, 255);
    // Anchors count from the top left with y downwards: {0.5, 0} is the middle of the top edge,
    // and {0, 150} moves down from there.
    Text("AdLabel", root, {0.5f, 0.0f}, {0, 150}, {900, 70}, 40, pale.WithAlpha(0.7f))->text =
        i_kind == Kind::Rewarded ? "REWARDED VIDEO" : "ADVERTISEMENT";

    RectTransform* screen = Element("AdScreen", root, {0.5f, 0.5f}, {0, -160}, {960, 540});
    Fill(screen->gameObject(), Color::FromBytes(64, 24, 120), Color::FromBytes(214, 72, 110));
    Text("AdHeadline", screen->gameObject(), {0.5f, 0.5f}, {0, -70}, {860, 130}, 84, Color::White())->text =
        "Reelvault Desktop Ads";
    Text("AdBody", screen->gameObject(), {0.5f, 0.5f}, {0, 60}, {820, 110}, 44,
         Color::White().WithAlpha(0.85f), false)
        ->text = "Where a video ad plays on a phone.";
    Text("AdPlacement", screen->gameObject(), {0.5f, 1.0f}, {0, -50}, {860, 50}, 30,
         Color::White().WithAlpha(0.6f), false)
        ->text = i_placement.empty() ? std::string("default placement") : "placement " + i_placement;

    RectTransform* track = Element("AdProgressTrack", root, {0.5f, 0.5f}, {0, 170}, {960, 28});
    Fill(track->gameObject(), Color::White().WithAlpha(0.16f), Color::White().WithAlpha(0.16f))
        ->raycastTarget = false;
    RectTransform* fill = Element("AdProgressFill", track->gameObject());
    fill->Stretch();
    Image* progress =
        Fill(fill->gameObject(), Color::FromBytes(255, 214, 80), Color::FromBytes(236, 140, 30));
    // The bar covers the whole track and is drawn only up to fillAmount, so Refresh moves it by
    // changing one number, not by resizing it.
    progress->type = Image::Type::Filled;
    progress->fillMethod = Image::FillMethod::Horizontal;
    progress->fillAmount = 0;
    progress->raycastTarget = false;

    Label* countdown = Text("AdCountdown", root, {0.5f, 0.5f}, {0, 260}, {960, 90}, 56, pale);

    Button* close = Layout::ButtonAt(closeButtonName, root, {1.0f, 0.0f}, {-70, 110}, {112, 126},
                                     {.sprite = "art/ui/close"});

    auto* overlay = root->AddComponent<DesktopAdOverlay>();
    overlay->adKind = i_kind;
    // A negative play time becomes 0. Such an ad completes in its first Update, so onCompleted
    // does not run inside Open, before the caller has the pointer.
    overlay->playSeconds = std::max(0.0, i_playSeconds);
    overlay->remaining = overlay->playSeconds;
    overlay->onCompleted = std::move(i_onCompleted);
    overlay->onClose = std::move(i_onClose);
    overlay->countdown = countdown;
    overlay->progress = progress;
    overlay->close = close;
    // A raw pointer is enough: the button sits under the same root as the overlay and goes away
    // with it.
    close->onClick.AddListener([overlay] { overlay->Close(); });
    overlay->Refresh();
    return overlay;
}

void DesktopAdOverlay::Update()
{
    // Stops the count after the end, so onCompleted runs once, and after Close, so a rewarded
    // video skipped early cannot complete afterwards.
    if (playedOut || closing) return;
    // Real time: an ad plays on whatever the game's time scale is.
    remaining -= Time::unscaledDeltaTime();
    if (remaining <= 0) {
        // State and texts are settled before the callback, which therefore sees completed() as
        // true and no seconds left.
        remaining = 0;
        playedOut = true;
        Refresh();
        if (onCompleted) onCompleted();
        return;
    }
    Refresh();
}

void DesktopAdOverlay::Close()
{
    // A second press does nothing. The interstitial rule is kept here as well as by hiding the
    // button, so a call from code cannot close one early either.
    if (closing || (adKind == Kind::Interstitial && !playedOut)) return;
    closing = true;
    // Moved to a local so that the call below needs nothing from the component once its object has
    // been given to Destroy.
    std::function<void()> closed = std::move(onClose);
    Destroy(gameObject());
    if (closed) closed();
}

// Derives all that is shown from playSeconds, remaining and playedOut, so it has to run after each
// change to them.
void DesktopAdOverlay::Refresh()
{
    // The bar shows the share already played: with 6 of 15 seconds left it is 1 - 6/15 = 0.6. A
    // play time of 0 shows a full bar instead of dividing by zero.
    if (progress)
        progress->fillAmount = playSeconds > 0 ? static_cast<float>(1.0 - remaining / playSeconds) : 1.0f;
    // An interstitial's close button appears once it has played; a rewarded one may be skipped at any time.
    if (close) close->gameObject()->SetActive(adKind == Kind::Rewarded || playedOut);
    if (!countdown) return;
    const std::string seconds = std::to_string(WholeSecondsLeft(remaining));
    if (adKind == Kind::Rewarded)
        countdown->text = playedOut ? "Reward earned - close the video" : "Reward in " + seconds + " s";
    else
        countdown->text = playedOut ? "You can close the ad" : "You can close the ad in " + seconds + " s";
}

DesktopBannerView* DesktopBannerView::Open(bool i_atTop, std::function<void()> i_onClicked)
{
    GameObject* root = RootCanvas(objectName, sortingOrder);
    // RootCanvas stretched this rect over the whole screen; it has to be narrowed to the strip,
    // against the top edge (anchor y 0) or the bottom one (1).
    auto* rootRect = root->GetComponent<RectTransform>();
    // Only the strip takes touches; the screen above it stays the game's.
    rootRect->Place({0.5f, i_atTop ? 0.0f : 1.0f}, {0, 0}, {1080, height});
    RectTransform* strip = Element("AdBannerStrip", root);
    strip->Stretch();
    Fill(strip->gameObject(), Color::FromBytes(250, 246, 236), Color::FromBytes(226, 218, 200));
    auto* button = strip->gameObject()->AddComponent<Button>();
    // The button keeps its own copy of the callback; with an empty one the strip still takes
    // touches but does nothing.
    button->onClick.AddListener([i_onClicked] {
        if (i_onClicked) i_onClicked();
    });
    Text("AdBannerBadge", strip->gameObject(), {0.0f, 0.5f}, {80, 0}, {110, 60}, 34,
         Color::FromBytes(120, 110, 96))
        ->text = "AD";
    Text("AdBannerText", strip->gameObject(), {0.5f, 0.5f}, {40, 0}, {820, 90}, 48,
         Color::FromBytes(58, 16, 92))
        ->text = "Reelvault Desktop Ads - banner";
    return root->AddComponent<DesktopBannerView>();
}

} // namespace Platform
