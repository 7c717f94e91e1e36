/*
 * Builds and runs the chest window, and keeps the offer that earns it. ChestOffer counts spins and
 * stores a reward; its button asks SlotEvents to show the window. In the window, the chest's
 * onOpened leads to Pay, which credits the purse and reports through onPaid. The offer stays full
 * until Collected is called, which clears the reward and starts the count again.
 */
#include "slot/stock/chest_mini_game.h"

#include "core/game_settings.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "slot/slot_controller.h"
#include "slot/slot_events.h"
#include "slot/slot_player.h"
#include "slot/stock/chest_behavior.h"
#include "slot/stock/coin_fountain.h"
#include "ui/localized_text.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace Vantor {

namespace {

using namespace Engine;

const Color kChestGold = Color::FromBytes(255, 214, 80);

// A null i_textId leaves the label unlocalized, as for the coins label, whose text is written by
// the chest when it opens.
Label* ChestText(const char* i_name, GameObject* i_parent, Vec2 i_position, Vec2 i_size, float i_fontSize,
                 Color i_color, const char* i_text, const char* i_textId)
{
    Label* label = Layout::Text(i_name, i_parent, {0.5f, 0.5f}, i_position, i_size,
                                {.fontSize = i_fontSize, .color = i_color}, i_text);
    if (i_textId) Localize(label, i_textId);
    return label;
}

} // namespace

void ChestMiniGame::Start()
{
    // Hidden until Pay shows it, so COLLECT cannot be pressed before the coins are paid.
    if (collectButton) {
        collectButton->gameObject()->SetActive(false);
        collectButton->onClick.AddListener([this] { CloseWindow(); });
    }
    if (!chest) return;
    // Handed over before the chest can open, since ShowOpened formats Coins for the label. The
    // amount paid is this window's own coins, so the two must agree.
    chest->Coins = coins;
    chest->onOpened = [this](ChestBehavior*) { Pay(); };
    // It grows in as the window finishes fading in.
    chest->ScaleOut(nullptr, fadeSeconds);
}

void ChestMiniGame::Pay()
{
    // Set before the purse and onPaid are called, so a repeated call cannot pay twice. The flag is
    // set even when there is no player, and onPaid still runs then.
    if (coinsPaid) return;
    coinsPaid = true;
    if (SlotPlayer* player = SlotPlayer::Instance()) player->AddCoins(coins);
    if (onPaid) onPaid(coins);
    if (hint) hint->gameObject()->SetActive(false);
    if (collectButton) collectButton->gameObject()->SetActive(true);
}

// Makes the whole window and wires its parts by pointer. The components are added before their
// fields are filled, so the Start methods, which read those fields, must not run until the wiring
// here is done.
ChestMiniGame* BuildChestMiniGame(GameObject* i_parent, int64_t i_coins,
                                  std::function<void(int64_t)> i_onPaid)
{
    RectTransform* root = Layout::Element("ChestMiniGame", i_parent);
    root->Stretch();
    GameObject* window = root->gameObject();
    RectTransform* overlay = Layout::Element("Overlay", window);
    overlay->Stretch();
    overlay->coversCanvas = true;
    Layout::AddFill(overlay->gameObject(), Color(0.02f, 0.0f, 0.06f, 0.8f));

    GameObject* panel =
        Layout::Panel("Panel", window, {0.5f, 0.5f}, {0, 0}, {900, 1040}, "art/ui/panel", 64)->gameObject();
    auto* game = window->AddComponent<ChestMiniGame>();
    game->coins = i_coins;
    game->onPaid = std::move(i_onPaid);
    ChestText("Title", panel, {0, -400}, {760, 96}, 70, kChestGold, "TREASURE CHEST", "chest.title");
    game->hint = ChestText("Hint", panel, {0, -300}, {760, 70}, 42, Color::FromBytes(245, 238, 255),
                           "Tap the chest to open it!", "chest.hint");

    // The light behind the chest, the chest, and the coins that jump out of it, in drawing order.
    Image* light = Layout::Picture("Light", panel, {0.5f, 0.5f}, {0, -40}, {620, 620}, "art/ui/glow");
    light->color = Color::FromBytes(255, 214, 80);
    light->raycastTarget = false;
    RectTransform* chestRect = Layout::Element("Chest", panel, {0.5f, 0.5f}, {0, -20}, {380, 380});
    // The button's own picture is a clear hit area: the pictures of the chest are its children.
    Layout::AddButton(chestRect->gameObject(), {});
    if (auto* hitArea = chestRect->gameObject()->GetComponent<Image>()) hitArea->color = Color(1, 1, 1, 0);
    auto* chest = chestRect->gameObject()->AddComponent<ChestBehavior>();
    chest->closedPicture = Layout::Picture("Closed", chestRect->gameObject(), {0.5f, 0.5f}, {0, 0},
                                           {380, 380}, "art/icons/chest_closed")
                               ->gameObject();
    chest->openedPicture = Layout::Picture("Opened", chestRect->gameObject(), {0.5f, 0.5f}, {0, 0},
                                           {380, 380}, "art/icons/chest_open")
                               ->gameObject();
    // The pictures lie over the clear hit area; with raycastTarget off they do not take the press
    // meant for the button beneath them.
    for (GameObject* picture : {chest->closedPicture, chest->openedPicture})
        picture->GetComponent<Image>()->raycastTarget = false;
    chest->light = light;
    chest->move = true;
    // A sibling of the chest and not its child, so the squash and bounce of the chest's scale do
    // not deform the coins.
    RectTransform* fountain = Layout::Element("CoinFountain", panel, {0.5f, 0.5f}, {0, -40}, {10, 10});
    chest->coinFountain = fountain->gameObject()->AddComponent<CoinFountain>();
    chest->coinsLabel = ChestText("Coins", panel, {0, 250}, {760, 100}, 80, kChestGold, "", nullptr);
    game->chest = chest;

    game->collectButton =
        Layout::ButtonAt("ChestCollectButton", panel, {0.5f, 0.5f}, {0, 390}, {420, 130},
                         {.sprite = "art/ui/button_green", .pressedSprite = "art/ui/button_green_pressed"});
    ChestText("Caption", game->collectButton->gameObject(), {0, -4}, {360, 90}, 50, Color::White(), "COLLECT",
              "chest.collect");
    return game;
}

void ChestOffer::Start()
{
    // A stored count may fall outside the range, for instance when spinsPerChest was lowered since
    // it was saved: 20 saved with a limit of 10 loads as 10.
    spinCount = std::clamp(PlayerPrefs::GetInt(spinsKey, 0), 0, spinsPerChest);
    // Kept as text: a chest's coins may pass what an int holds.
    reward = std::max<int64_t>(0, std::strtoll(PlayerPrefs::GetString(coinsKey, "0").c_str(), nullptr, 10));
    if (controller) listener = controller->EndSpinEvent.AddListener([this] { SpinEnded(); });
    if (button) button->onClick.AddListener([this] { OpenChest(); });
    Refresh();
}

void ChestOffer::OnDestroy()
{
    // The -1 default means Start never subscribed, so there is nothing to remove.
    if (controller && listener >= 0) controller->EndSpinEvent.RemoveListener(listener);
}

void ChestOffer::SpinEnded()
{
    // Free spins do not count, and neither do spins made while a full chest waits, so its reward
    // stays that of the spin that filled it.
    if (ready() || controller->isFreeSpin()) return;
    if (++spinCount >= spinsPerChest) {
        // The cast comes before the product so that it is worked out in 64 bits. With coinsPerBet
        // 5 and a total bet of 200, the 25th counted spin fills the chest with 1000 coins.
        Fill(static_cast<int64_t>(coinsPerBet) * controller->controls.TotalBet());
        return;
    }
    Save();
    Refresh();
}

void ChestOffer::Fill(int64_t i_coins)
{
    // ready() means a reward above zero, so an amount that could not make the chest ready is
    // refused before any state changes.
    if (i_coins <= 0) return;
    reward = i_coins;
    spinCount = spinsPerChest;
    Save();
    Refresh();
}

void ChestOffer::OpenChest()
{
    // Opening does not touch the reward. It stays saved until Collected, so a window that was
    // shown but never paid leaves the chest full, also in the next run.
    if (!ready()) return;
    if (GameSettings* settings = GameSettings::instance())
        if (!settings->isInteractEnabled || settings->isSpinning) return;
    SlotEvents* events = SlotEvents::Instance();
    if (!events || events->MiniGameStarted()) return;
    events->ShowChestMiniGame();
}

void ChestOffer::Collected()
{
    // Zeroing the reward is what makes ready() false, which lets SpinEnded count again.
    spinCount = 0;
    reward = 0;
    Save();
    Refresh();
}

void ChestOffer::Save() const
{
    PlayerPrefs::SetInt(spinsKey, spinCount);
    PlayerPrefs::SetString(coinsKey, std::to_string(reward));
}

// Must follow each change of reward or spinCount, as nothing polls them. A chest seven spins in
// shows "7/25"; a full one hides the label and shows the mark.
void ChestOffer::Refresh()
{
    if (button) button->interactable = ready();
    if (readyMark) readyMark->SetActive(ready());
    if (progressLabel) {
        progressLabel->text =
            ready() ? std::string() : std::to_string(spinCount) + "/" + std::to_string(spinsPerChest);
        progressLabel->gameObject()->SetActive(!ready());
    }
}

} // namespace Vantor
