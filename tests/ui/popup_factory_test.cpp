// The popup factory on a headless engine: stacking, the blocking popup, the entrance and exit timings,
// closing, the overlay, the resident popups and the popup canvas across scene loads.
#include "../engine/engine_test_fixture.h"

#include "ads/ad_popups.h"
#include "core/global_callbacks.h"
#include "engine/player_prefs.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"
#include "ui/first_time_overlays.h"
#include "ui/popup_factory.h"
#include "ui/popup_layouts.h"
#include "ui/simple_popup.h"

namespace {

using Engine::Handle;
using Engine::PointerPhase;
using Engine::UiInput;
using Engine::Vec2;
using Phase = BasePopup::Phase;

// Where the layout puts things on the 1080 x 1920 canvas.
constexpr Vec2 kOkButton{540, 1130};
// The left of two buttons placed evenly about the centre line x = 540. The right one is at 1080 -
// 360 = 720 and is written out where a test taps it.
constexpr Vec2 kYesButton{360, 1130};
// Near the top edge, clear of the panel, so a tap here lands on the overlay.
constexpr Vec2 kOverlay{540, 80};

// Builds a scene with a game canvas, an event system and the popup factory, so that taps travel
// the real way from the input queue to a button. Tests open popups through the factory, let time
// pass with the loop and look at phases, handles and callbacks.
class PopupFactoryTest : public EngineTest
{
protected:
    PopupFactoryTest()
    {
        // The input queue is static, so events left by another test would be delivered in this
        // one; the destructor clears it for the same reason.
        UiInput::Clear();
        // Used by the scene-load test. It brings its own canvas and event system, since those of
        // the first scene do not survive the load.
        runtime().RegisterScene(1, "Other", [](Engine::Scene& i_scene) {
            i_scene.CreateObject("OtherScreen")->AddComponent<Engine::Canvas>();
            i_scene.CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
        });
        Engine::Scene scene(runtime(), 0, "Empty");
        runtime().BeginConstruction();
        scene.CreateObject("GameScreen")->AddComponent<Engine::Canvas>();
        scene.CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
        BuildAnimationCurves(scene);
        factory = BuildPopupFactory(scene);
        runtime().EndConstruction();
        // One frame lets the new components start before a test uses them.
        loop->RunFrames(1);
    }
    ~PopupFactoryTest() override { UiInput::Clear(); }

    // Press and release are queued together and handled in the one frame that follows, so a tap
    // also moves the clock by a frame.
    void Tap(Vec2 i_at)
    {
        UiInput::PushPointer(PointerPhase::Down, i_at);
        UiInput::PushPointer(PointerPhase::Up, i_at);
        loop->RunFrames(1);
    }

    Engine::GameObject* canvasObject() const { return factory->canvas->gameObject(); }
    // Later children are drawn on top, so this is the topmost popup. The factory's own object is a
    // child of the canvas, so the count is not zero and the index cannot wrap around.
    Engine::GameObject* lastChild() const { return canvasObject()->GetChild(canvasObject()->childCount() - 1); }

    // A plain pointer is enough even across a scene load, because the factory's object survives
    // loads.
    PopupFactory* factory = nullptr;
};

// The popup canvas is separate from the scene's GameScreen canvas and lasts across scene loads
// together with the factory, which the later tests build on.
TEST_F(PopupFactoryTest, TheFactoryTakesTheCanvasItSitsOn)
{
    ASSERT_NE(factory->canvas, nullptr);
    EXPECT_EQ(factory->canvas->gameObject()->name(), "PopupFactoryCanvas");
    EXPECT_EQ(PopupFactory::instance(), factory);
    EXPECT_TRUE(factory->gameObject()->survivesSceneLoads());
}

TEST_F(PopupFactoryTest, PopupsStackInCallOrderAndTheTopOneAnswersFirst)
{
    int firstOks = 0;
    int secondOks = 0;
    Handle<SimplePopupBehaviour> first = factory->ShowSimplePopup("", "first", [&] { ++firstOks; });
    Handle<SimplePopupBehaviour> second = factory->ShowSimplePopup("", "second", [&] { ++secondOks; });
    ASSERT_TRUE(first.exists() && second.exists());
    EXPECT_EQ(lastChild(), second->gameObject()) << "a later popup is appended last and drawn on top";
    EXPECT_LT(first->gameObject()->GetSiblingIndex(), second->gameObject()->GetSiblingIndex());
    EXPECT_GT(first->gameObject()->GetSiblingIndex(), factory->gameObject()->GetSiblingIndex())
        << "template popups draw above the resident ones under the factory";
    // Longer than the 0.3 s entrance, so both popups are fully shown and ready for a tap.
    loop->RunFor(0.5);

    // Both popups have their OK button at the same place, so the one tap could reach either; the
    // counters tell which one took it.
    Tap(kOkButton);
    EXPECT_EQ(secondOks, 1);
    EXPECT_EQ(firstOks, 0) << "the top popup's overlay covers the one below";
    // Covers the exit animation, after which the popup's object is destroyed and its handle reads
    // as gone.
    loop->RunFor(0.3);
    EXPECT_FALSE(second.exists()) << "a template popup is destroyed after its exit";
    ASSERT_TRUE(first.exists());
    EXPECT_EQ(first->phase(), Phase::Shown);
    EXPECT_EQ(first->description->text, "first");

    Tap(kOkButton);
    EXPECT_EQ(firstOks, 1);
}

TEST_F(PopupFactoryTest, ADoubleTapOrASecondCloseAnswersOnce)
{
    int oks = 0;
    Handle<SimplePopupBehaviour> popup = factory->ShowSimplePopup("", "once", [&] { ++oks; });
    loop->RunFor(0.5);
    // Both taps are queued before any frame runs, so the second arrives in the same frame in which
    // the first is answered.
    UiInput::PushPointer(PointerPhase::Down, kOkButton);
    UiInput::PushPointer(PointerPhase::Up, kOkButton);
    UiInput::PushPointer(PointerPhase::Down, kOkButton);
    UiInput::PushPointer(PointerPhase::Up, kOkButton);
    loop->RunFrames(1);
    EXPECT_EQ(oks, 1);
    ASSERT_TRUE(popup.exists());
    EXPECT_EQ(popup->phase(), Phase::Closing);
    // The first answer removes the listeners, so the second tap finds nothing to call.
    EXPECT_EQ(popup->okAction->onClick.listenerCount(), 0u);

    popup->DisableObject(); // a caller closing it again while it leaves
    // The exit takes longer than 0.1 s and is over by about 0.2 s, so the popup must still be
    // there at the first check and gone at the second.
    loop->RunFor(0.1);
    ASSERT_TRUE(popup.exists()) << "the second close did not restart or cut short the exit";
    loop->RunFor(0.1);
    EXPECT_FALSE(popup.exists());
    EXPECT_EQ(oks, 1);
}

TEST_F(PopupFactoryTest, GenericAnswersWaitUntilTheEntranceAndTheButtonDelayAreOver)
{
    int yes = 0;
    factory->ShowGenericPopup("", "sure?", [&] { ++yes; });
    // Buttons answer 0.8 s after showing. This tap is handled at about 0.7 + 1/60 = 0.717 s, too
    // early; the next one comes a further 0.1 s later, at about 0.83 s, and counts.
    loop->RunFor(0.7);
    Tap(kYesButton);
    EXPECT_EQ(yes, 0) << "0.3 s entrance + 0.5 s delay";
    loop->RunFor(0.1);
    Tap(kYesButton);
    EXPECT_EQ(yes, 1);
}

TEST_F(PopupFactoryTest, TheBlockingPopupCoversEverythingAndNeverClosesByItself)
{
    int oks = 0;
    factory->ShowSimplePopup("", "below", [&] { ++oks; });
    Handle<BlockingPopupBehaviour> blocking = factory->ShowBlockingPopup("Waiting for the ad");
    ASSERT_TRUE(blocking.exists());
    EXPECT_EQ(lastChild(), blocking->gameObject());
    EXPECT_EQ(blocking->description->text, "Waiting for the ad");
    // Long enough to show that no timeout closes the popup.
    loop->RunFor(30);
    Tap(kOkButton);
    Tap(kOverlay);
    EXPECT_EQ(oks, 0);
    ASSERT_TRUE(blocking.exists());
    EXPECT_EQ(blocking->phase(), Phase::Shown);

    // Closing from code is how this popup ends, since neither of the taps above did it.
    blocking->Close();
    loop->RunFor(0.3);
    EXPECT_FALSE(blocking.exists());
    // The tap that was swallowed before now reaches the lower popup, so it was covered and not
    // broken.
    Tap(kOkButton);
    EXPECT_EQ(oks, 1);
}

// One row of the timing table: two settings for the template and the window in which its entrance
// has to end. A notShownAt of 0 leaves out the early check.
struct EntranceCase
{
    const char* name;
    bool withCloseButton;
    bool skipPanelAnimation;
    double shownBy;    // fully shown at this time (from Initialize)
    double notShownAt; // still entering at this time
};

// Adds the parameter to the popup fixture; gtest needs this interface when the fixture is not
// already a parameterized one.
class PopupEntrance : public PopupFactoryTest, public ::testing::WithParamInterface<EntranceCase>
{
};

TEST_P(PopupEntrance, FinishesOnTime)
{
    const EntranceCase& c = GetParam();
    // The case's settings go into the template, as a layout would set them.
    factory->SimplePopupRef = [layout = factory->SimplePopupRef, c](Engine::GameObject* i_parent) {
        // The wrapper holds a copy of the template taken before the assignment, so it calls the
        // original and not itself. The cast relies on this template building a
        // SimplePopupBehaviour.
        auto* built = static_cast<SimplePopupBehaviour*>(layout(i_parent));
        built->skipPanelAnimation = c.skipPanelAnimation;
        if (c.withCloseButton) built->closeButton = built->okAction; // any button: the routine only scales it
        return built;
    };
    Handle<SimplePopupBehaviour> popup = factory->ShowSimplePopup("", "timing");
    // No frame has run since the popup was shown, so times counted from here start at its
    // Initialize.
    const double start = Engine::Time::time();
    if (c.notShownAt > 0) {
        loop->RunFor(c.notShownAt);
        EXPECT_EQ(popup->phase(), Phase::Showing);
    }
    ASSERT_TRUE(loop->RunUntil([&] { return popup->phase() == Phase::Shown; }, 2.0));
    // Four frames of tolerance are about 0.067 s. With a close button the expected 0.45 + 1/60 =
    // 0.467 s therefore accepts anything from 0.40 to 0.533 s.
    EXPECT_NEAR(Engine::Time::time() - start, c.shownBy, 4.0 / 60) << "each wait resumes on a frame";
    EXPECT_FLOAT_EQ(popup->mainPanel->localScale.x, 1);
}

// A close button adds 0.15 s to the 0.30 s entrance, and a skipped panel animation leaves a single
// frame. The early checks stand 0.05 s before the nominal end. The last argument makes the test
// names, so the case names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Timings, PopupEntrance,
    ::testing::Values(EntranceCase{"closeButton", true, false, 0.45 + 1.0 / 60, 0.40},
                      EntranceCase{"noCloseButton", false, false, 0.30 + 1.0 / 60, 0.25},
                      EntranceCase{"skipPanelAnimation", false, true, 1.0 / 60, 0}),
    [](const auto& i_info) { return std::string(i_info.param.name); });

TEST_F(PopupFactoryTest, ThePanelGrowsFromNothingAndTheOverlayFadesIn)
{
    Handle<SimplePopupBehaviour> popup = factory->ShowSimplePopup("", "grow");
    Engine::Graphic* dim = popup->overlay->GetComponent<Engine::Graphic>();
    // The overlay's full alpha as the layout gives it. After one frame it must still be under a
    // quarter of that, 0.18.
    const float fullDim = 0.72f;
    loop->RunFrames(1);
    EXPECT_LT(popup->mainPanel->localScale.x, 0.5f);
    EXPECT_LT(dim->color.a, fullDim / 4);
    loop->RunFor(0.5);
    EXPECT_FLOAT_EQ(popup->mainPanel->localScale.x, 1);
    EXPECT_NEAR(dim->color.a, fullDim, 1e-4);
}

TEST_F(PopupFactoryTest, TheOverlayDismissesOnlyWhenTheLayoutSaysSo)
{
    int noes = 0;
    // Built with the template's own setting, under which a tap on the overlay is ignored.
    Handle<GenericPopupBehavior> kept = factory->ShowGenericPopup("", "kept", [] {}, [&] { ++noes; });
    loop->RunFor(0.5);
    Tap(kOverlay);
    EXPECT_EQ(noes, 0);
    EXPECT_EQ(kept->phase(), Phase::Shown);
    // Closing from code does not run the no action: the counter is still 0 before the next popup
    // and reads exactly 1 after its overlay tap.
    kept->DisableObject();
    loop->RunFor(0.3);

    Handle<GenericPopupBehavior> dismissed = factory->ShowGenericPopup("", "dismissed", [] {}, [&] { ++noes; });
    dismissed->overlayDismissesPopUp = true; // read at the end of the opening frame
    loop->RunFor(0.5);
    // With the margin of a tenth the overlay measures 1188 by 2112.
    const Vec2 size = dismissed->overlay->GetComponent<Engine::RectTransform>()->sizeDelta;
    EXPECT_NEAR(size.x, 1080 * 1.1f, 0.5f) << "the overlay covers the screen with a margin";
    EXPECT_NEAR(size.y, 1920 * 1.1f, 0.5f);
    // With the flag set, a tap on the overlay counts as the no answer and then closes the popup.
    Tap(kOverlay);
    EXPECT_EQ(noes, 1);
    loop->RunFor(0.3);
    EXPECT_FALSE(dismissed.exists());
}

TEST_F(PopupFactoryTest, APopupOpenedDuringAnothersExitIsUntouchedByIt)
{
    Handle<SimplePopupBehaviour> leaving = factory->ShowSimplePopup("", "leaving");
    loop->RunFor(0.5);
    leaving->DisableObject();
    // Two frames put the first popup in the middle of its exit when the second one opens.
    loop->RunFrames(2);
    Handle<SimplePopupBehaviour> arriving = factory->ShowSimplePopup("", "arriving");
    // Long enough for the rest of the exit and for the whole entrance, so any effect of one on the
    // other would show in the phase, scale or alpha below.
    loop->RunFor(0.5);
    EXPECT_FALSE(leaving.exists());
    ASSERT_TRUE(arriving.exists());
    EXPECT_EQ(arriving->phase(), Phase::Shown);
    EXPECT_FLOAT_EQ(arriving->mainPanel->localScale.x, 1);
    EXPECT_NEAR(arriving->overlay->GetComponent<Engine::Graphic>()->color.a, 0.72f, 1e-4);
}

TEST_F(PopupFactoryTest, AClosedHideOnlyPopupComesBackWithItsOverlay)
{
    runtime().BeginConstruction();
    // The template is called directly, without the factory, because the test has to choose the
    // arguments of Initialize itself.
    Handle<BasePopup> popup = factory->SimplePopupRef(canvasObject());
    runtime().EndConstruction();
    // The last argument makes closing hide the popup instead of destroying it, as the checks after
    // the exit show.
    popup->Initialize(factory->canvas, {}, true);
    loop->RunFor(0.5);
    popup->DisableObject();
    loop->RunFor(0.3);
    ASSERT_TRUE(popup.exists());
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    EXPECT_NEAR(popup->overlay->GetComponent<Engine::Graphic>()->color.a, 0.72f, 1e-4)
        << "the overlay's colour is given back for the next showing";
}

TEST_F(PopupFactoryTest, ClosingDuringTheEntranceEndsIt)
{
    Handle<SimplePopupBehaviour> popup = factory->ShowSimplePopup("", "quick");
    // Inside the 0.3 s entrance, so the close interrupts a running animation.
    loop->RunFor(0.1);
    popup->DisableObject();
    // If the entrance went on, it would set the phase to Shown over the closing one.
    loop->RunFrames(1);
    EXPECT_EQ(popup->phase(), Phase::Closing) << "the entrance no longer finishes";
    loop->RunFor(0.3);
    EXPECT_FALSE(popup.exists());
}

TEST_F(PopupFactoryTest, FaceErrorKeepsItsOwnTextWithoutAMessageAndOnlyClosesWithoutAnAction)
{
    // Called without an action or a message: the text of the template stays, and OK does nothing
    // but close.
    Handle<SimplePopupBehaviour> plain = factory->ShowFaceErrorPopup();
    ASSERT_TRUE(plain.exists());
    EXPECT_EQ(plain->gameObject()->parent(), factory->gameObject()) << "face popups go under the factory";
    EXPECT_EQ(plain->description->text, "We could not verify you.");
    loop->RunFor(0.5);
    Tap(kOkButton);
    loop->RunFor(0.3);
    EXPECT_FALSE(plain.exists());

    Handle<SimplePopupBehaviour> told = factory->ShowFaceErrorPopup({}, "Your face did not match.");
    EXPECT_EQ(told->description->text, "Your face did not match.");
}

TEST_F(PopupFactoryTest, FaceMainAnswersThenTellsTheOfferwallFlowsThenCloses)
{
    std::vector<std::string> order;
    // The global callback is registered as an object and a method. The same pair is given again to
    // remove it, which has to happen before this local object goes away.
    struct Listener
    {
        std::vector<std::string>* order;
        void Agreed() { order->push_back("agreed"); }
    } listener{&order};
    GlobalCallbacks::OnAdjoeAgreeVerification.Register({&listener, &Listener::Agreed});
    Handle<GenericPopupBehavior> popup =
        factory->ShowFaceMainPopup([&] { order.push_back("accept"); }, [&] { order.push_back("cancel"); });
    // Past the 0.8 s after which the answer buttons react.
    loop->RunFor(0.9);
    Tap(kYesButton);
    GlobalCallbacks::OnAdjoeAgreeVerification.Unregister({&listener, &Listener::Agreed});
    // The caller's own action runs before the global notification, and the cancel action does not
    // run at all.
    EXPECT_EQ(order, (std::vector<std::string>{"accept", "agreed"}));
    EXPECT_EQ(popup->phase(), Phase::Closing);
}

TEST_F(PopupFactoryTest, UnlockStaysOpenWhileSkipCloses)
{
    int unlocks = 0;
    Handle<UnlockLastRowPopup> popup = factory->ShowUnlockLastRowPopup([] {}, [&] { ++unlocks; });
    loop->RunFor(0.9);
    // In this popup the right button unlocks and the left one, at the place of yes elsewhere,
    // skips.
    Tap({720, 1130});
    EXPECT_EQ(unlocks, 1);
    // Unlocking leaves the popup open and answering, so the later skip still works.
    EXPECT_EQ(popup->phase(), Phase::Shown);
    Tap(kYesButton);
    EXPECT_EQ(popup->phase(), Phase::Closing);
}

TEST_F(PopupFactoryTest, AMissingTemplateIsALayoutErrorNotACrash)
{
    // Without a template the call logs which one is missing and returns an empty handle, so a
    // caller has to check before using it.
    factory->SimplePopupRef = nullptr;
    EXPECT_EQ(factory->ShowSimplePopup("", "nothing"), nullptr);
    EXPECT_TRUE(Engine::Debug::HasLine("the layout has no SimplePopupRef"));
    // The factory builds the popup, finds that it is not of the asked kind and returns nothing.
    factory->BlockingPopupRef = factory->GenericPopupRef; // builds a different kind
    EXPECT_EQ(factory->ShowBlockingPopup("wrong"), nullptr);
    // The rejected clone is gone after a frame, and the factory's own object is the last child
    // again.
    loop->RunFrames(1);
    EXPECT_EQ(lastChild(), factory->gameObject()) << "the wrong clone is taken away";
}

TEST_F(PopupFactoryTest, AResidentPopupReopenedResetsAgainAndKeepsOneListenerPerButton)
{
    // Resident popups are created along with the factory and stay hidden until launched. Closing
    // one only hides it, so the same object is used every time.
    PaypalPayoutPopup* popup = factory->payoutPopup;
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->gameObject()->activeSelf());
    int resets = 0;
    int watches = 0;
    popup->onReset = [&] { ++resets; };
    popup->onCashout = [&] { ++watches; };
    const size_t index = popup->gameObject()->GetSiblingIndex();

    // Launched twice without a close in between. Each launch runs onReset and has to replace the
    // button listeners; if they piled up, one tap would call onCashout twice.
    EXPECT_EQ(factory->LaunchPayoutPopup(), popup);
    EXPECT_EQ(factory->LaunchPayoutPopup(), popup);
    EXPECT_EQ(resets, 2);
    EXPECT_TRUE(popup->gameObject()->activeSelf());
    // Unlike template popups, which are appended at the end, a resident is not moved when it is
    // shown.
    EXPECT_EQ(popup->gameObject()->GetSiblingIndex(), index) << "residents keep their place";
    EXPECT_EQ(popup->yesAction->onClick.listenerCount(), 1u);
    EXPECT_EQ(popup->noAction->onClick.listenerCount(), 1u);

    loop->RunFor(0.9);
    Tap(kYesButton);
    EXPECT_EQ(watches, 1);
    Tap({720, 1130});
    EXPECT_FALSE(popup->gameObject()->activeSelf()) << "no closes it at once, without an exit";
}

TEST_F(PopupFactoryTest, EveryResidentShowsAndItsOkCloses)
{
    using Show = std::function<ResidentPopup*()>;
    // These residents have a yes button that closes them. The five after this loop are only shown
    // and then closed from code, since their yes button may do something else.
    const std::vector<std::pair<const char*, Show>> residents = {
        {"info", [this] { return factory->ShowPiggyInfo(); }},
        {"onboarding", [this] { return factory->ShowPiggyOnboarding(); }},
        {"adDenial", [this] { return factory->LaunchAdDenialPopup(); }},
        {"adRewards", [this] { return factory->LaunchAdIncomeReceivedPopup(); }},
        {"notEnoughMoney", [this] { return factory->LaunchPayoutNotEnoughDough(); }},
    };
    for (const auto& [name, show] : residents) {
        ResidentPopup* popup = show();
        ASSERT_NE(popup, nullptr) << name;
        EXPECT_TRUE(popup->gameObject()->activeSelf()) << name;
        loop->RunFor(0.9);
        // Invoked directly, so the position of the button in each layout does not matter.
        popup->yesAction->onClick.Invoke();
        EXPECT_FALSE(popup->gameObject()->activeSelf()) << name;
    }
    // The list is filled before the loop body runs, so all five are open at the same time and none
    // may hide another.
    for (ResidentPopup* popup : std::vector<ResidentPopup*>{factory->ShowPiggyBankMainMenu(), factory->ShowFirstMenu(),
                                                            factory->ShowRatePopup(), factory->LaunchPayoutPopup(),
                                                            factory->ShowPiggyBreakBank()}) {
        ASSERT_NE(popup, nullptr);
        EXPECT_TRUE(popup->gameObject()->activeSelf()) << popup->gameObject()->name();
        popup->Close();
    }
}

TEST_F(PopupFactoryTest, ThePopupCanvasIsLastAgainAfterASceneLoad)
{
    Engine::SceneManager::LoadScene(1);
    loop->RunFrames(2);
    ASSERT_EQ(runtime().activeSceneIndex(), 1);
    ASSERT_TRUE(PopupFactory::exists());
    // Root objects are drawn in order, so the popup canvas has to be moved behind the objects of
    // the new scene to stay on top of them.
    const auto roots = runtime().RootObjects();
    ASSERT_FALSE(roots.empty());
    EXPECT_EQ(roots.back(), canvasObject());

    // The event system of the first scene went with it, so this tap can only be delivered by the
    // new one.
    int oks = 0;
    factory->ShowSimplePopup("", "after the load", [&] { ++oks; });
    loop->RunFor(0.5);
    Tap(kOkButton);
    EXPECT_EQ(oks, 1) << "the new scene's event system reaches the popup canvas";
}

TEST_F(PopupFactoryTest, TheFtueOverlayShowsUntilDismissedOncePerInstallation)
{
    // The flag is kept in the preferences, beyond the objects of this test, so it is deleted
    // before and after to leave other tests unaffected.
    Engine::PlayerPrefs::DeleteKey("ftueOverlayShown");
    auto* first = Engine::GameObject::Create("Ftue")->AddComponent<FtueOverlay>();
    loop->RunFrames(1);
    EXPECT_TRUE(first->gameObject()->activeSelf());
    first->Close();
    EXPECT_EQ(Engine::PlayerPrefs::GetInt("ftueOverlayShown"), 1);
    // A second overlay plays the part of the next start: it finds the stored flag and switches
    // itself off.
    auto* again = Engine::GameObject::Create("Ftue")->AddComponent<FtueOverlay>();
    loop->RunFrames(1);
    EXPECT_FALSE(again->gameObject()->activeSelf());
    Engine::PlayerPrefs::DeleteKey("ftueOverlayShown");
}

TEST_F(PopupFactoryTest, ASimplePanelScalesInAndOutWithItsOverlay)
{
    Engine::GameObject* root = Engine::GameObject::Create("NoAdPanel");
    Engine::GameObject* overlay = Engine::GameObject::Create("Overlay", root);
    auto* panel = Engine::GameObject::Create("Panel", root)->AddComponent<Engine::RectTransform>();
    auto* simple = root->AddComponent<SimplePopup>();
    // Overlay and panel are assigned before the first frame, in which the component hides the one
    // and scales the other to zero.
    simple->overlay = overlay;
    simple->panel = panel;
    loop->RunFrames(1);
    EXPECT_FALSE(overlay->activeSelf());
    EXPECT_FLOAT_EQ(panel->localScale.x, 0);
    // The overlay appears at once while the panel takes time to grow. Closing is the same the
    // other way: the overlay goes at once and the panel shrinks after it.
    simple->OpenPanel();
    EXPECT_TRUE(simple->isOpen && overlay->activeSelf());
    loop->RunFor(0.6);
    EXPECT_FLOAT_EQ(panel->localScale.x, 1);
    simple->ClosePanel();
    EXPECT_FALSE(simple->isOpen || overlay->activeSelf());
    loop->RunFor(0.6);
    EXPECT_FLOAT_EQ(panel->localScale.x, 0);
}

} // namespace

namespace {

TEST_F(PopupFactoryTest, ALeftRightPanelGrowsFromItsLeftEdgeWithoutMoving)
{
    // Wraps the template as the entrance timing test does; the copied original is called, so there
    // is no recursion.
    factory->GenericPopupRef = [layout = factory->GenericPopupRef](Engine::GameObject* i_parent) {
        BasePopup* built = layout(i_parent);
        built->animationType = BasePopup::AnimationType::LeftRight;
        return built;
    };
    Handle<GenericPopupBehavior> popup = factory->ShowGenericPopup("", "wide", [] {});
    // Before any frame has run, the pivot is already on the left edge and only the width is
    // collapsed, so the panel grows sideways at full height.
    Engine::RectTransform* panel = popup->mainPanel;
    EXPECT_FLOAT_EQ(panel->pivot.x, 0);
    EXPECT_FLOAT_EQ(panel->localScale.x, 0);
    EXPECT_FLOAT_EQ(panel->localScale.y, 1);
    loop->RunFor(0.5);
    // A centred 900-wide panel on a 1080-wide canvas starts at (1080 - 900) / 2 = 90. Moving the
    // pivot without shifting the position to match would show up here.
    const Engine::RectF shown = panel->CanvasRect();
    EXPECT_NEAR(shown.x, 90, 0.5) << "the 900-wide panel stays centred on the canvas";
    EXPECT_NEAR(shown.w, 900, 0.5);
}

} // namespace

namespace {

TEST_F(PopupFactoryTest, TheOnboardingOverlayIsGoneOnceTheOnboardingIsDone)
{
    auto* manager = Engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
    // The overlay decides whether to stay when its construction ends, so the result can be read
    // without running a frame, and a new overlay is built for each state of the save.
    const auto Overlay = [this] {
        runtime().BeginConstruction();
        auto* overlay = Engine::GameObject::Create("OnboardingOverlay")->AddComponent<DismissOverlay>();
        runtime().EndConstruction();
        return overlay->gameObject();
    };
    // The manager takes ownership of the save, so the parsed object is copied into one of its own.
    // In this save the onboarding is still open.
    manager->LoadSaveFromServer(std::make_unique<SaveObject>(*SaveObject::FromJson(R"({"pgs":{"od":false}})")));
    Engine::GameObject* pending = Overlay();
    EXPECT_TRUE(pending->activeSelf());
    pending->GetComponent<DismissOverlay>()->OnOverlayClicked();
    EXPECT_FALSE(pending->activeSelf());

    // The accessor returns a reference, so this changes the save held by the manager, which the
    // next overlay reads.
    manager->saveObject()->PiggyBankSave().OnboardingDone() = true;
    EXPECT_FALSE(Overlay()->activeSelf());
}

} // namespace

TEST_F(PopupFactoryTest, TheBackKeyClosesTheTopPopupAsItsCloseDoesAndOnlyThen)
{
    // Queues the key and runs the one frame that handles it.
    const auto back = [this] {
        UiInput::PushKey(Engine::UiKey::Escape);
        loop->RunFrames(1);
    };
    int dismissed = 0, answered = 0;
    const auto dismiss = [&] { ++dismissed; };
    const auto answer = [&] { ++answered; };
    // One popup per row, with whether the back key is expected to close it.
    struct Case
    {
        const char* name;
        std::function<BasePopup*()> show;
        bool closes;
    };
    // Back closes a popup that has a close button or an OK that does nothing else. Where a button
    // would be an answer, or the popup locks the screen, the key has no effect.
    const Case cases[] = {
        {"payout history (close)", [&] { return factory->ShowTransactionsStatusPopup(dismiss); }, true},
        {"not enough dollars (close)", [&] { return factory->ShowNotEnoughDollars(answer, dismiss); }, true},
        {"message (ok only)", [&] { return factory->ShowSimplePopup("", "m", answer); }, false},
        {"question (yes and no)", [&] { return factory->ShowGenericPopup("", "q", answer, dismiss); }, false},
        {"screen lock", [&] { return factory->ShowBlockingPopup("wait"); }, false},
        {"cash out (its CLOSE)", [&] { return factory->LaunchPayoutPopup(); }, true},
        {"not enough yet (its OK only closes)", [&] { return factory->LaunchPayoutNotEnoughDough(); }, true},
        {"ad denial (its OK only closes)", [&] { return factory->LaunchAdDenialPopup(); }, true},
        {"break the bank (BREAK is no close)", [&] { return factory->ShowPiggyBreakBank(); }, false},
    };
    // These two launches take no callbacks, so the actions are set on the residents. Without them
    // a back key that pressed yes would go unnoticed.
    factory->payoutPopup->onCashout = answer;
    factory->piggyBreakMenu->onWithdraw = answer;
    for (const Case& c : cases) {
        dismissed = answered = 0;
        Handle<BasePopup> popup(c.show());
        ASSERT_TRUE(popup.exists()) << c.name;
        // Residents can be opened by a key press, so a back key right after opening must leave
        // them alone.
        if (dynamic_cast<ResidentPopup*>(popup.get())) {
            back();
            EXPECT_TRUE(popup->gameObject()->activeSelf()) << c.name << ": the key that opened it cannot close it";
        }
        // Past the 0.8 s in which answer buttons are still held back, so a popup that stays open
        // does so by its own rule and not because it is too early.
        loop->RunFor(0.9);
        back();
        loop->RunFor(0.3);
        // A popup can be closed in three ways here: destroyed as a template popup, hidden as a
        // resident, or still on its way out.
        const bool open = popup.exists() && popup->gameObject()->activeSelf() && popup->phase() != Phase::Closing;
        EXPECT_EQ(!open, c.closes) << c.name;
        // Residents are launched without the dismiss action, so a count of 1 is expected only for
        // a template popup that closes.
        EXPECT_EQ(dismissed, c.closes && !dynamic_cast<ResidentPopup*>(popup.get()) ? 1 : 0)
            << c.name << ": the dismiss action runs as the close button runs it";
        EXPECT_EQ(answered, 0) << c.name << ": back never answers yes";
        // A popup left open would be on top in the next case and take its back key.
        if (popup.exists() && popup->gameObject()->activeSelf()) {
            if (auto* resident = dynamic_cast<ResidentPopup*>(popup.get()))
                resident->Close();
            else
                popup->DisableObject();
            loop->RunFor(0.3);
        }
    }

    // Stacked popups close one back at a time, the top one first; with none open the key does nothing.
    int lowerDismissed = 0, upperDismissed = 0;
    // The two are opened one after the other, so the second lies on top and must be the first to
    // go.
    Handle<BasePopup> lower = factory->ShowTransactionsStatusPopup([&] { ++lowerDismissed; });
    Handle<BasePopup> upper = factory->ShowTransactionsStatusPopup([&] { ++upperDismissed; });
    loop->RunFor(0.9);
    back();
    back(); // while the top one leaves, the key is its own: the one below stays
    loop->RunFor(0.3);
    EXPECT_FALSE(upper.exists());
    ASSERT_TRUE(lower.exists());
    EXPECT_EQ(upperDismissed, 1);
    EXPECT_EQ(lowerDismissed, 0);
    // The third press is the first one that reaches the lower popup.
    back();
    loop->RunFor(0.3);
    EXPECT_FALSE(lower.exists());
    EXPECT_EQ(lowerDismissed, 1);
    // With nothing open neither action may run again, so the sum stays at 2.
    back();
    EXPECT_EQ(upperDismissed + lowerDismissed, 2);
}
