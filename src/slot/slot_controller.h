#pragma once

#include "core/idle_manager.h"
#include "engine/component.h"
#include "engine/routine.h"
#include "engine/ui/ui_event.h"
#include "slot/controls/slot_controls.h"
#include "slot/math/machine_math.h"
#include "slot/math/rng.h"
#include "slot/math/spin_record.h"
#include "slot/reels/slot_group_behavior.h"
#include "slot/reels/slot_symbol.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace Vantor {

class ReelCylinderView;
class WinController;

// How the spin cycle lights a win's lines: all at once (automatic mode), one line after the other, or not.
enum class WinLineFlashing
{
    All = 0,
    Sequenced = 1,
    None = 2,
};

// One machine on the screen: builds its math and reels from the sheets, draws the stops every frame and
// runs the spin cycle. What a spin pays comes from MachineMath::Spin on the stops the reels stand at.
class SlotController : public Engine::Component, public IdleAnimationTarget
{
public:
    // Scene-set.
    const MachineDefinition* machine = &MachineDefinition::Machine1();
    std::vector<SlotGroupBehavior*> slotGroupsBeh; // one per reel, in reel order
    ReelCylinderView* view = nullptr;
    WinController* winController = nullptr; // none: wins are paid but not shown
    ReelRotation rotation;
    int slotTilesCount = 30;
    int interstitialEveryXSpins = 7;
    // The most piggy points the General sheet's "PointForJustSpinning" may give a losing spin.
    static constexpr int maxPointsForJustSpinning = 1'000'000;
    std::optional<uint64_t> shuffleSeed; // none: a fresh shuffle at every start
    FtueThresholds ftue;
    bool useLineBetProgressMultiplier = true;
    float loseSpinLevelProgress = 0.5f;
    float winSpinLevelProgress = 2;
    WinLineFlashing winLineFlashing = WinLineFlashing::Sequenced;
    // Walk the window cells at each spin: what places the wild boost's wilds (both machine scenes walk).
    bool debugPredictSymbols = true;
    bool winSymbolParticles = true;
    // Win effects every symbol may play, the ones of single symbols (by id, looked at first), the
    // sparkles of winning symbols and where a jumping symbol goes (world units).
    std::vector<WinSymbolBehaviorTemplate> winSymbolBehaviors;
    std::map<int, std::vector<WinSymbolBehaviorTemplate>> iconWinBehaviors;
    std::optional<ParticlesTemplate> particlesStars;
    Engine::Vec3 topJumpTarget{0, 4, 0};
    Engine::Vec3 bottomJumpTarget{0, -12, 0};

    static SlotController* CurrentSlot() { return current.get(); }

    // The bet, lines, free spins and automatic mode of this machine; the coins are SlotPlayer's.
    SlotControls controls;

    // Raised after a spin that paid coins (dollars), or with the piggy points of a spin that lost.
    static inline Engine::UiEvent<int> OnGlobalCoinsAwarded;
    // What a spin's coin win is multiplied by (a running boost may double it); unset: 1.
    static inline std::function<int()> coinWinFactor;
    // Whether the extra-wilds boost runs: each spin that starts meanwhile stops with the machine's boost
    // wilds in their cells (MachineDefinition::boostWilds), for that spin only. Unset: never.
    static inline std::function<bool()> wildBoostRunning;
    static inline Engine::UiEvent<int> OnPiggyPointsForJustSpinningAwarded;
    static inline Engine::UiEvent<float> OnGlobalDollarsAwarded;

    Engine::UiEvent<> SpinPressEvent;
    Engine::UiEvent<> StartSpinEvent;
    Engine::UiEvent<> EndSpinEvent;
    Engine::UiEvent<> BeginWinCalcEvent;
    Engine::UiEvent<> EndWinCalcEvent;
    Engine::UiEvent<> StartFreeGamesEvent;
    Engine::UiEvent<> EndFreeGamesEvent;
    // Every interstitialEveryXSpins-th paid spin of a main machine; answers whether an ad is showing (the
    // ads come later: without a listener play goes on at once).
    std::function<bool()> requestInterstitial;

    void SpinPress();
    // An interstitial closed: automatic mode resumes if the ad interrupted it.
    void VideoFinished() { controls.TrySetAutoSpin(); }
    void RunSlots();
    // Ends the show of the last win: its effects, lines and amounts go (another machine on the screen spins).
    void ClearWinShow();
    // The purse could not pay the bet: a lower bet it pays is set (and said), else coins for a video.
    void OfferForShortPurse();
    // Coins for a video were offered for a bet the purse still cannot pay: SPIN stays dim until it can.
    bool WaitsForCoins() const;
    void RotateSlots(std::function<void()> i_rotCallBack);
    void UpdateRNGData();
    void SetInputActivity(bool i_activity);
    void PlayVisibleSymbolsAnimationOnce() override;

    bool ready() const { return math.has_value() && rng.has_value(); }
    bool slotsRunned() const { return running; }
    bool inputActive() const { return inputActivity; }
    // SPIN takes a tap: idle, or stopping automatic mode.
    bool startButtonActive() const { return startActivity; }
    // The last interstitialEveryXSpins-th paid spin's ad has not been asked for yet.
    bool interstitialPending() const { return interstitialOwed; }
    bool isFreeSpin() const { return freeSpin; }
    int spinCounts() const { return paidSpins; }
    const MachineMath* machineMath() const { return math ? &*math : nullptr; }
    SheetSet sheetSet() const { return usedSheets; }
    const RNG* randomStops() const { return rng ? &*rng : nullptr; }
    // The last finished spin: the stops it stood at, what they evaluated to and the coins paid.
    const std::vector<int>& lastStops() const { return spinStops; }
    // The symbols the extra-wilds boost placed on the last spin's window (none without the boost).
    const std::vector<PlacedSymbol>& lastPlacedWilds() const { return placedWilds; }
    const SpinResult& lastResult() const { return result; }
    int64_t lastCoinsPaid() const { return coinsPaid; }
    const SpinHistory& history() const { return spinHistory; }
    int piggyPointsForJustSpinning() const { return piggyPoints; }
    // The coins paid by the free spins of the running (or last) series.
    int64_t freeSeriesCoins() const { return seriesCoins; }

protected:
    void Awake() override;
    void Start() override;
    void Update() override;

private:
    Engine::Routine RunSlotsAsync();
    bool Build();
    void PayWin(int64_t i_bet);
    // Asks for the owed interstitial; true when it shows (automatic mode then pauses until it closes).
    bool RequestOwedInterstitial();
    // Writes the running wild boost's wilds into the cells the reels will stop them in (placedWilds).
    void PlaceBoostWilds(std::span<const int> i_stops);
    // A spin started after spin i_spin (the player spun during its popups or its win show).
    bool LaterSpinStarted(int i_spin) const { return spinsStarted != i_spin; }

    bool PursePaysBet() const;

    std::optional<MachineMath> math;
    std::optional<RNG> rng;
    bool coinsOffered = false;
    SheetSet usedSheets = SheetSet::Regular;
    std::vector<int> spinStops;
    std::vector<PlacedSymbol> placedWilds;
    SpinResult result;
    SpinHistory spinHistory;
    int64_t coinsPaid = 0;
    int64_t seriesCoins = 0;
    int spinCoinFactor = 1; // read once per spin, when it is evaluated
    int piggyPoints = 0;
    int paidSpins = 0;
    int reelsRotating = 0;
    int spinsStarted = 0;
    bool symbolShowEnded = false;
    bool rotationComplete = false;
    bool running = false;
    bool freeSpin = false;
    bool playFreeSpins = false;
    bool inputActivity = true;
    bool startActivity = true;
    bool interstitialOwed = false;

    static inline Engine::Handle<SlotController> current;
};

} // namespace Vantor
