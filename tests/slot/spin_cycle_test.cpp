// The spin cycle's steps around the reels on the real machine scene: its sounds, the automatic-spin count,
// the interstitial of every seventh paid spin, free spins played by hand, the first line, the win's events,
// the big win's lock on the screen's openers and the info text.
#include "../core/boot_fixture.h"
#include "pinned_stops.h"

#include "core/game_settings.h"
#include "engine/audio/audio_device.h"
#include "engine/game_object.h"
#include "engine/headless/headless_audio_device.h"
#include "engine/player_prefs.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "slot/controls/gui_controller.h"
#include "slot/slot_controller.h"
#include "slot/slot_player.h"
#include "slot/sound/slot_sound_master.h"
#include "slot/win/win_controller.h"
#include "ui/localization_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>

namespace {

using Vantor::SlotController;
using Vantor::SlotSoundController;
using Vantor::SpinResult;

// Boots the real machine scene and gives the tests a player's view of it: taps at the centre of an
// object and the set of clips now audible. Preferences are cleared on both sides because settings
// and progress kept there would otherwise carry over from one test to the next.
class SpinCycle : public BootTest
{
protected:
    SpinCycle() { Engine::PlayerPrefs::DeleteAll(); }
    ~SpinCycle() override { Engine::PlayerPrefs::DeleteAll(); }

    // Boots into machine 1 with the game's sounds; won free spins wait for the player. i_editSheets may
    // change the copied sheets first.
    SlotController* EnterMachine(const std::function<void()>& i_editSheets = nullptr)
    {
        // The order matters: the sheets must exist before i_editSheets can change them, and both
        // the edits and the sounds must be in place before StartBoot loads the game.
        WriteShippedSheets();
        if (i_editSheets) i_editSheets();
        // Linked, not copied, so the tests hear the sounds the game ships with.
        std::filesystem::create_directory_symlink(
            std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" / "sounds", sheets / "sounds");
        StartBoot();
        loop->RunUntil([] { return SlotController::CurrentSlot() && SlotController::CurrentSlot()->ready(); },
                       5.0);
        SlotController* slot = SlotController::CurrentSlot();
        // An ASSERT cannot be used in a function that returns a value, so a failed boot is
        // recorded here and each caller asserts on the returned pointer before using it.
        EXPECT_TRUE(slot && slot->ready());
        if (slot) slot->controls.autoPlayFreeSpins = false;
        return slot;
    }

    static Engine::Vec2 CenterOf(const Engine::GameObject* i_object)
    {
        // The rectangle is given by a corner and a size, so half the size is added: x 20 with
        // width 100 gives 70.
        const Engine::RectF r = i_object->GetComponent<Engine::RectTransform>()->CanvasRect();
        return {r.x + r.w / 2, r.y + r.h / 2};
    }
    void Tap(const Engine::GameObject* i_object)
    {
        const Engine::Vec2 center = CenterOf(i_object);
        // Both phases are queued before the frame runs, so a single frame takes the whole tap and
        // a test can check its effect straight after.
        Engine::UiInput::PushPointer(Engine::PointerPhase::Down, center);
        Engine::UiInput::PushPointer(Engine::PointerPhase::Up, center);
        loop->RunFrames(1);
    }
    void TapSpin() { Tap(Engine::GameObject::Find("SpinButton")); }
    static bool SpinTakesATap()
    {
        return Engine::GameObject::Find("SpinButton")->GetComponent<Engine::Button>()->IsInteractable();
    }

    // The clips the speaker plays now (their names end in the sound's file name).
    static std::set<std::string> Heard()
    {
        // A set, so a clip that plays on several voices counts once. Voices on the music stream
        // are all reported as "music", whatever their clip. For the others the path is cut after
        // its last slash; without a slash find_last_of returns npos, npos + 1 wraps to 0 and the
        // whole name is kept.
        std::set<std::string> clips;
        for (const auto& voice :
             dynamic_cast<Engine::HeadlessAudioDevice&>(Engine::AudioDevice::Current()).Playing()) {
            const std::string name = voice.clip;
            clips.insert(voice.stream == Engine::AudioStream::Music
                             ? std::string("music")
                             : name.substr(name.find_last_of('/') + 1));
        }
        return clips;
    }
    static bool Hears(const std::string& i_clip) { return Heard().count(i_clip) > 0; }

    // Runs until i_done, noting the game time at which each clip was first heard (from now).
    std::map<std::string, double> Listen(const std::function<bool()>& i_done, double i_limit)
    {
        std::map<std::string, double> first;
        // Samples once per sixtieth of a second, before each step. emplace leaves an existing
        // entry alone, so the map keeps the first time a clip was heard. A clip that begins in the
        // very last step is not noted, because i_done or the limit ends the loop before the next
        // sample.
        for (double at = 0; at < i_limit && !i_done(); at += 1.0 / 60) {
            for (const std::string& clip : Heard())
                first.emplace(clip, at);
            loop->RunFor(1.0 / 60);
        }
        return first;
    }
};

TEST_F(SpinCycle, ASpinStopsTheSoundsThenTurnsStopsOnceLosesAndResumesTheMusic)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot);
    // A losing result is needed for the losing_spin sound expected below.
    ASSERT_TRUE(PinStops(slot, 3, [](const SpinResult& i_result, int64_t) { return !i_result.HasAnyWin(); }));
    SlotSoundController* sound = SlotSoundController::Instance();
    ASSERT_TRUE(sound);
    sound->SetMusic(true);
    // Waits until the music is audible, so that the stop below really silences something and the
    // later check proves a resume.
    ASSERT_TRUE(loop->RunUntil([] { return Hears("music"); }, 2.0));
    sound->ForceStopMusic(); // as an ad stops it
    sound->SoundPlayBigWin();
    loop->RunFrames(1);
    ASSERT_TRUE(Hears("big_win"));

    slot->SpinPress();
    loop->RunFrames(1);
    EXPECT_FALSE(Hears("big_win")) << "a spin starts by stopping the sounds";
    EXPECT_TRUE(Hears("reel_spin_loop"));
    // Returns in the frame in which the reel loop falls silent, so the half second of listening
    // that follows covers the sounds played as the reels stop.
    ASSERT_TRUE(loop->RunUntil([] { return !Hears("reel_spin_loop"); }, 15.0));
    const auto heard = Listen([] { return false; }, 0.5);
    EXPECT_FALSE(slot->slotsRunned());
    EXPECT_TRUE(heard.count("reel_stop"));
    EXPECT_TRUE(heard.count("losing_spin"));
    EXPECT_TRUE(Hears("music")) << "the music resumes as the spin ends";

    // Long after the spin nothing but the music plays: the reels' stop was heard once.
    loop->RunFor(30.0);
    // Comparing the whole set catches a leftover of any clip as well as music that has stopped.
    EXPECT_EQ(Heard(), std::set<std::string>{"music"});
}

// Checks when the free-spin sound comes, measured from the payment: 1.5 s later if the win also
// pays coins, at once if there are no coins to sound first.
TEST_F(SpinCycle, WonFreeSpinsSoundAfterTheCoinsOrAtOnce)
{
    struct Case
    {
        const char* what;
        bool paysCoins;
        double heardAt; // seconds after the payment
    } const cases[] = {
        {"with coins", true, 1.5},
        // In a pay table edited so that three wilds' line pays no coins.
        {"without coins", false, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case boots the game anew, so the world and the preferences of the case before must
        // be cleared first.
        ResetWorld();
        Engine::PlayerPrefs::DeleteAll();
        SlotController* slot = EnterMachine([this, &c] {
            if (c.paysCoins) return;
            // With the binary sheet removed, the edited CSV is the form of this sheet left to
            // load.
            std::filesystem::remove(sheets / "Slots1-DataBinary.bytes");
            std::string data;
            {
                // Reading up to a NUL character, which a text file does not hold, takes in the
                // whole file at once. The inner block closes the file before it is opened again
                // for writing, which empties it.
                std::ifstream in(sheets / "Slots1-Data.csv");
                std::getline(in, data, '\0');
            }
            const std::string row = "Wild,Wild,Wild,Any,Any,264,";
            // replace would throw if the row were not found. The assertion leaves only this
            // lambda, so the boot still goes on, but the test is already marked as failed.
            ASSERT_NE(data.find(row), std::string::npos);
            // Only the 264 becomes 0; the text ends at the comma, so the columns after it keep
            // their values and the line still awards its free spins.
            data.replace(data.find(row), row.size(), "Wild,Wild,Wild,Any,Any,0,");
            std::ofstream(sheets / "Slots1-Data.csv") << data;
        });
        ASSERT_TRUE(slot);
        ASSERT_TRUE(PinStops(slot, 5, [&c](const SpinResult& i_result, int64_t i_coins) {
            return i_result.freeSpins > 0 && (c.paysCoins ? i_coins > 0 && i_coins <= 1000 : i_coins == 0);
        }));
        // A flag and not a time: -1 until the payment, then 0. Listen starts in the frame that
        // raised the event, so its times count from the payment.
        int paidAt = -1;
        slot->EndWinCalcEvent.AddListener([&paidAt] { paidAt = 0; });
        slot->SpinPress();
        ASSERT_TRUE(loop->RunUntil([&paidAt] { return paidAt == 0; }, 15.0));
        const auto heard = Listen([] { return false; }, 2.5);
        // Asserted, because at() below throws on a clip that was not heard.
        ASSERT_TRUE(heard.count("free_spin")) << "the free-spin sound";
        EXPECT_NEAR(heard.at("free_spin"), c.heardAt, 0.1);
        EXPECT_EQ(heard.count("coin_win") > 0, c.paysCoins);
    }
}

TEST_F(SpinCycle, WithAutomaticFreeSpinsOffThePlayerPlaysThePendingFreeSpins)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot);
    ASSERT_TRUE(PinStops(slot, 5, [](const SpinResult& i_result, int64_t i_coins) {
        return i_result.freeSpins > 0 && i_coins <= 1000;
    }));
    slot->SpinPress();
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    // Read once the spin has ended, as the number the player still has to play.
    const int pending = slot->controls.FreeSpins();
    ASSERT_GT(pending, 0);
    // With simulate off the reels are no longer held to the pinned stops, so the free spin below
    // need not repeat the win.
    for (auto& reel : slot->slotGroupsBeh)
        reel->simulate = false;
    // Nothing plays them but the player: SPIN takes the tap, and the tap spins one for free.
    ASSERT_TRUE(loop->RunUntil([] { return SpinTakesATap(); }, 60.0))
        << "SPIN stays usable with free spins pending";
    // Idle time in which an automatic start would show itself.
    loop->RunFor(2.0);
    EXPECT_FALSE(slot->slotsRunned()) << "they wait for the player";
    // Taken before the tap: the free spin must leave the coins unchanged and use up exactly one of
    // the pending spins, so 10 would become 9.
    const int coins = Vantor::SlotPlayer::Instance()->Coins();
    TapSpin();
    EXPECT_TRUE(slot->slotsRunned());
    EXPECT_TRUE(slot->isFreeSpin());
    EXPECT_EQ(Vantor::SlotPlayer::Instance()->Coins(), coins) << "no bet for a free spin";
    EXPECT_EQ(slot->controls.FreeSpins(), pending - 1);
}

TEST_F(SpinCycle, AutomaticSpinsAreCountedOnTheirLabel)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot);
    slot->controls.autoPlayFreeSpins = true;
    // Free spins won on the way run in the same automatic run but are not counted.
    int paid = 0;
    // A free spin adds 0 and a paid one 1, so this total is comparable with the counter, which
    // skips free spins too.
    slot->StartSpinEvent.AddListener([&paid, slot] { paid += slot->isFreeSpin() ? 0 : 1; });
    slot->controls.AutoSpin_Click();
    // The results are not pinned, so free spins may come between the paid ones; hence the generous
    // limit.
    ASSERT_TRUE(loop->RunUntil([&paid] { return paid == 3; }, 120.0));
    loop->RunFrames(1);
    EXPECT_EQ(slot->controls.AutoSpinsCounter(), 3);
    EXPECT_EQ(Engine::GameObject::Find("AutoSpinsLabel")->GetComponent<Engine::Label>()->text,
              "AUTO SPINS 3");

    // A new run counts from the start again.
    slot->controls.ResetAutoSpinsMode();
    // Waiting for the reels alone is not enough: with a free spin pending the new run would open
    // with one, which is not counted, and the counter would not read 1.
    ASSERT_TRUE(
        loop->RunUntil([slot] { return !slot->slotsRunned() && !slot->controls.HasFreeSpin(); }, 60.0));
    slot->controls.AutoSpin_Click();
    loop->RunFrames(1);
    EXPECT_EQ(slot->controls.AutoSpinsCounter(), 1);
    slot->controls.ResetAutoSpinsMode();
}

TEST_F(SpinCycle, TheSeventhPaidSpinsAdComesBeforeTheNextSpinWhenThePlayerTapsThroughItsShow)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot);
    // Pins a modest line win without free spins. Every round is then a paid spin, which keeps the
    // count of seven exact, and is followed by a win's show that the next tap can cut short.
    ASSERT_TRUE(PinStops(slot, 7, [](const SpinResult& i_result, int64_t i_coins) {
        return i_result.winLinesCount > 0 && i_result.freeSpins == 0 && i_coins < 1000;
    }));
    // The ad stays up for 3 s of game time, then closes as a real one does.
    std::vector<int> requestedAt;
    int adsOpen = 0;
    // Stands in for the ad service. Returning true reports that an ad is up, and it stays up until
    // the test calls VideoFinished; the spin count at each request is kept for the checks.
    slot->requestInterstitial = [&] {
        requestedAt.push_back(slot->spinCounts());
        ++adsOpen;
        return true;
    };
    int started = 0;
    // Checked inside the event, so a spin that starts under the ad is caught at that moment even
    // if the later counts would agree.
    slot->StartSpinEvent.AddListener([&started, &adsOpen] {
        EXPECT_EQ(adsOpen, 0) << "no spin starts under the ad";
        ++started;
    });
    for (int spin = 1; spin <= 8; ++spin) {
        ASSERT_TRUE(loop->RunUntil([] { return SpinTakesATap(); }, 15.0)) << "spin " << spin;
        TapSpin();
        // The eighth round needs two taps: the first is spent on the ad and only the second spins.
        if (spin == 8) {
            // The tap brought the 7th spin's ad instead of spinning.
            EXPECT_EQ(started, 7);
            // The count is still 7 at the request, so the tap that brought the ad was not taken
            // for a spin.
            ASSERT_EQ(requestedAt, std::vector<int>{7});
            loop->RunFor(3.0);
            EXPECT_EQ(started, 7) << "nothing spins while the ad shows";
            // Cleared before VideoFinished, in case the call starts a spin: the listener would
            // otherwise report it as starting under the ad.
            adsOpen = 0;
            slot->VideoFinished();
            loop->RunFrames(1);
            EXPECT_FALSE(slot->slotsRunned()) << "the player spins again";
            TapSpin();
        }
        ASSERT_TRUE(slot->slotsRunned()) << "spin " << spin;
        ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
        // Half a second after the reels stop the win is still being shown, which is when the next
        // tap has to work.
        loop->RunFor(0.5); // into the win's show, and tap on
    }
    EXPECT_EQ(started, 8);
    // Eight rounds made one request, and the count ends at 8 although the player tapped nine
    // times.
    EXPECT_EQ(requestedAt, std::vector<int>{7});
    EXPECT_EQ(slot->spinCounts(), 8);
}

TEST_F(SpinCycle, AnAutomaticRunWaitsForTheSeventhSpinsAdToClose)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot);
    // Free spins won on the way would otherwise wait for the player and hold up the run.
    slot->controls.autoPlayFreeSpins = true;
    bool adOpen = false;
    int requests = 0;
    slot->requestInterstitial = [&] {
        ++requests;
        adOpen = true;
        return true;
    };
    int started = 0;
    slot->StartSpinEvent.AddListener([&] {
        EXPECT_FALSE(adOpen) << "no spin starts under the ad";
        ++started;
    });
    slot->controls.AutoSpin_Click();
    ASSERT_TRUE(loop->RunUntil([&] { return requests == 1; }, 600.0));
    // The count is remembered, not assumed to be 7, because free spins raise the start event too
    // without counting as paid spins.
    const int before = started;
    loop->RunFor(5.0);
    EXPECT_EQ(started, before);
    // Must come before VideoFinished, which resumes the run and may start a spin at once.
    adOpen = false;
    slot->VideoFinished();
    EXPECT_TRUE(slot->controls.Auto()) << "the run resumes as the ad closes";
    ASSERT_TRUE(loop->RunUntil([&] { return started > before; }, 5.0));
    slot->controls.ResetAutoSpinsMode();
}

// Listens on every pay line and every scatter pay at once, so an event raised for the wrong line
// shows up as an extra entry.
TEST_F(SpinCycle, TheWinsLineAndScatterEventsAreRaisedOncePerWin)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot && slot->winController);
    // Needs two lines and a scatter in one result, so that both kinds of event are tested by a
    // single win.
    ASSERT_TRUE(PinStops(slot, 13, [](const SpinResult& i_result, int64_t i_coins) {
        return i_result.winLinesCount >= 2 && i_result.HasScatterWin() && i_coins < 1000;
    }));
    std::map<int, int> raised; // pay line -> times
    int scatterRaised = 0;
    const size_t payLines = slot->machineMath()->payTableFull().size();
    for (size_t payLine = 0; payLine < payLines; ++payLine)
        slot->winController->lineEvents[static_cast<int>(payLine)] = [&raised, payLine] {
            ++raised[static_cast<int>(payLine)];
        };
    for (size_t pay = 0; pay < slot->machine->scatterPayTable.size(); ++pay)
        slot->winController->scatterEvents[static_cast<int>(pay)] = [&scatterRaised] { ++scatterRaised; };

    slot->SpinPress();
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    // Through the show's first pass and a repeat.
    const int passes = slot->winController->passesStarted();
    // Two more passes mean that the show has repeated. Events raised on each pass, not once per
    // win, would leave the counts too high.
    ASSERT_TRUE(loop->RunUntil([&] { return slot->winController->passesStarted() >= passes + 2; }, 90.0));
    // Refers to the controller's last result, so the expected counts are built from it before the
    // next spin.
    const SpinResult& result = slot->lastResult();
    std::map<int, int> expected;
    // Only the first winLinesCount entries are read as this win's. Two wins on the same pay line
    // add up, so the expected count for that line is then 2.
    for (int k = 0; k < result.winLinesCount; ++k)
        ++expected[result.winningLines[static_cast<size_t>(k)].payLine];
    EXPECT_EQ(raised, expected);
    EXPECT_EQ(scatterRaised, 1);

    // The next spin's loss raises none.
    for (auto& reel : slot->slotGroupsBeh)
        reel->simulate = false;
    ASSERT_TRUE(
        PinStops(slot, 17, [](const SpinResult& i_result, int64_t) { return !i_result.HasAnyWin(); }));
    // The scatter win may have left free spins pending; without this the next spin could be one of
    // those.
    slot->controls.SetFreeSpinsCount(0);
    slot->SpinPress();
    ASSERT_TRUE(loop->RunUntil([slot] { return !slot->slotsRunned(); }, 15.0));
    loop->RunFor(2.0);
    EXPECT_EQ(raised, expected);
    EXPECT_EQ(scatterRaised, 1);
}

// Every object that is active, by its path, outside the slot screen itself.
std::set<std::string> ActiveOutsideTheScreen(Engine::Runtime& i_runtime)
{
    // Walks down from each root. An inactive object hides its whole subtree, so its children are
    // not visited. Paths are built from names, so siblings with the same name share one entry: the
    // set tells that something opened, not how many.
    std::set<std::string> active;
    std::function<void(const Engine::GameObject*, const std::string&)> walk =
        [&](const Engine::GameObject* i_object, const std::string& i_path) {
            if (!i_object->activeSelf()) return;
            active.insert(i_path);
            for (size_t k = 0; k < i_object->childCount(); ++k)
                walk(i_object->GetChild(k), i_path + "/" + i_object->GetChild(k)->name());
        };
    // The slot screen is left out because its own content may change without anything having been
    // opened.
    for (const Engine::GameObject* root : i_runtime.RootObjects())
        if (root->name() != "SlotScreen") walk(root, root->name());
    return active;
}

// Locks the screen, taps every button on it that takes a tap, and expects no new object, no other
// scene and no spin after each.
TEST_F(SpinCycle, WhileTheScreenIsLockedNoOpenerOnItAnswers)
{
    SlotController* slot = EnterMachine();
    ASSERT_TRUE(slot);
    loop->RunFor(1.0);
    // Gathered while the screen is unlocked, so that the lock cannot shorten the list. Like the
    // walk above, it skips whatever lies under an inactive object.
    std::vector<const Engine::GameObject*> buttons;
    std::function<void(const Engine::GameObject*)> collect = [&](const Engine::GameObject* i_object) {
        if (!i_object->activeSelf()) return;
        if (const auto* button = i_object->GetComponent<Engine::Button>(); button && button->IsInteractable())
            buttons.push_back(i_object);
        for (size_t k = 0; k < i_object->childCount(); ++k)
            collect(i_object->GetChild(k));
    };
    collect(Engine::GameObject::Find("SlotScreen"));
    // Without a minimum the loop below would pass on an empty list.
    ASSERT_GE(buttons.size(), 8u) << "the top bar's, the wallet row's and the machine's openers";

    GameSettings::instance()->isInteractEnabled = false; // as the big win sets it
    const std::set<std::string> before = ActiveOutsideTheScreen(runtime());
    const int scene = runtime().activeSceneIndex();
    for (const Engine::GameObject* button : buttons) {
        Tap(button);
        loop->RunFor(0.5);
        EXPECT_EQ(ActiveOutsideTheScreen(runtime()), before) << button->name() << " opened something";
        // Catches an opener that loads another scene, which the set of active objects alone might
        // not explain.
        EXPECT_EQ(runtime().activeSceneIndex(), scene) << button->name();
        EXPECT_FALSE(slot->slotsRunned()) << button->name();
    }

    // Unlocked, the same tap opens the settings menu.
    GameSettings::instance()->isInteractEnabled = true;
    // The counter-check: it proves that a tap at this spot does open something and that the
    // comparison notices it.
    Tap(Engine::GameObject::Find("SettingsButton"));
    loop->RunFor(0.5);
    EXPECT_NE(ActiveOutsideTheScreen(runtime()), before);
}

TEST_F(SpinCycle, TheInfoTextSaysHowToStartInTheChosenLanguage)
{
    struct Case
    {
        const char* language;
        const char* spin;
        const char* selectLine;
    } const cases[] = {
        {"EN-US", "Click to SPIN to start!", "Select any slot line!"},
        {"DE", "Drücke DREHEN zum Start!", "Wähle eine Gewinnlinie!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        ResetWorld();
        Engine::PlayerPrefs::DeleteAll();
        // Stored before the boot, so the game comes up in this language.
        Engine::PlayerPrefs::SetString(LocalizationManager::kPreferenceKey, c.language);
        const auto shipped = std::filesystem::path(REELVAULT_SOURCE_DIR) / "assets" / "sheets" / "Data";
        std::filesystem::create_directories(sheets / "Data");
        // copy_file refuses to overwrite, so the folder must not still hold these files from the
        // case before.
        for (const char* file : {"Localization.csv", "LocalizationBinary.bytes"})
            std::filesystem::copy_file(shipped / file, sheets / "Data" / file);
        SlotController* slot = EnterMachine();
        ASSERT_TRUE(slot);
        loop->RunFor(1.0);
        // Looked up again in each case, because the label of the previous world is gone.
        const Engine::Label* info = Engine::GameObject::Find("InfoLabel")->GetComponent<Engine::Label>();
        EXPECT_EQ(info->text, c.spin);
        slot->controls.SetSelectedLinesCount(0, false);
        loop->RunFrames(1);
        EXPECT_EQ(info->text, c.selectLine);
        // Selects a line again, so that the spin has one to play.
        slot->controls.SetSelectedLinesCount(1, false);
        slot->SpinPress();
        loop->RunFrames(1);
        EXPECT_EQ(info->text, "") << "not while the reels turn";
    }
}

// A machine that does not select every line starts with the first one.
TEST_F(SpinCycle, AMachineSelectsAllItsLinesOrOnlyTheFirst)
{
    WriteShippedSheets();
    // The controllers keep pointers to these definitions. Being static they outlive the fixture,
    // which is torn down after the test's local variables are gone.
    static Vantor::MachineDefinition machines[2] = {Vantor::MachineDefinition::Machine1(),
                                                    Vantor::MachineDefinition::Machine1()};
    machines[1].selectAllLines = false;
    SlotController* built[2] = {};
    // Builds two bare controllers side by side in a scene of its own, with no boot. The machine
    // and the reels are set while the scene is built, before the frames in which the controllers
    // become ready.
    runtime().RegisterScene(90, "Machines", [&built](Engine::Scene& i_scene) {
        for (int k = 0; k < 2; ++k) {
            auto* slot = i_scene.CreateObject("Machine" + std::to_string(k))->AddComponent<SlotController>();
            slot->machine = &machines[k];
            for (int reel = 0; reel < machines[k].nrReels; ++reel)
                slot->slotGroupsBeh.push_back(i_scene.CreateObject("Reel", slot->gameObject())
                                                  ->AddComponent<Vantor::SlotGroupBehavior>());
            built[k] = slot;
        }
    });
    loop->Start(90);
    loop->RunFrames(2);
    ASSERT_TRUE(built[0] && built[0]->ready() && built[1] && built[1]->ready());
    EXPECT_EQ(built[0]->controls.SelectedLinesCount(), built[0]->controls.LinesCount());
    // A machine with a single line would make both halves of this test look alike.
    EXPECT_GT(built[0]->controls.LinesCount(), 1);
    EXPECT_EQ(built[1]->controls.SelectedLinesCount(), 1);
    // Lines are numbered from 0, so this is the first one.
    EXPECT_EQ(built[1]->controls.selectedLines, std::vector<uint16_t>{0});
}

} // namespace
