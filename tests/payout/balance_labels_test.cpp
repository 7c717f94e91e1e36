// The main screen's balance labels on a headless engine: the slot player's coins and dollars.
#include "../engine/engine_test_fixture.h"

#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "online/online_manager.h"
#include "payout/balance_labels.h"
#include "slot/slot_player.h"

namespace {

// Runs the coin, dollar and wallet labels on a headless loop and checks what they show after a
// frame or two. The tests wire a label component to its text by hand, then create, change or
// destroy the player or the online manager and let the loop run before reading. No test hands a
// label its source, so the component has to find it by itself and notice when it goes or is
// replaced.
class BalanceLabelTest : public EngineTest
{
protected:
    // One flag is the negation of the other, so a label shows either coins or dollars.
    BalanceScreen* AddBalance(bool i_coins)
    {
        Engine::GameObject* object = Engine::GameObject::Create(i_coins ? "Coins" : "Cash");
        object->AddComponent<Engine::RectTransform>();
        auto* balance = object->AddComponent<BalanceScreen>();
        balance->_balanceText = object->AddComponent<Engine::Label>();
        balance->isCoinBalance = i_coins;
        balance->isCashBalance = !i_coins;
        return balance;
    }
};

TEST_F(BalanceLabelTest, FollowThePlayersCoinsAndDollarsOnceAPlayerExists)
{
    BalanceScreen* coins = AddBalance(true);
    BalanceScreen* cash = AddBalance(false);
    coins->_balanceText->text = "authored";
    loop->RunFrames(2);
    EXPECT_EQ(coins->_balanceText->text, "authored") << "no player yet: the label is left alone";

    auto* player = Engine::GameObject::Create("SlotPlayer")->AddComponent<Vantor::SlotPlayer>();
    player->SetCoinsCount(2500);
    player->AddDollars(3.5f);
    loop->RunFrames(1);
    // The thousands are parted by a no-break space, U+00A0; a plain space would not match.
    EXPECT_EQ(coins->_balanceText->text, "2\u00a0500");
    EXPECT_EQ(cash->_balanceText->text, "3.5");

    player->AddDollars(-0.5f);
    loop->RunFrames(1);
    EXPECT_EQ(cash->_balanceText->text, "3");

    // The player of the next scene is found again.
    Engine::Destroy(player->gameObject());
    loop->RunFrames(1);
    auto* next = Engine::GameObject::Create("SlotPlayer")->AddComponent<Vantor::SlotPlayer>();
    next->SetCoinsCount(7);
    loop->RunFrames(1);
    EXPECT_EQ(coins->_balanceText->text, "7");
}

TEST_F(BalanceLabelTest, TheWalletLabelWithoutAnOnlineManagerShowsAnUnknownWallet)
{
    Engine::GameObject* object = Engine::GameObject::Create("Wallet");
    // The object stays inactive until dollarText is set, so the component is first enabled with
    // its text in place.
    object->SetActive(false);
    auto* wallet = object->AddComponent<WalletBalance>();
    wallet->dollarText = object->AddComponent<Engine::Label>();
    object->SetActive(true);
    loop->RunFrames(2);
    EXPECT_EQ(wallet->dollarText->text, "--");
    EXPECT_EQ(WalletBalance::instance(), wallet);

    // An online manager that comes later takes over at once, though its wallet (unknown, -1) did not
    // change from what the label held.
    wallet->lastAmmount = -1;
    Engine::GameObject::Create("OnlineManager")->AddComponent<OnlineManager>();
    loop->RunFrames(1);
    EXPECT_EQ(wallet->dollarText->text, "$--");
    Engine::Destroy(object);
    loop->RunFrames(1);
    EXPECT_EQ(WalletBalance::instance(), nullptr);
}

} // namespace
