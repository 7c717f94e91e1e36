#pragma once

// The piggy bank's surroundings on a headless engine: the popup factory with its resident popups, the
// purse and, unless the test brings its own save manager, a fresh profile.

#include "engine/game_object.h"
#include "engine/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/label.h"
#include "persistence/save_manager.h"
#include "persistence/save_object.h"
#include "piggy/piggy_bank_new_controller.h"
#include "piggy/piggy_popups.h"
#include "slot/slot_player.h"
#include "ui/popup_factory.h"
#include "ui/popup_layouts.h"

#include <memory>

namespace Testing {

inline PiggySettings SmallPiggy()
{
    PiggySettings settings;
    settings.maxPoints = 10;
    settings.onboardingValue = 1000;
    settings.voucherTarget = 100000;
    settings.breakNoDollarValue = 500;
    settings.breakDollarValue = 200;
    settings.coinsValuesList = {0, 100, 1000};
    settings.fillValuesList = {2, 5, 10};
    settings.chanceOfGainList = {100};
    settings.extraProfitList = {10};
    return settings;
}

struct PiggyWorld
{
    PopupFactory* factory = nullptr;
    Vantor::SlotPlayer* player = nullptr;
    PiggyBankNewController* piggy = nullptr;

    // Call inside the engine loop's first frames; with i_withProfile a save manager holding a new profile.
    void Build(Engine::Runtime& i_runtime, bool i_withProfile)
    {
        Engine::Scene scene(i_runtime, 0, "Empty");
        i_runtime.BeginConstruction();
        scene.CreateObject("GameScreen")->AddComponent<Engine::Canvas>();
        scene.CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
        BuildAnimationCurves(scene);
        factory = BuildPopupFactory(scene);
        if (i_withProfile) {
            auto* saves = scene.CreateObject("SaveManager")->AddComponent<SaveManager>();
            saves->LoadSaveFromServer(std::make_unique<SaveObject>());
        }
        player = scene.CreateObject("SlotPlayer")->AddComponent<Vantor::SlotPlayer>();
        i_runtime.EndConstruction();
    }

    // The controller on a fresh object, started on the next frame.
    PiggyBankNewController* AddPiggy(PiggySettings i_settings = SmallPiggy())
    {
        piggy = Engine::GameObject::Create("Piggy")->AddComponent<PiggyBankNewController>();
        piggy->settings = i_settings;
        return piggy;
    }

    static PiggyBankSave& Record() { return SaveManager::instance()->saveObject()->PiggyBankSave(); }
    PiggyPopupView* mainView() const { return factory->piggybankMain->GetComponent<PiggyPopupView>(); }
    PiggyPopupView* firstView() const { return factory->piggyBankFirstPopup->GetComponent<PiggyPopupView>(); }
    PiggyBreakMenuView* breakView() const
    {
        return factory->piggyBreakMenu->GetComponent<PiggyBreakMenuView>();
    }
    static bool Shown(const BasePopup* i_popup) { return i_popup->gameObject()->activeInHierarchy(); }
    static bool Shown(const Engine::Button* i_button) { return i_button->gameObject()->activeSelf(); }
};

} // namespace Testing
