// The two ad popups the factory offers and no feature opens: the pre-video question holds its answers
// back each time it shows, and both drop their buttons' listeners when they close.
#include "../engine/engine_test_fixture.h"

#include "ads/ad_template_popups.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "ui/popup_factory.h"
#include "ui/popup_layouts.h"

namespace {

// Builds a bare scene with a canvas, an event system, the animation curves and the popup factory,
// then asks that factory for the two ad popups directly and answers them by invoking their
// buttons' onClick. The constructor leaves factory set and one frame run, so a test can show a
// popup at once. The tests step the loop themselves, which lets them look at a popup both before
// and after its buttons wake.
class AdTemplatePopups : public EngineTest
{
protected:
    AdTemplatePopups()
    {
        Engine::Scene scene(runtime(), 0, "Empty");
        // Everything is created inside one construction block, so the curves and the factory are
        // both in place before the first frame runs.
        runtime().BeginConstruction();
        scene.CreateObject("GameScreen")->AddComponent<Engine::Canvas>();
        scene.CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
        BuildAnimationCurves(scene);
        factory = BuildPopupFactory(scene);
        runtime().EndConstruction();
        loop->RunFrames(1);
    }

    PopupFactory* factory = nullptr;
};

TEST_F(AdTemplatePopups, ThePreVideoQuestionHoldsBothAnswersBackEveryTimeItShows)
{
    // The second round shows the popup again after a yes closed it. A hold that worked only on the
    // first showing would fail with shown at 1.
    for (int shown = 0; shown < 2; ++shown) {
        int yes = 0;
        int no = 0;
        PreVideoPopupBehaviour* popup = factory->ShowPreVideoPopup(
            "Watch a video?", [&] { ++yes; }, [&] { ++no; });
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->description->text, "Watch a video?");
        loop->RunFrames(1);
        EXPECT_FALSE(popup->yesAction->interactable) << shown;
        EXPECT_FALSE(popup->noAction->interactable) << shown;
        loop->RunFor(0.9);
        EXPECT_TRUE(popup->yesAction->interactable) << shown;
        EXPECT_TRUE(popup->noAction->interactable) << shown;
        // Both buttons are fetched before the press, so the listener checks do not have to read
        // them through a popup that has just closed.
        Engine::Button* yesButton = popup->yesAction;
        Engine::Button* noButton = popup->noAction;
        yesButton->onClick.Invoke();
        EXPECT_EQ(yes, 1);
        EXPECT_EQ(yesButton->onClick.listenerCount(), 0u) << "cleaned up as it closes";
        EXPECT_EQ(noButton->onClick.listenerCount(), 0u);
        EXPECT_EQ(no, 0);
        loop->RunFor(0.5);
    }
}

TEST_F(AdTemplatePopups, ThePlaceholderFinishesOrClosesEarlyAndDropsItsListeners)
{
    int finished = 0;
    int early = 0;
    AdPlaceholderBehaviour* popup = factory->ShowAdPlaceholder([&] { ++finished; }, [&] { ++early; });
    ASSERT_NE(popup, nullptr);
    loop->RunFor(0.9);
    Engine::Button* finish = popup->finish;
    Engine::Button* closeEarly = popup->closeEarly;
    // The early close must reach its own callback alone, yet also clear the finish button, which
    // nobody pressed.
    closeEarly->onClick.Invoke();
    EXPECT_EQ(early, 1);
    EXPECT_EQ(finished, 0);
    EXPECT_EQ(finish->onClick.listenerCount(), 0u);
    EXPECT_EQ(closeEarly->onClick.listenerCount(), 0u);
}

} // namespace
