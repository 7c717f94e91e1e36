#pragma once

#include "engine/component.h"
#include "engine/routine.h"
#include "engine/tween/ease.h"
#include "slot/math/reel_data.h"

#include <functional>
#include <vector>

namespace Vantor {

// The rotation settings a controller hands every reel for one spin.
struct ReelRotation
{
    Engine::Ease mainRotType = Engine::Ease::InOutSine;
    Engine::Ease inRotType = Engine::Ease::OutSine;
    Engine::Ease outRotType = Engine::Ease::OutBack;
    float mainRotTime = 4.0f;
    float mainRotateTimeRandomize = 0.1f; // fraction, clamped to 0..0.2
    float inRotTime = 0.3f;
    float outRotTime = 0.3f;
    float inRotAngle = 7.0f;  // degrees
    float outRotAngle = 7.0f; // degrees
};

// One reel: a cylinder of tileCount tiles showing a continuous section of its strip. The window rows, from
// the top, show strip entries CurrOrderPosition, + 1, + 2 ... once the reel stands, exactly the window
// MachineMath evaluates for that stop. While it turns, the symbols travel downwards.
class SlotGroupBehavior : public Engine::Component
{
public:
    // Scene-set.
    int slotID = 0;
    float addRotateTime = 0;
    float spinStartDelay = 0;
    int spinStartRandomize = 0; // percent, clamped 0..20
    int spinSpeedMultiplier = 1;
    bool randomStartPosition = false;
    bool simulate = false;
    int simPos = 0;

    // Builds the ring over i_strip (CreateSlotCylinder).
    void CreateSlotCylinder(ReelData i_strip, int i_windowRows, int i_tileCount);
    // Turns to i_nextOrderPosition with a back swing, the main turn and a settle; i_rotCallBack once stopped.
    void NextRotateCylinderEase(const ReelRotation& i_rotation, int i_nextOrderPosition,
                                std::function<void()> i_rotCallBack);
    void CancelRotation();
    // Sets the target only when none is set.
    void SetNextOrder(int i_r);
    // The window rows that show i_symbID, top first.
    bool HasSymbolInAnyRayCaster(int i_symbID, std::vector<int>& o_rows) const;
    // The symbol id in window row i_row as the reel stands now (the tile nearest the probe while it turns).
    int SymbolInRow(int i_row) const;
    // The strip entry at a position, wrapping both ways.
    int SymbolAt(int i_position) const;
    int GetNextSymb();
    // Writes i_symbID over the strip entry at i_position (wrapping) until ReleasePlacedSymbols: at once
    // where the reel does not show that entry, else once a turn has taken it out of sight (so no tile
    // changes under the player's eyes), and by the time the reel next stands in any case.
    void PlaceSymbol(int i_position, int i_symbID);
    // The placed entries go back to their own symbols, in the same way.
    void ReleasePlacedSymbols();
    // The stop a turn asked for i_drawn ends at (simPos while simulating), within the strip.
    int TargetFor(int i_drawn) const;

    const ReelData& strip() const { return reelStrip; }
    int windowSize() const { return rows; }
    int tileCount() const { return tiles; }
    float anglePerTileDeg() const { return anglePerTile; }
    // The strip position in the top window row, fractional while turning.
    double shownPosition() const { return position; }
    // Strip entries per second the tape moves.
    float speed() const { return tapeSpeed; }
    bool isRotating() const { return rotating; }

    int NextOrderPosition = -1;
    int CurrOrderPosition = 0;
    int topSector = 0;
    int next = 0;
    float gapY = 0.35f;
    float tileSizeY = 3.13f;

protected:
    void Update() override;
    void OnDisable() override { CancelRotation(); }

private:
    Engine::Routine RotateRoutine(ReelRotation i_rotation, int i_target, float i_delay, float i_mainTime,
                                  std::function<void()> i_rotCallBack);
    // Moves the tape to start - i_travelDeg / anglePerTile: positive travel turns the reel forward.
    void SetTravel(double i_start, float i_travelDeg);

    // Writes the placed entries still to write and gives back the released ones: all of them, or those the
    // reel does not show.
    void SettlePlaced(bool i_all);
    bool Shows(int i_position) const;

    struct Placed
    {
        int position;
        int own;    // the strip's symbol there
        int symbol; // the one placed over it
        bool released;
    };
    std::vector<Placed> placed;
    ReelData reelStrip;
    int rows = 3;
    int tiles = 30;
    float anglePerTile = 12.0f;
    double position = 0;
    double lastPosition = 0;
    float tapeSpeed = 0;
    bool rotating = false;
    Engine::RoutineHandle tS;
};

} // namespace Vantor
