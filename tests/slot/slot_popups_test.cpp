// The slot screen's popup manager, its message window and the reel symbols' 3D models.
#include "../engine/engine_test_fixture.h"

#include "core/game_settings.h"
#include "engine/render/transform.h"
#include "engine/sprites/tile_model.h"
#include "engine/ui/button.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "slot/controls/gui_controller.h"
#include "slot/reels/tile_3d.h"

namespace {

using Vantor::MessageAnswer;
using Vantor::PopUpsController;
using Vantor::SlotGuiController;
using Vantor::WarningMessController;

// Opens popups through SlotGuiController and steps the loop through their fades, to check when the
// manager counts a popup as open, when the callbacks run and when the objects go. A popup that is
// closed once open fades out before it leaves PopupsList and is destroyed, so tests that look at
// it afterwards hold an Engine::Handle rather than a raw pointer. The symbol tests at the end have
// a fixture of their own, a tile built by hand whose Tile3D updates its children as frames run.
class SlotPopups : public EngineTest
{
protected:
    SlotPopups()
    {
        gui = Engine::GameObject::Create("SlotGui")->AddComponent<SlotGuiController>();
        loop->RunFrames(1);
    }

    // The factory handed to ShowPopUp: the manager calls it with the parent to build under and
    // gets the new popup back.
    static PopUpsController* PlainPopup(Engine::GameObject* i_parent)
    {
        Engine::GameObject* object = Engine::GameObject::Create("Popup", i_parent);
        object->AddComponent<Engine::RectTransform>();
        return object->AddComponent<PopUpsController>();
    }

    // Runs past one fade.
    void Fade() { loop->RunFor(0.4); }

    SlotGuiController* gui = nullptr;
};

TEST_F(SlotPopups, HasNoPopUpStaysFalseUntilTheLastPopupHasFinishedClosing)
{
    EXPECT_TRUE(gui->HasNoPopUp());
    // ShowPopUp gives a raw pointer; the handle can still be asked whether the popup exists after
    // it has been destroyed.
    Engine::Handle<PopUpsController> first = gui->ShowPopUp(PlainPopup);
    Engine::Handle<PopUpsController> second = gui->ShowPopUp(PlainPopup);
    EXPECT_FALSE(gui->HasNoPopUp()) << "a popup fading in is open already";
    Fade();
    EXPECT_EQ(gui->PopupsList.size(), 2u);

    first->CloseWindow();
    Fade();
    EXPECT_FALSE(first.exists()) << "a closed popup is destroyed";
    EXPECT_FALSE(gui->HasNoPopUp());
    second->CloseWindow();
    // 0.1 s falls inside the fade, which the 0.4 s of Fade outlasts, so the popup must still be
    // listed here.
    loop->RunFor(0.1);
    EXPECT_FALSE(gui->HasNoPopUp()) << "still fading out";
    EXPECT_EQ(gui->PopupsList.size(), 1u);
    Fade();
    EXPECT_TRUE(gui->HasNoPopUp());
    EXPECT_TRUE(gui->PopupsList.empty());
    EXPECT_FALSE(second.exists());
}

TEST_F(SlotPopups, ClosingTwiceRunsTheCloseOnce)
{
    int closes = 0;
    PopUpsController* popup = gui->ShowPopUp(PlainPopup, nullptr, [&closes](PopUpsController*) { ++closes; });
    Fade();
    popup->CloseWindow();
    // The second close arrives in the middle of the fade, while the popup still exists and could
    // start closing again.
    loop->RunFor(0.1);
    popup->CloseWindow();
    Fade();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(gui->HasNoPopUp());
}

TEST_F(SlotPopups, APopupClosedWhileFadingInIsGoneAndNeverReportsItselfOpen)
{
    int opens = 0;
    Engine::Handle<PopUpsController> popup =
        gui->ShowPopUp(PlainPopup, [&opens](PopUpsController*) { ++opens; }, nullptr);
    // The popup is still fading in, so its open callback has not run yet; closing it now must
    // cancel that callback for good.
    loop->RunFor(0.1);
    popup->CloseWindow();
    Fade();
    EXPECT_EQ(opens, 0);
    EXPECT_FALSE(popup.exists());
    EXPECT_TRUE(gui->HasNoPopUp());
}

TEST_F(SlotPopups, AMessageOfNoShowTimeCallsBackAndClosesInTheFirstFrame)
{
    int calls = 0;
    Engine::Handle<WarningMessController> message = gui->ShowMessage("", "Please select a any line.", 0, [&calls] {
        ++calls;
    });
    ASSERT_TRUE(message.exists());
    // Two frames replace the usual Fade: a message closed before it has faded in goes without a
    // fade-out.
    loop->RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(message.exists()) << "it had not faded in: nothing to fade out";
    EXPECT_TRUE(gui->HasNoPopUp());
    EXPECT_EQ(calls, 1);
}

TEST_F(SlotPopups, ATimedMessageStaysItsShowTime)
{
    bool done = false;
    Engine::Handle<WarningMessController> message = gui->ShowMessage("", "text", 1.5f, [&done] { done = true; });
    ASSERT_TRUE(message.exists());
    EXPECT_EQ(message->message->text, "text");
    EXPECT_FALSE(message->yesButton->gameObject()->activeSelf());
    EXPECT_FALSE(message->cancelButton->gameObject()->activeSelf());
    // 1.3 s stops short of the 1.5 s show time and another 0.3 s makes 1.6 s, just past it, so the
    // callback is held to that span.
    loop->RunFor(1.3);
    EXPECT_FALSE(done);
    EXPECT_FALSE(gui->HasNoPopUp());
    loop->RunFor(0.3);
    EXPECT_TRUE(done);
    Fade();
    EXPECT_TRUE(gui->HasNoPopUp());
}

TEST_F(SlotPopups, EachAnswerButtonRunsItsOwnCallbackOnceTheWindowHasClosed)
{
    struct Case
    {
        MessageAnswer answer;
        const char* name;
    };
    for (const Case& c : {Case{MessageAnswer::Yes, "yes"}, Case{MessageAnswer::No, "no"},
                          Case{MessageAnswer::Cancel, "cancel"}}) {
        // All three callbacks append to one string, so both a wrong callback and a repeated one
        // spoil the comparison: two runs of the first would leave "yesyes".
        std::string ran;
        WarningMessController* message = gui->ShowMessageWithYesNoCloseButton(
            "Caption", "Message", [&ran] { ran += "yes"; }, [&ran] { ran += "no"; }, [&ran] { ran += "cancel"; });
        ASSERT_TRUE(message) << c.name;
        // The raw pointer must not be used once the window has closed, so the handle takes over
        // for the last check.
        Engine::Handle<WarningMessController> handle(message);
        loop->RunFrames(1);
        EXPECT_FALSE(message->yesButton->interactable) << "no answer while it fades in";
        Fade();
        EXPECT_TRUE(message->yesButton->interactable);
        Engine::Button* button = c.answer == MessageAnswer::Yes  ? message->yesButton
                                 : c.answer == MessageAnswer::No ? message->noButton
                                                                 : message->cancelButton;
        // Invoking the event runs its listeners without a touch, so the message itself has to
        // ignore the second press.
        button->onClick.Invoke();
        button->onClick.Invoke(); // a second press while it closes changes nothing
        // The answer is recorded at the press, while its callback runs only after the fade-out.
        EXPECT_EQ(message->Answer, c.answer);
        EXPECT_EQ(ran, "") << "the callback waits for the close";
        Fade();
        EXPECT_EQ(ran, c.name);
        EXPECT_FALSE(handle.exists());
    }
    EXPECT_TRUE(gui->HasNoPopUp());
}

TEST_F(SlotPopups, OnlyTheButtonsWithACallbackShow)
{
    // Empty functions count as callbacks here, so both buttons show although pressing them would
    // do nothing.
    WarningMessController* message = gui->ShowMessageWithYesNoButton("c", "m", [] {}, [] {});
    EXPECT_TRUE(message->yesButton->gameObject()->activeSelf());
    EXPECT_TRUE(message->noButton->gameObject()->activeSelf());
    EXPECT_FALSE(message->cancelButton->gameObject()->activeSelf());
    // The close button shows even with a null callback; the yes button stays hidden.
    WarningMessController* closeOnly = gui->ShowMessageWithCloseButton("c", "m", nullptr);
    EXPECT_FALSE(closeOnly->yesButton->gameObject()->activeSelf());
    EXPECT_TRUE(closeOnly->cancelButton->gameObject()->activeSelf());
}

TEST_F(SlotPopups, ASecondManagerDestroysItsOwnObject)
{
    // Held by a handle because the object is expected to be gone one frame later, with the first
    // manager still the instance.
    Engine::Handle<Engine::GameObject> second = Engine::GameObject::Create("SecondGui");
    second->AddComponent<SlotGuiController>();
    loop->RunFrames(1);
    EXPECT_FALSE(second.exists());
    EXPECT_EQ(SlotGuiController::Instance(), gui);
}

// A tile with a mesh and a value label. The mesh is created before the label because the tile
// takes its model from its first child.
class SymbolModel : public EngineTest
{
protected:
    SymbolModel()
    {
        Engine::GameObject* object = Engine::GameObject::Create("Tile");
        transform = object->AddComponent<Engine::Transform>();
        tile = object->AddComponent<Vantor::Tile3D>();
        mesh = Engine::GameObject::Create("Mesh", object);
        mesh->AddComponent<Engine::Transform>();
        model = mesh->AddComponent<Engine::TileModel>();
        Engine::GameObject* value = Engine::GameObject::Create("Value", object);
        value->AddComponent<Engine::RectTransform>();
        tile->_valueText = value->AddComponent<Engine::Label>();
        // Set before the first frame, in which the tile picks up its model and applies this scale
        // to the mesh.
        tile->symbolScale = 1.5f;
        loop->RunFrames(1);
    }

    Engine::Transform* transform = nullptr;
    Vantor::Tile3D* tile = nullptr;
    Engine::GameObject* mesh = nullptr;
    Engine::TileModel* model = nullptr;
};

TEST_F(SymbolModel, TakesItsFirstChildsModelAndScalesIt)
{
    EXPECT_EQ(tile->_animator, model);
    EXPECT_FLOAT_EQ(mesh->GetComponent<Engine::Transform>()->localScale.y, 1.5f);
    tile->TriggerWinAnimation();
    EXPECT_TRUE(model->IsPlaying("win"));
}

TEST_F(SymbolModel, DeeperThanTheHidingDepthHidesTheValueAndWithHideMeshTheMesh)
{
    struct Case
    {
        float depth;
        bool hideMesh;
        bool labelShown;
        bool meshShown;
    };
    // The limit is inclusive: 0.8 still shows the label and 0.81 hides it. The mesh goes only when
    // hideMesh is set as well, as at 1.2. The last case follows that one on the same tile, so it
    // also proves that hidden parts come back.
    for (const Case& c : {Case{0.5f, true, true, true}, Case{0.8f, true, true, true}, Case{0.81f, false, false, true},
                          Case{1.2f, true, false, false}, Case{0.2f, true, true, true}}) {
        tile->hideMesh = c.hideMesh;
        transform->localPosition.z = c.depth;
        loop->RunFrames(1);
        EXPECT_EQ(tile->_valueText->gameObject()->activeSelf(), c.labelShown) << c.depth;
        EXPECT_EQ(mesh->activeSelf(), c.meshShown) << c.depth << " hideMesh " << c.hideMesh;
        // The test never sets this text: the tile fills it in, and it stays the same while the
        // label is hidden.
        EXPECT_EQ(tile->_valueText->text, "10");
    }
}

TEST_F(SymbolModel, SubAnimatorsHideWhileTheReelsSpin)
{
    // The tile is not handed these settings; creating the component is enough for it to notice the
    // spinning flag.
    auto* settings = Engine::GameObject::Create("Settings")->AddComponent<GameSettings>();
    Engine::GameObject* sub = Engine::GameObject::Create("Sub");
    tile->_subAnimators.push_back(sub->AddComponent<Engine::TileModel>());
    Engine::GameObject* fake = Engine::GameObject::Create("Fake");
    // Starts hidden, so finding it active later shows that the tile switched it on.
    fake->SetActive(false);
    tile->_fakeObjectsToHideWhenPlayingAnim.push_back(fake);
    settings->SetIsSpinning(true);
    loop->RunFrames(2);
    EXPECT_FALSE(sub->activeSelf());
    EXPECT_TRUE(fake->activeSelf());
    tile->TriggerWinAnimation();
    // The win animation leaves a reset pending, which must have cleared itself 2.1 s later.
    EXPECT_TRUE(tile->resetPending());
    loop->RunFor(2.1);
    EXPECT_FALSE(tile->resetPending());
}

} // namespace
