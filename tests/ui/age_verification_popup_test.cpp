/*
 * Drives the over-18 popup with pointer taps and follows each answer to the places it must reach:
 * the profile in memory, the upload and the caller's callback. The fixture builds a bare scene
 * with a canvas, an event system, the popup factory and a save manager. A test loads a profile,
 * opens the popup and taps fixed canvas positions. The answer is in the profile right after the
 * tap, while the upload is checked two frames later, so the order of taps, frames and checks
 * matters.
 */
#include "../engine/engine_test_fixture.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/toggle.h"
#include "engine/ui/ui_input.h"
#include "persistence/profile_uploader.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"
#include "ui/popup_factory.h"
#include "ui/popup_layouts.h"

namespace {

using Engine::Handle;
using Engine::PointerPhase;
using Engine::UiInput;
using Engine::Vec2;

// Where the layout puts them on the 1080 x 1920 canvas.
constexpr Vec2 kCheckBox{240, 970};
constexpr Vec2 kCancel{360, 1190};
constexpr Vec2 kContinue{720, 1190};

// What reached the user service: the answer as each upload carried it.
struct UploadLog : ProfileUploader
{
    // Copies the flag at the moment of the upload, so a later change to the profile cannot alter
    // the log. Returning true reports the upload as successful.
    bool UploadSave(SaveObject& i_saveObject, Stored) override
    {
        answers.push_back(i_saveObject.ageCheck);
        return true;
    }
    std::vector<bool> answers;
};

class AgeVerificationPopupTest : public EngineTest
{
protected:
    AgeVerificationPopupTest()
    {
        // The pointer queue is static, so taps left over from another test are dropped before this
        // scene can receive them.
        UiInput::Clear();
        Engine::Scene scene(runtime(), 0, "Empty");
        runtime().BeginConstruction();
        scene.CreateObject("GameScreen")->AddComponent<Engine::Canvas>();
        scene.CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
        BuildAnimationCurves(scene);
        factory = BuildPopupFactory(scene);
        saves = Engine::GameObject::Create("SaveManager")->AddComponent<SaveManager>();
        runtime().EndConstruction();
        loop->RunFrames(1);
    }
    ~AgeVerificationPopupTest() override
    {
        UiInput::Clear();
        saves->SetUploader(nullptr); // the uploads log goes before the engine that might still save
    }

    void GiveProfile(bool i_ageCheck)
    {
        // The starting flag is chosen by the test so that the popup's write is a visible change.
        // The save manager takes ownership of the profile, which is why later checks go through
        // saveObject().
        auto profile = std::make_unique<SaveObject>();
        profile->ageCheck = i_ageCheck;
        saves->SetUploader(&uploads);
        saves->LoadSaveFromServer(std::move(profile));
    }

    Handle<AgeVerificationPopup> Open()
    {
        // The callback counts instead of setting a flag, so a second answer from the same popup
        // would show up as 2.
        Handle<AgeVerificationPopup> popup = factory->ShowAgeVerificationPopup([this] { ++resolved; });
        loop->RunFor(0.5);
        return popup;
    }

    void Tap(Vec2 i_at)
    {
        // Press and release are queued at one point and handled by the next frame, so the tap
        // takes the same route through the event system as a player's.
        UiInput::PushPointer(PointerPhase::Down, i_at);
        UiInput::PushPointer(PointerPhase::Up, i_at);
        loop->RunFrames(1);
    }

    PopupFactory* factory = nullptr;
    SaveManager* saves = nullptr;
    UploadLog uploads;
    int resolved = 0;
};

} // namespace

TEST_F(AgeVerificationPopupTest, ContinueIsPossibleOnlyWhileTheBoxIsTickedAndStoresTheAnswer)
{
    GiveProfile(false);
    Handle<AgeVerificationPopup> popup = Open();
    ASSERT_TRUE(popup.exists());
    EXPECT_FALSE(popup->checkBox->isOn());
    EXPECT_FALSE(popup->continueButton->interactable);

    Tap(kContinue);
    EXPECT_EQ(resolved, 0) << "continue does nothing before the box is ticked";
    Tap(kCheckBox);
    EXPECT_TRUE(popup->continueButton->interactable);
    Tap(kCheckBox);
    EXPECT_FALSE(popup->continueButton->interactable) << "clearing the box disables continue again";
    Tap(kCheckBox);

    // Three taps on the box and a refused continue have uploaded nothing; only an accepted answer
    // does.
    ASSERT_TRUE(uploads.answers.empty());
    Tap(kContinue);
    EXPECT_TRUE(saves->saveObject()->ageCheck);
    loop->RunFrames(2);
    EXPECT_EQ(uploads.answers, std::vector<bool>{true}) << "the answer is saved";
    EXPECT_EQ(resolved, 1);
    // The popup is leaving but still exists, so its fields can be read. These checks must come
    // before the 0.3 s below, after which the handle is empty.
    EXPECT_EQ(popup->phase(), BasePopup::Phase::Closing);
    EXPECT_EQ(popup->continueButton->onClick.listenerCount(), 0u) << "clean-up removes the listeners";
    EXPECT_EQ(popup->checkBox->onValueChanged.listenerCount(), 0u);
    loop->RunFor(0.3);
    EXPECT_FALSE(popup.exists());
}

TEST_F(AgeVerificationPopupTest, CancelClearsTheBoxAndStoresFalse)
{
    // The profile starts at true, so the false found later must have been written by cancel.
    GiveProfile(true);
    Handle<AgeVerificationPopup> popup = Open();
    // One tap ticks the box, so it opened unticked although the stored answer was true: the popup
    // does not prefill it.
    Tap(kCheckBox);
    ASSERT_TRUE(popup->checkBox->isOn());
    Tap(kCancel);
    EXPECT_FALSE(popup->checkBox->isOn());
    EXPECT_FALSE(popup->continueButton->interactable);
    EXPECT_FALSE(saves->saveObject()->ageCheck);
    EXPECT_EQ(resolved, 1);
    loop->RunFrames(2);
    EXPECT_EQ(uploads.answers, std::vector<bool>{false});
    Tap(kCancel);
    EXPECT_EQ(resolved, 1) << "a second tap while it leaves answers nothing";
}

TEST_F(AgeVerificationPopupTest, WithoutAProfileTheAnswerStillClosesThePopup)
{
    // GiveProfile is not called, so there is no profile to store the answer in. The callback must
    // still run and the popup close, or the player would be stuck behind it; the log line notes
    // the lost answer.
    Handle<AgeVerificationPopup> popup = Open();
    Tap(kCheckBox);
    Tap(kContinue);
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(popup->phase(), BasePopup::Phase::Closing);
    EXPECT_TRUE(Engine::Debug::HasLine("no profile yet"));
}
