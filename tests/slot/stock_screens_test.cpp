// The slot kit's stock screens: the chest's animation, the deal's timer, the seven-day reward list, and
// the digit pattern their amounts are shown in.
#include "../engine/engine_test_fixture.h"

#include "core/timer_utility.h"
#include "engine/game_object.h"
#include "engine/player_prefs.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "slot/controls/gui_controller.h"
#include "slot/slot_events.h"
#include "slot/slot_player.h"
#include "slot/stock/chest_behavior.h"
#include "slot/stock/chest_mini_game.h"
#include "slot/stock/coin_fountain.h"
#include "slot/stock/daily_reward_popup.h"
#include "slot/stock/deal_sale.h"
#include "slot/stock/digit_pattern.h"

#include <cmath>
#include <numbers>

namespace {

using Engine::GameObject;
using Engine::RectTransform;

TEST(DigitPattern, FillsThePlacesFromTheRightAndKeepsTheSeparators)
{
    // The pattern has 13 places, one and then four groups of three, which is just enough for 1 000
    // 000 000 000.
    const std::string coins = "# ### ### ### ###";
    struct Case
    {
        int64_t value;
        const char* pattern;
        const char* full;
        const char* trimmed;
    };
    // An unused # place leaves nothing, but its separator stays: 1234 fills four places and keeps
    // three leading spaces, which the trimmed form removes. A 0 place always shows a digit, so 5
    // becomes "0 005". The minus sign stands right before the first digit. INT64_MIN is here
    // because its positive value does not fit an int64.
    for (const Case& c : {
             Case{1234, coins.c_str(), "   1 234", "1 234"},
             Case{1234567, coins.c_str(), "  1 234 567", "1 234 567"},
             Case{1000000000000, coins.c_str(), "1 000 000 000 000", "1 000 000 000 000"},
             // More digits than places: the rest goes in front of the first place.
             Case{12345678901234567, coins.c_str(), "12345 678 901 234 567", "12345 678 901 234 567"},
             Case{0, coins.c_str(), "    ", ""},
             Case{-1234, coins.c_str(), "   -1 234", "-1 234"},
             Case{5, "0 000", "0 005", "0 005"},
             Case{INT64_MIN, "#", "-9223372036854775808", "-9223372036854775808"},
         }) {
        EXPECT_EQ(Vantor::FormatDigitPattern(c.value, c.pattern), c.full) << c.value << " in " << c.pattern;
        EXPECT_EQ(Vantor::FormatDigitPatternTrimmed(c.value, c.pattern), c.trimmed) << c.value;
    }
}

class ChestAnimation : public EngineTest
{
protected:
    ChestAnimation()
    {
        root = Engine::GameObject::Create("Chest");
        rect = root->AddComponent<RectTransform>();
        root->AddComponent<Engine::Image>();
        button = root->AddComponent<Engine::Button>();
        chest = root->AddComponent<Vantor::ChestBehavior>();
        // The parts are attached before the first frame runs. After that frame the tests expect
        // the opened picture and the light to be hidden, although nothing here hides them.
        chest->closedPicture = Child("Closed");
        chest->openedPicture = Child("Opened");
        chest->light = Child("Light")->AddComponent<Engine::Image>();
        chest->coinsLabel = Child("Coins")->AddComponent<Engine::Label>();
        chest->coinFountain = Child("Fountain")->AddComponent<Vantor::CoinFountain>();
        chest->Coins = 1234567;
        chest->move = true;
        // Counting the calls, instead of setting a flag, lets the tests notice a second opening.
        chest->onOpened = [this](Vantor::ChestBehavior*) { ++openedCalls; };
        loop->RunFrames(1);
    }

    GameObject* Child(const char* i_name) const
    {
        // The child hangs under the root, so the root must be created before the first call.
        // Callers add whatever other component the part needs.
        GameObject* child = Engine::GameObject::Create(i_name, root);
        child->AddComponent<RectTransform>();
        return child;
    }

    GameObject* root = nullptr;
    RectTransform* rect = nullptr;
    Engine::Button* button = nullptr;
    Vantor::ChestBehavior* chest = nullptr;
    int openedCalls = 0;
};

TEST_F(ChestAnimation, AClickSquashesBouncesBackAndOpensWithLightCoinsAndItsLabel)
{
    EXPECT_FALSE(chest->openedPicture->activeSelf());
    EXPECT_FALSE(chest->light->gameObject()->activeSelf());
    button->onClick.Invoke();
    // 0.1 s lands near the turn from squash to bounce, so the height is checked with some
    // tolerance and the width only against a lower bound.
    loop->RunFor(0.1);
    // The squash ends at (1.5, 0.5); the bounce starts from a little wider.
    EXPECT_NEAR(rect->localScale.y, 0.5f, 0.06f);
    EXPECT_GT(rect->localScale.x, 1.4f);
    EXPECT_FALSE(chest->isOpened());
    button->onClick.Invoke(); // a second click while it opens changes nothing
    // Together with the 0.1 s above this is 0.45 s after the click, by which time the whole
    // opening must be over.
    loop->RunFor(0.35);

    EXPECT_TRUE(chest->isOpened());
    EXPECT_FLOAT_EQ(rect->localScale.x, 1);
    EXPECT_FLOAT_EQ(rect->localScale.y, 1);
    // It sank by the move tween's value of each of its frames: a few units, at least its last value.
    EXPECT_GE(rect->anchoredPosition.y, 5.0f);
    // The tween adds at most 5 units a frame, and 0.15 s at 60 frames a second is 9 frames. That
    // allows 45 units, and one more for rounding.
    EXPECT_LT(rect->anchoredPosition.y, 5.0f * 0.15f * 60 + 1);
    EXPECT_FALSE(chest->closedPicture->activeSelf());
    EXPECT_TRUE(chest->openedPicture->activeSelf());
    EXPECT_TRUE(chest->light->gameObject()->activeSelf());
    // The label shows the coins without the pattern's leading spaces, as the trimmed form gives
    // them.
    EXPECT_EQ(chest->coinsLabel->text, "1 234 567");
    EXPECT_TRUE(chest->coinFountain->isPlaying());
    // Two clicks were made, but the opening is reported once.
    EXPECT_EQ(openedCalls, 1);

    // The light follows cos v for v from -pi/4 to pi/4, over and over.
    float lowest = 1, highest = 0;
    // 150 frames are 2.5 s at 60 a second, meant to take in the light's full swing. The two bounds
    // start at opposite ends, so the first frame already replaces them.
    for (int frame = 0; frame < 150; ++frame) {
        loop->RunFrames(1);
        lowest = std::min(lowest, chest->light->color.a);
        highest = std::max(highest, chest->light->color.a);
    }
    // cos(pi/4) is about 0.707 and cos 0 is 1. A frame need not land exactly on either end, hence
    // the tolerances.
    EXPECT_NEAR(lowest, std::cos(std::numbers::pi_v<float> / 4), 0.03f);
    EXPECT_NEAR(highest, 1.0f, 0.01f);
    EXPECT_EQ(openedCalls, 1);
}

TEST_F(ChestAnimation, WithoutMoveItStaysInPlace)
{
    // The flag is changed after the chest's first frame and must still count, so it has to be read
    // when the chest opens.
    chest->move = false;
    chest->Open();
    loop->RunFor(0.5);
    EXPECT_TRUE(chest->isOpened());
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 0);
}

TEST_F(ChestAnimation, ScaleOutGrowsItFromNothingAfterTheDelayThenCallsBack)
{
    int called = 0;
    chest->ScaleOut([&called] { ++called; }, 0.3f);
    // Still inside the 0.3 s delay, the scale is already 0, so the chest is hidden while it waits
    // instead of vanishing when the growth begins.
    loop->RunFor(0.25);
    EXPECT_FLOAT_EQ(rect->localScale.x, 0);
    loop->RunFor(0.3); // 0.25 s into its half second
    EXPECT_GT(rect->localScale.x, 0.2f);
    EXPECT_EQ(called, 0);
    // 0.85 s have now passed, beyond the 0.3 s delay and the half second of growth, so the scale
    // is exactly 1 and the callback has run once.
    loop->RunFor(0.3);
    EXPECT_FLOAT_EQ(rect->localScale.x, 1);
    EXPECT_FLOAT_EQ(rect->localScale.y, 1);
    EXPECT_EQ(called, 1);
}

class SlotScreenEvents : public EngineTest
{
protected:
    SlotScreenEvents()
    {
        // Stored preferences outlive a test, so they are cleared before the player is created and
        // again at the end. Otherwise one test's values could reach the next.
        Engine::PlayerPrefs::DeleteAll();
        player = Engine::GameObject::Create("SlotPlayer")->AddComponent<Vantor::SlotPlayer>();
        gui = Engine::GameObject::Create("SlotGui")->AddComponent<Vantor::SlotGuiController>();
        events = Engine::GameObject::Create("SlotEvents")->AddComponent<Vantor::SlotEvents>();
        // The template builds the chest's window on request with 2500 coins in it. Its callback
        // only notes each payment, so a test can compare the number of payments with the player's
        // balance.
        events->chestsTemplate = [this](GameObject* i_parent) -> Vantor::PopUpsController* {
            return Vantor::BuildChestMiniGame(i_parent, 2500,
                                              [this](int64_t i_coins) { paid.push_back(i_coins); });
        };
        loop->RunFrames(1);
    }
    ~SlotScreenEvents() override { Engine::PlayerPrefs::DeleteAll(); }

    static Engine::Button* ButtonOf(const char* i_name)
    {
        // A missing object gives null here, and so does an object without a button.
        GameObject* object = Engine::GameObject::Find(i_name);
        return object ? object->GetComponent<Engine::Button>() : nullptr;
    }

    Vantor::SlotPlayer* player = nullptr;
    Vantor::SlotGuiController* gui = nullptr;
    Vantor::SlotEvents* events = nullptr;
    std::vector<int64_t> paid;
};

TEST_F(SlotScreenEvents, RunsAsAMiniGameFromOpeningToItsCloseAndPaysOnce)
{
    // Taking the balance first keeps the test independent of how many coins a new player starts
    // with.
    const int coins = player->Coins();
    EXPECT_FALSE(events->MiniGameStarted());
    events->ShowChestMiniGame();
    EXPECT_TRUE(events->MiniGameStarted());
    events->ShowChestMiniGame(); // one chest at a time
    loop->RunFor(0.9);           // faded in, the chest grown
    // The second call above must not have stacked another window.
    EXPECT_EQ(gui->openPopupCount(), 1u);
    auto* game = Engine::GameObject::Find("ChestMiniGame")->GetComponent<Vantor::ChestMiniGame>();
    EXPECT_FALSE(game->collectButton->gameObject()->activeSelf()) << "nothing to collect yet";

    // The second click comes while the chest is opening and must not pay again.
    ButtonOf("Chest")->onClick.Invoke();
    ButtonOf("Chest")->onClick.Invoke();
    loop->RunFor(0.5);
    // The coins arrive when the chest opens, not when they are collected. The balance and the
    // callback must agree on a single payment of 2500.
    EXPECT_EQ(player->Coins(), coins + 2500);
    EXPECT_EQ(paid, std::vector<int64_t>{2500});
    EXPECT_TRUE(events->MiniGameStarted()) << "still open, showing its coins";

    ASSERT_TRUE(game->collectButton->gameObject()->activeSelf());
    game->collectButton->onClick.Invoke();
    EXPECT_TRUE(events->MiniGameStarted()) << "until it has finished closing";
    // Closing takes time, and the mini game counts as running until the window is gone.
    loop->RunFor(0.5);
    EXPECT_FALSE(events->MiniGameStarted());
    EXPECT_TRUE(gui->HasNoPopUp());
    // Collecting only closes the window, so the balance is the same as after the opening.
    EXPECT_EQ(player->Coins(), coins + 2500);
}

TEST_F(SlotScreenEvents, TheLevelHandlersAddTheirProgressAndAHundredIsALevel)
{
    struct Case
    {
        float start;
        bool hundred; // AddLevelProgress_100, else AddLevelProgress_50
        int levels;
        float progress;
    };
    // 30 + 50 stays below a hundred and is kept as 80. 30 + 100 and 60 + 50 both pass it, which
    // gives one level and a progress of 0: the 30 or 10 above the hundred is not carried over.
    const Case cases[] = {{30, false, 0, 80}, {30, true, 1, 0}, {60, false, 1, 0}};
    for (const Case& c : cases) {
        player->SetLevelProgress(c.start, false);
        // The level is read anew for each case, because levels gained in earlier cases stay with
        // the player.
        const int level = player->Level();
        if (c.hundred)
            events->AddLevelProgress_100();
        else
            events->AddLevelProgress_50();
        EXPECT_EQ(player->Level(), level + c.levels) << "from " << c.start;
        EXPECT_FLOAT_EQ(player->LevelProgress(), c.progress) << "from " << c.start;
    }
}

// A wheel the test opens and closes, through the hook the bonus wheel fills.
class OpenableWheel : public Vantor::FortuneWheelCreator
{
public:
    bool IsWheelOpen() const override { return open; }
    void ShowWheel() override { open = true; }
    bool open = false;
};

TEST_F(SlotScreenEvents, AnOpenWheelIsAMiniGameAndNoCreatorIsNone)
{
    EXPECT_FALSE(events->MiniGameStarted());
    OpenableWheel wheel;
    events->Instantiator = &wheel;
    // A creator that is set but has no open wheel does not count as a mini game.
    EXPECT_FALSE(events->MiniGameStarted());
    events->ShowFortuneWheel();
    EXPECT_TRUE(events->MiniGameStarted());
    // The static query must give the same answer as the instance, for callers that hold no pointer
    // to the events.
    EXPECT_TRUE(Vantor::SlotEvents::AnyMiniGameStarted());
    wheel.open = false;
    EXPECT_FALSE(events->MiniGameStarted());
    // The wheel is a local object and the events keep a plain pointer to it, so the pointer is
    // cleared before the wheel goes out of scope.
    events->Instantiator = nullptr;
}

TEST(DealSaleTime, HoursMinutesAndSecondsInTwoDigitsAtLeast)
{
    struct Case
    {
        int64_t seconds;
        const char* text;
    };
    // 3661 is one hour, one minute and one second. 360000 s are 100 hours, which take a third
    // digit rather than being cut or turned into days, and a negative time shows as zero.
    for (const Case& c :
         {Case{0, "00:00:00"}, Case{59, "00:00:59"}, Case{60, "00:01:00"}, Case{3661, "01:01:01"},
          Case{86399, "23:59:59"}, Case{360000, "100:00:00"}, Case{-5, "00:00:00"}})
        EXPECT_EQ(Vantor::DealSaleGUIController::FormatTimeLeft(c.seconds), c.text) << c.seconds;
}

class DealSaleTimer : public EngineTest
{
protected:
    DealSaleTimer()
    {
        // No frame runs in this constructor, so each test decides whether the sale starts before
        // or after the label begins to listen.
        GameObject* holder = Engine::GameObject::Create("Deal");
        sale = holder->AddComponent<Vantor::DealSale>();
        // 3 * 60 + 2 is 182 s, which the label shows as 00:03:02.
        sale->duration = 3 * 60 + 2;
        gui = holder->AddComponent<Vantor::DealSaleGUIController>();
        gui->saleButton = Engine::GameObject::Create("DealSaleButton");
        gui->timeLabel = Engine::GameObject::Create("Time")->AddComponent<Engine::Label>();
    }

    Vantor::DealSale* sale = nullptr;
    Vantor::DealSaleGUIController* gui = nullptr;
};

TEST_F(DealSaleTimer, TheButtonShowsWhileTheSaleRunsAndTheLabelStopsAtZeroOnPauseAndEnd)
{
    loop->RunFrames(2);
    ASSERT_TRUE(gui->subscribed());
    EXPECT_FALSE(gui->saleButton->activeSelf());

    sale->StartSale();
    // No frame runs between the start and this check, so the button and the label must react to
    // the start itself.
    EXPECT_TRUE(gui->saleButton->activeSelf());
    EXPECT_EQ(gui->timeLabel->text, "00:03:02");
    // 180.5 s are left, rounded up to 181, so the label reads 00:03:01. After one more second
    // 179.5 rounds up to 180. The half seconds keep small errors in the frame times from changing
    // the result.
    loop->RunFor(1.5);
    EXPECT_EQ(gui->timeLabel->text, "00:03:01") << "a second begun counts as left";
    loop->RunFor(1.0);
    EXPECT_EQ(gui->timeLabel->text, "00:03:00");

    // A pause sets the label to zero although 179.5 s are left, so the label alone does not tell
    // whether the sale has ended.
    sale->PauseSale();
    EXPECT_EQ(gui->timeLabel->text, "00:00:00");
    loop->RunFor(10);
    EXPECT_EQ(gui->timeLabel->text, "00:00:00");
    EXPECT_TRUE(gui->saleButton->activeSelf()) << "a paused sale still runs";
    sale->ResumeSale();
    EXPECT_EQ(gui->timeLabel->text, "00:03:00") << "the pause took no time off";

    // 179.5 s less 179 leaves half a second, still shown as one. The next second goes past the
    // end.
    loop->RunFor(179.0);
    EXPECT_TRUE(sale->isRunning());
    EXPECT_EQ(gui->timeLabel->text, "00:00:01");
    loop->RunFor(1.0);
    EXPECT_FALSE(sale->isRunning());
    EXPECT_EQ(gui->timeLabel->text, "00:00:00");
    EXPECT_FALSE(gui->saleButton->activeSelf());
}

TEST_F(DealSaleTimer, ASaleRunningBeforeTheLabelListensShowsAtOnceAndTheLabelLetsGoWhenDestroyed)
{
    // The label is not listening yet and misses the start event, so it has to take the sale's
    // current state when it subscribes.
    sale->StartSale();
    loop->RunFrames(2);
    EXPECT_TRUE(gui->saleButton->activeSelf());
    EXPECT_EQ(gui->timeLabel->text, "00:03:02");
    // The object goes away during the next frame, so the listeners are counted after it. A
    // listener left behind would be called on a destroyed component.
    Engine::Destroy(gui);
    loop->RunFrames(1);
    EXPECT_EQ(sale->OnSaleTick.listenerCount(), 0u);
    EXPECT_EQ(sale->OnSaleEnded.listenerCount(), 0u);
    EXPECT_EQ(sale->OnSalePaused.listenerCount(), 0u);
    EXPECT_EQ(sale->OnSaleStarted.listenerCount(), 0u);
    // The sale keeps ticking for two seconds with its label gone, which must not reach the
    // destroyed object.
    loop->RunFor(2);
}

// A kept sale on a clock the test turns.
class KeptDealSale : public EngineTest
{
protected:
    KeptDealSale()
    {
        Engine::PlayerPrefs::DeleteAll();
        // The clock source captures this fixture, so the destructor resets it before the fixture's
        // members are gone.
        TimerUtility::SetUtcSource([this] { return deviceNow; });
    }
    ~KeptDealSale() override
    {
        TimerUtility::Reset();
        Engine::PlayerPrefs::DeleteAll();
    }

    Vantor::DealSale* NewSale()
    {
        // Every sale made here uses the same key, so a new object finds the end an earlier one
        // stored. It does nothing until the caller schedules it.
        auto* sale = Engine::GameObject::Create("Deal")->AddComponent<Vantor::DealSale>();
        sale->duration = 600;
        sale->pauseBetweenSales = 1800;
        sale->endsKey = "test_deal_ends";
        return sale;
    }
    // This moves only the device clock. Frames do not run, so whatever the sale does about the
    // change shows up in a later call or frame.
    void Turn(std::chrono::seconds i_seconds) { deviceNow += i_seconds; }

    // A fixed starting instant keeps the results independent of the real date. As a member
    // initializer it is set before the constructor installs the clock source.
    TimerUtility::DateTime deviceNow = TimerUtility::ConvertToDateTime(1'900'000'000);
};

TEST_F(KeptDealSale, EndsAtItsInstantAcrossScenesAndTheBackgroundAndTheNextFollowsItsPause)
{
    using namespace std::chrono_literals;
    Vantor::DealSale* sale = NewSale();
    sale->Schedule();
    ASSERT_TRUE(sale->isRunning());
    EXPECT_EQ(sale->secondsLeft(), 600);

    // Another scene 100 s later goes on with what is left.
    Engine::Destroy(sale->gameObject());
    // The first sale is gone after this frame, so only the stored end can carry the time over to
    // the next one.
    loop->RunFrames(1);
    Turn(100s);
    sale = NewSale();
    sale->Schedule();
    // 100 of the 600 s passed with no sale object alive, and they count.
    EXPECT_EQ(sale->secondsLeft(), 500);

    // Five minutes in the background count.
    runtime().SetApplicationPaused(true);
    loop->RunFrames(1);
    EXPECT_TRUE(sale->isPaused());
    Turn(300s);
    runtime().SetApplicationPaused(false);
    loop->RunFrames(1);
    EXPECT_FALSE(sale->isPaused());
    // 500 s less the 300 in the background leaves 200, give or take a second for the frames that
    // ran.
    EXPECT_NEAR(static_cast<double>(sale->secondsLeft()), 200, 1);

    // A game pause does not: its end moves on by the time it stood still.
    sale->PauseSale();
    // 1000 s are far more than the 200 left, so the sale would be over if a game pause counted
    // like the background does.
    Turn(1000s);
    sale->ResumeSale();
    EXPECT_NEAR(static_cast<double>(sale->secondsLeft()), 200, 1);

    // Past its end in the background: it ends on the resume, and no scene brings it back before the pause.
    runtime().SetApplicationPaused(true);
    loop->RunFrames(1);
    // 250 s go past the 200 left, so the sale ran out 50 s before the resume.
    Turn(250s);
    runtime().SetApplicationPaused(false);
    loop->RunFrames(1);
    EXPECT_FALSE(sale->isRunning());
    const int64_t next = sale->nextSaleTs();
    // The tolerance of 60 s accepts a pause counted from the sale's own end, about 1750 s from
    // now, as well as one counted from the resume, 1800 s from now.
    EXPECT_NEAR(static_cast<double>(next - TimerUtility::CurrentTs()), 1800, 60);
    Engine::Destroy(sale->gameObject());
    loop->RunFrames(1);
    sale = NewSale();
    sale->Schedule();
    EXPECT_FALSE(sale->isRunning());
    // Scheduling again during the pause must neither start a sale nor push the next one back.
    EXPECT_EQ(sale->nextSaleTs(), next);
    // The clock is turned exactly to the stored instant. The next frame starts the sale by itself,
    // without another Schedule, and with its full 600 s.
    Turn(std::chrono::seconds(next - TimerUtility::CurrentTs()));
    loop->RunFrames(1);
    EXPECT_TRUE(sale->isRunning());
    EXPECT_EQ(sale->secondsLeft(), 600);
}

TEST(DailyRewardDays, RepeatingRewardsTakeTheDayModuloTheListOthersClampIt)
{
    struct Case
    {
        int day;
        size_t count;
        bool repeat;
        int index;
    };
    // Day 15 of seven gives 15 % 7 = 1 when repeating and 6 when clamped. Day -1 repeating must
    // give 6, where the plain % of C++ gives -1. An empty list gives -1 in both modes, so callers
    // must check the index before using it.
    for (const Case& c : {Case{0, 7, true, 0}, Case{6, 7, true, 6}, Case{7, 7, true, 0}, Case{15, 7, true, 1},
                          Case{0, 7, false, 0}, Case{6, 7, false, 6}, Case{7, 7, false, 6},
                          Case{40, 7, false, 6}, Case{-1, 7, false, 0}, Case{-1, 7, true, 6},
                          Case{3, 1, true, 0}, Case{3, 0, true, -1}, Case{3, 0, false, -1}})
        EXPECT_EQ(Vantor::DailyRewardList::RewardIndex(c.day, c.count, c.repeat), c.index)
            << "day " << c.day << " of " << c.count << (c.repeat ? " repeating" : " clamped");
}

class DailyRewardWindow : public EngineTest
{
protected:
    DailyRewardWindow()
    {
        Engine::PlayerPrefs::DeleteAll();
        // Open reaches this controller through Instance, so it has to exist before a window is
        // shown.
        Engine::GameObject::Create("SlotGui")->AddComponent<Vantor::SlotGuiController>();
        list = Engine::GameObject::Create("DailyRewardList")->AddComponent<Vantor::DailyRewardList>();
        // Five rewards for seven plates mean that both repeating and clamping show within one
        // window.
        list->rewards = {100, 200, 300, 400, 500};
        list->grant = [this](int64_t i_coins) { granted.push_back(i_coins); };
        loop->RunFrames(1);
    }
    ~DailyRewardWindow() override { Engine::PlayerPrefs::DeleteAll(); }

    Vantor::DailyRewardPopUp* Open()
    {
        // ShowPopUp returns the base type, so the result is cast back to what the builder made. A
        // null stays null through the cast.
        auto* popup = static_cast<Vantor::DailyRewardPopUp*>(Vantor::SlotGuiController::Instance()->ShowPopUp(
            [this](GameObject* i_parent) { return Vantor::BuildDailyRewardPopUp(i_parent, list); }));
        // The window gets 0.4 s to finish opening before a test clicks in it.
        loop->RunFor(0.4);
        return popup;
    }

    static void ClaimedDaysAgo(int64_t i_days)
    {
        // The claim is stored as a whole day number, the seconds divided by 86400: 172800 s are
        // day 2, and one day ago is day 1. The list sees the change only after its next Load.
        Engine::PlayerPrefs::SetString(Vantor::DailyRewardList::claimedKey,
                                       std::to_string(TimerUtility::CurrentTs() / 86400 - i_days));
    }

    Vantor::DailyRewardList* list = nullptr;
    std::vector<int64_t> granted;
};

TEST_F(DailyRewardWindow, ShowsSevenDaysFromTwoBeforeTheRewardDayWithTheirRewards)
{
    struct Case
    {
        // Reward days count from 0 while the plates' titles count from 1.
        int rewardDay;
        bool repeat;
        const char* firstDay;
        std::vector<std::string> rewards;
        size_t current; // the marked plate
    };
    // The first plate is two days before the reward day but never before day 0: reward day 6
    // starts at day 4, titled DAY 5. Its reward is 4 % 5 = 4, so 500, and the next plate wraps to
    // 100. Clamped, every later day stays at 500. The marked plate is therefore the third, except
    // on reward days 0 and 1.
    for (const Case& c : {
             Case{0, true, "DAY 1", {"100", "200", "300", "400", "500", "100", "200"}, 0},
             Case{1, true, "DAY 1", {"100", "200", "300", "400", "500", "100", "200"}, 1},
             Case{6, true, "DAY 5", {"500", "100", "200", "300", "400", "500", "100"}, 2},
             Case{6, false, "DAY 5", {"500", "500", "500", "500", "500", "500", "500"}, 2},
             Case{2, false, "DAY 1", {"100", "200", "300", "400", "500", "500", "500"}, 2},
         }) {
        list->rewardDay = c.rewardDay;
        list->repeatRewards = c.repeat;
        Vantor::DailyRewardPopUp* popup = Open();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->days[0].day->text, c.firstDay) << "reward day " << c.rewardDay;
        for (size_t i = 0; i < c.rewards.size(); ++i) {
            EXPECT_EQ(popup->days[i].reward->text, c.rewards[i])
                << "reward day " << c.rewardDay << ", plate " << i;
            // Just the plates before the marked one count as taken: for reward day 6 the first
            // two, for day 0 none.
            EXPECT_EQ(popup->days[i].taken->activeSelf(), i < c.current) << "plate " << i;
        }
        // The window is closed and given time to go before the next case opens its own.
        popup->CloseWindow(false);
        loop->RunFor(0.4);
    }
}

TEST_F(DailyRewardWindow, ApplyGrantsTheCurrentDaysRewardOnceADayAndCloses)
{
    // A claim stored for yesterday leaves today's open. The reward day is set after Load, so that
    // the value Load puts there does not replace it.
    ClaimedDaysAgo(1);
    list->Load();
    list->rewardDay = 6;
    list->repeatRewards = true; // day 6 of five rewards is the second one
    Vantor::DailyRewardPopUp* popup = Open();
    ASSERT_TRUE(popup->applyButton->gameObject()->activeSelf());
    // The second click arrives while the window is closing and must not grant a second reward.
    popup->applyButton->onClick.Invoke();
    popup->applyButton->onClick.Invoke();
    loop->RunFor(0.4);
    EXPECT_EQ(granted, std::vector<int64_t>{200});
    EXPECT_TRUE(Vantor::SlotGuiController::Instance()->HasNoPopUp());
    // Claiming moves the reward day on at once, though the next reward cannot be claimed until
    // tomorrow.
    EXPECT_EQ(list->rewardDay, 7);

    // Today's is taken, also for the list as the next run reads it; tomorrow the next one is there.
    list->Load();
    EXPECT_EQ(list->rewardDay, 7);
    EXPECT_FALSE(list->CanClaim());
    popup = Open();
    EXPECT_FALSE(popup->applyButton->gameObject()->activeSelf());
    EXPECT_TRUE(popup->hint->gameObject()->activeSelf());
    // The list itself refuses the claim, so the once-a-day rule does not rest on the hidden
    // button.
    EXPECT_FALSE(list->Claim());
    EXPECT_EQ(granted.size(), 1u);
    popup->CloseWindow(false);
    loop->RunFor(0.4);

    // Moving the stored claim back to yesterday plays the part of the next day. Day 7 of the five
    // repeating rewards is 7 % 5 = 2, which is 300.
    ClaimedDaysAgo(1);
    list->Load();
    EXPECT_TRUE(list->Claim());
    EXPECT_EQ(granted, (std::vector<int64_t>{200, 300}));
}

} // namespace
