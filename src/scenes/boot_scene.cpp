/*
 * Assembles the start-up scene in code and tells the engine which builder belongs to which scene
 * number. The boot builder creates the manager objects first, then the popup layouts and the
 * online services, and the loading view last. Two small components on that view poll once a frame:
 * one turns the sheet loader's progress into a bar and a percentage, the other shows the online
 * manager's start-up problem. Both look their manager up through its static accessor, so the view
 * holds no pointer to either.
 */
#include "ads/ad_popup_layouts.h"
#include "boot/data_master.h"
#include "config/csv_loading_manager.h"
#include "core/scene_index.h"
#include "engine/game_object.h"
#include "engine/render/assets.h"
#include "engine/runtime.h"
#include "engine/time.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/label.h"
#include "engine/ui/rect_transform.h"
#include "online/online_manager.h"
#include "payout/payout_popup_layouts.h"
#include "scenes/game_scenes.h"
#include "scenes/scene_ui.h"
#include "ui/localization_manager.h"
#include "ui/popup_layouts.h"
#include "ui/setting_managers.h"
#include "ui/sound_manager.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace {

// Fills the loading bar from the sheet loader's progress; the bar glides rather than jumps.
class LoadingBar : public Engine::Component
{
public:
    // BuildLoadingView fills these in after AddComponent; Update skips whichever is null.
    Engine::Image* fill = nullptr;
    Engine::Label* caption = nullptr;

protected:
    void Update() override
    {
        // Zero until the loader exists, so the bar waits empty instead of reading a missing
        // singleton.
        const float target =
            CsvLoadingManager::exists() ? CsvLoadingManager::instance()->LoadingProgress() : 0.0f;
        // The bar gains at most 2.5 of its length a second, so filling it takes at least 0.4 s:
        // with the target at 1, a 0.1 s frame moves it from 0 to 0.25 and the caption to 25%. The
        // minimum also stops it at the target, and a target that falls pulls the bar back at once.
        shown = std::min(target, shown + Engine::Time::unscaledDeltaTime() * 2.5f);
        if (fill) fill->fillAmount = shown;
        if (caption)
            caption->text = "Loading " + std::to_string(static_cast<int>(std::lround(shown * 100))) + "%";
    }

private:
    float shown = 0;
};

// Tells the player when the start-up is stuck on the service's answers, instead of a silent bar.
class BootProblemNotice : public Engine::Component
{
public:
    Engine::Label* label = nullptr;

protected:
    void Update() override
    {
        const OnlineManager* online = OnlineManager::instance();
        // Without an online manager there is no problem to report, and the label stays empty.
        const std::optional<std::string> problem = online ? online->StartupProblem() : std::nullopt;
        // The no-internet cover, when up, says the same in front of everything.
        const bool covered = Engine::Runtime::Get().FindObject("NoInternetCover") != nullptr;
        // Written every frame, so the text goes away by itself once the problem is over or the
        // cover is up.
        if (label) label->text = covered ? std::string() : problem.value_or("");
    }
};

using SceneUi::UiObject;

void BuildLoadingView(Engine::Scene& i_scene)
{
    using namespace Engine;
    // Each UiObject call points this at the new object's transform, so a Stretch or Place must
    // come before the next UiObject call or it lays out the wrong object.
    RectTransform* rect = nullptr;
    GameObject* root = UiObject(i_scene, "LoadingView", nullptr, &rect);
    rect->Stretch();
    root->AddComponent<Canvas>();

    UiObject(i_scene, "Background", root, &rect)->AddComponent<Image>();
    rect->Stretch();
    auto* background = rect->GetComponent<Image>();
    background->color = Color::FromBytes(58, 16, 92);
    background->gradientBottom = Color::FromBytes(12, 6, 30);

    const char* logoArt = "art/logo";
    // Without the logo file, the name in large type takes the same spot.
    if (std::filesystem::exists(Assets::ResolveImage(logoArt))) {
        GameObject* logo = UiObject(i_scene, "Logo", root, &rect);
        rect->Place({0.5f, 0.36f}, {}, {900, 600});
        auto* image = logo->AddComponent<Image>();
        image->sprite = Sprite::Named(logoArt);
        image->preserveAspect = true;
    } else {
        GameObject* title = UiObject(i_scene, "Title", root, &rect);
        rect->Place({0.5f, 0.36f}, {}, {1000, 240});
        auto* label = title->AddComponent<Label>();
        label->text = "REELVAULT";
        label->font = Assets::kDefaultBoldFont;
        label->fontSize = 150;
        label->color = Color::FromBytes(255, 210, 70);
        label->overflow = Label::Overflow::Shrink;
    }

    GameObject* track = UiObject(i_scene, "ProgressTrack", root, &rect);
    rect->Place({0.5f, 0.74f}, {}, {760, 56});
    track->AddComponent<Image>()->color = Color::FromBytes(255, 255, 255, 40);

    GameObject* fillObject = UiObject(i_scene, "ProgressFill", track, &rect);
    // Six pixels in from each edge of the 760 by 56 track leaves 748 by 44, so the track shows as
    // a rim.
    rect->Stretch(6, 6, 6, 6);
    auto* fill = fillObject->AddComponent<Image>();
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = 0;
    fill->color = Color::FromBytes(255, 214, 80);
    fill->gradientBottom = Color::FromBytes(236, 140, 30);

    GameObject* captionObject = UiObject(i_scene, "ProgressCaption", root, &rect);
    rect->Place({0.5f, 0.74f}, {0, 80}, {760, 70});
    auto* caption = captionObject->AddComponent<Label>();
    caption->fontSize = 44;
    caption->color = Color::FromBytes(235, 225, 255);

    auto* bar = root->AddComponent<LoadingBar>();
    bar->fill = fill;
    bar->caption = caption;

    GameObject* problemObject = UiObject(i_scene, "BootProblem", root, &rect);
    rect->Place({0.5f, 0.86f}, {}, {960, 170});
    auto* problem = problemObject->AddComponent<Label>();
    problem->fontSize = 46;
    problem->color = Color::FromBytes(255, 230, 160);
    problem->overflow = Label::Overflow::Shrink;
    root->AddComponent<BootProblemNotice>()->label = problem;
}

} // namespace

// Scene 0: the process-wide singletons, the boot component and the loading view.
void BuildBootScene(Engine::Scene& i_scene)
{
    i_scene.CreateObject("CsvLoadingManager")->AddComponent<CsvLoadingManager>();
    i_scene.CreateObject("LocalizationManager")->AddComponent<LocalizationManager>();
    DataMaster* dataMaster = i_scene.CreateObject("DataMaster")->AddComponent<DataMaster>();
    dataMaster->mainMenuSceneToLoad = static_cast<int>(SceneIndex::MainMenu);
    i_scene.CreateObject("SoundManager")->AddComponent<SoundManager>()->soundsData =
        SoundsData::InterfaceSounds();
    // Automatic spins run for minutes without a touch: the screen stays on.
    i_scene.CreateObject("SettingManagers")->AddComponent<SettingManagers>()->turnOffSleep = true;
    BuildAnimationCurves(i_scene);
    RegisterAdPopupLayouts();
    RegisterPayoutPopupLayouts();
    BuildPopupFactory(i_scene);
    // True only when the settings name a service; a run without one is not made to wait for
    // answers that cannot come.
    dataMaster->waitForOnlineServices = AddBootServices(i_scene);
    BuildLoadingView(i_scene);
}

void RegisterGameScenes(Engine::Runtime& i_runtime)
{
    // The machine switch passes these same SceneIndex numbers to SceneManager::LoadScene, so both
    // sides must keep to the enum.
    i_runtime.RegisterScene(static_cast<int>(SceneIndex::Preloader), "Preloader", BuildBootScene);
    i_runtime.RegisterScene(static_cast<int>(SceneIndex::MainMenu), "MainMenu", BuildMainScene);
    i_runtime.RegisterScene(static_cast<int>(SceneIndex::Gameplay), "Gameplay", BuildGameplayScene);
}
