/*
 * Turns one reel along its strip and reports which symbols the window rows show. The shared state
 * is position, the strip coordinate of the top row: a turn lowers it frame by frame from the
 * current stop to the target, and symbol reads round and wrap it. NextRotateCylinderEase settles
 * target and timing, then RotateRoutine moves the tape while Update measures speed and writes
 * placed symbols that are out of sight. Ending or cancelling a turn puts position on a whole stop
 * and writes the remaining placed symbols.
 */
#include "slot/reels/slot_group_behavior.h"

#include "engine/debug.h"
#include "engine/game_object.h"
#include "engine/random.h"
#include "engine/time.h"

#include <algorithm>
#include <cmath>

namespace Vantor {

void SlotGroupBehavior::CreateSlotCylinder(ReelData i_strip, int i_windowRows, int i_tileCount)
{
    // Must precede the strip swap: cancelling a turn writes placed entries by index, and those
    // indexes belong to the old strip.
    CancelRotation();
    placed.clear();
    reelStrip = std::move(i_strip);
    rows = std::max(1, i_windowRows);
    // The ring must hold the window and a tile either side of it, or the tape would show through.
    tiles = std::max(i_tileCount, rows + 2);
    // 30 tiles give 12 degrees each.
    anglePerTile = 360.0f / static_cast<float>(tiles);
    topSector = rows - 1;
    next = 0;
    CurrOrderPosition = 0;
    NextOrderPosition = -1;
    if (randomStartPosition && reelStrip.Length() > 0)
        CurrOrderPosition = Engine::Random::Range(0, reelStrip.Length());
    // Both start equal, so the first Update measures no movement.
    position = lastPosition = CurrOrderPosition;
    tapeSpeed = 0;
}

int SlotGroupBehavior::SymbolAt(int i_position) const
{
    const int length = reelStrip.Length();
    if (length == 0) return -1;
    // The remainder keeps the sign of i_position, hence the added length: on a strip of 20, -1
    // gives -1, then 19, the last entry.
    const int wrapped = ((i_position % length) + length) % length;
    return reelStrip.symbOrder[static_cast<size_t>(wrapped)];
}

void SlotGroupBehavior::PlaceSymbol(int i_position, int i_symbID)
{
    const int length = reelStrip.Length();
    if (length == 0) return;
    const int wrapped = ((i_position % length) + length) % length;
    auto it = std::find_if(placed.begin(), placed.end(),
                           [wrapped](const Placed& i_placed) { return i_placed.position == wrapped; });
    if (it == placed.end()) {
        // The strip's own symbol is saved on the first placement alone; by a second one the strip
        // may already hold the placed symbol, and the original would be lost.
        placed.push_back({wrapped, reelStrip.symbOrder[static_cast<size_t>(wrapped)], i_symbID, false});
        it = placed.end() - 1;
    }
    it->symbol = i_symbID;
    // Placing again revokes a release that has not been carried out yet.
    it->released = false;
    SettlePlaced(false);
}

void SlotGroupBehavior::ReleasePlacedSymbols()
{
    // Marks the entries without touching the strip; the next SettlePlaced that reaches them
    // restores their own symbols.
    for (Placed& entry : placed)
        entry.released = true;
}

bool SlotGroupBehavior::Shows(int i_position) const
{
    const int length = reelStrip.Length();
    // The drawn tape: two entries either side of the window.
    const int first = static_cast<int>(std::floor(position)) - 2;
    // Distance ahead of the first drawn entry, wrapped. With position 5.5 and 3 rows, first is 3
    // and entries 3 to 10 count as shown: the window touches 5 to 8, with two more on each side. A
    // strip of rows + 5 entries or fewer is shown whole, so its placed symbols wait for the end of
    // a turn. The length must not be zero, which holds because PlaceSymbol adds nothing on an
    // empty strip.
    const int offset = (((i_position - first) % length) + length) % length;
    return offset < rows + 5;
}

void SlotGroupBehavior::SettlePlaced(bool i_all)
{
    // The predicate also does the writing. Unreleased entries stay in the list after being
    // written, since they hold the symbol to restore later; writing them again changes nothing.
    std::erase_if(placed, [&](const Placed& i_placed) {
        if (!i_all && Shows(i_placed.position)) return false;
        int& entry = reelStrip.symbOrder[static_cast<size_t>(i_placed.position)];
        entry = i_placed.released ? i_placed.own : i_placed.symbol;
        return i_placed.released;
    });
}

int SlotGroupBehavior::TargetFor(int i_drawn) const
{
    const int length = reelStrip.Length();
    if (length == 0) return 0;
    // simPos replaces the drawn stop before wrapping, so it may lie outside the strip: -3 on 20
    // entries becomes 17.
    const int target = simulate ? simPos : i_drawn;
    return ((target % length) + length) % length;
}

int SlotGroupBehavior::GetNextSymb()
{
    // Reads through a cursor of its own, independent of where the reel stands.
    const int symbol = SymbolAt(next);
    next = reelStrip.Length() > 0 ? (next + 1) % reelStrip.Length() : 0;
    return symbol;
}

int SlotGroupBehavior::SymbolInRow(int i_row) const
{
    // Adding 0.5 and flooring rounds halves upwards on both sides of zero, so the switch between
    // tiles falls at the same point when a turn takes position below zero: -2.5 gives -2, where
    // lround alone would give -3.
    return SymbolAt(static_cast<int>(std::lround(std::floor(position + 0.5))) + i_row);
}

bool SlotGroupBehavior::HasSymbolInAnyRayCaster(int i_symbID, std::vector<int>& o_rows) const
{
    o_rows.clear();
    for (int row = 0; row < rows; ++row)
        if (SymbolInRow(row) == i_symbID) o_rows.push_back(row);
    return !o_rows.empty();
}

void SlotGroupBehavior::SetNextOrder(int i_r)
{
    // -1 stands for no target, so a target already set wins.
    if (NextOrderPosition == -1) NextOrderPosition = i_r;
}

// Does not call the callback of the turn it interrupts. On a standing reel it just clears the
// target and speed.
void SlotGroupBehavior::CancelRotation()
{
    if (tS.IsRunning()) StopCoroutine(tS);
    tS = {};
    if (rotating) {
        // A cancelled reel snaps to the stop it was heading for, so the window and the math still agree.
        if (NextOrderPosition >= 0) CurrOrderPosition = NextOrderPosition;
        position = lastPosition = CurrOrderPosition;
        rotating = false;
        SettlePlaced(true);
    }
    NextOrderPosition = -1;
    tapeSpeed = 0;
}

void SlotGroupBehavior::NextRotateCylinderEase(const ReelRotation& i_rotation, int i_nextOrderPosition,
                                               std::function<void()> i_rotCallBack)
{
    // Comes first because it snaps CurrOrderPosition to the interrupted turn's target, where the
    // new turn starts, and because it clears NextOrderPosition, set below.
    CancelRotation();
    const int length = reelStrip.Length();
    if (length == 0) {
        Engine::Debug::LogWarning("SlotGroupBehavior " + std::to_string(slotID) + ": no strip to turn");
        // The callback still comes, before this method returns, so a caller counting stopped reels
        // is not left waiting.
        if (i_rotCallBack) i_rotCallBack();
        return;
    }
    const int target = TargetFor(i_nextOrderPosition);
    NextOrderPosition = target;

    const float d = std::max(0.0f, spinStartDelay);
    // Percent to fraction: 10 gives 0.1, so a delay of 2 s is drawn between 1.8 and 2.2 s.
    const float c = std::clamp(static_cast<float>(spinStartRandomize) / 100.0f, 0.0f, 0.2f);
    const float delay = d > 0 ? Engine::Random::Range(d * (1 - c), d * (1 + c)) : 0.0f;
    const float cm = std::clamp(i_rotation.mainRotateTimeRandomize, 0.0f, 0.2f);
    // A main time of 4 s with a fraction of 0.1 is drawn from 3.6 to 4.4 s; addRotateTime is added
    // unvaried.
    const float mainTime = addRotateTime + Engine::Random::Range((1 - cm) * i_rotation.mainRotTime,
                                                                 (1 + cm) * i_rotation.mainRotTime);
    ReelRotation rotation = i_rotation;
    rotation.inRotTime = std::clamp(rotation.inRotTime, 0.0f, 1.0f);
    rotation.outRotTime = std::clamp(rotation.outRotTime, 0.0f, 1.0f);
    rotation.inRotAngle = std::clamp(rotation.inRotAngle, 0.0f, 10.0f);
    rotation.outRotAngle = std::clamp(rotation.outRotAngle, 0.0f, 10.0f);
    // Set here rather than in the routine's motion, so the reel already counts as rotating during
    // its start delay.
    rotating = true;
    tS = StartCoroutine(
        RotateRoutine(rotation, target, delay, std::max(0.0f, mainTime), std::move(i_rotCallBack)));
}

void SlotGroupBehavior::SetTravel(double i_start, float i_travelDeg)
{
    // Forward travel lowers the position, which brings earlier entries in at the top: at 12
    // degrees a tile, 60 degrees from 10 leads to 5.
    position = i_start - static_cast<double>(i_travelDeg / anglePerTile);
}

Engine::Routine SlotGroupBehavior::RotateRoutine(ReelRotation i_rotation, int i_target, float i_delay,
                                                 float i_mainTime, std::function<void()> i_rotCallBack)
{
    const int length = reelStrip.Length();
    const double start = CurrOrderPosition;
    // Forward by 1 to a whole strip, plus the extra turns: a reel asked for its own stop turns a full strip.
    int forward = ((CurrOrderPosition - i_target) % length + length) % length;
    if (forward == 0) forward = length;
    // From stop 5 to 18 on 20 entries, forward is 7, as 5 - 7 = -2 wraps to 18. One extra turn
    // makes 27 tiles, or 324 degrees at 12 each.
    const float travelA =
        anglePerTile * static_cast<float>(forward + length * std::max(0, spinSpeedMultiplier));

    if (i_delay > 0) co_await Engine::WaitForSeconds(i_delay);
    // Each phase eases from 0 to 1 over its time; a phase of no time jumps to its end.
    struct Phase
    {
        Engine::Ease ease;
        float time;
        float from;
        float to;
    };
    const float in = i_rotation.inRotAngle;
    const float out = i_rotation.outRotAngle;
    // Each phase starts where the one before ended, so the tape does not jump. With angles of 7
    // and a travel of 324, it goes 0 to -7, on to 331, then back to 324.
    const Phase phases[3] = {
        {i_rotation.inRotType, i_rotation.inRotTime, 0, -in},
        {i_rotation.mainRotType, i_mainTime, -in, travelA + out},
        {i_rotation.outRotType, i_rotation.outRotTime, travelA + out, travelA},
    };
    for (const Phase& phase : phases) {
        float elapsed = 0;
        while (elapsed < phase.time) {
            const float t = std::clamp(elapsed / phase.time, 0.0f, 1.0f);
            SetTravel(start, phase.from + (phase.to - phase.from) * Engine::Evaluate(phase.ease, t));
            co_await Engine::NextFrame();
            elapsed += Engine::Time::deltaTime();
        }
        // The last frame drawn in the loop falls short of the full time, so the exact end is set
        // here.
        SetTravel(start, phase.to);
    }
    // Advances by the tiles turned, wrapped on the ring rather than the strip: 2 plus 27 on 30
    // tiles gives 29.
    topSector = ((topSector + static_cast<int>(std::lround(travelA / anglePerTile))) % tiles + tiles) % tiles;
    CurrOrderPosition = i_target;
    NextOrderPosition = -1;
    // Swaps the unwrapped end of the travel for the same stop within the strip, such as -22 for 18
    // on 20 entries.
    position = CurrOrderPosition;
    rotating = false;
    SettlePlaced(true);
    // Called last, when the stop, the placed symbols and the rotating flag are final, so the
    // callback reads the standing window.
    if (i_rotCallBack) i_rotCallBack();
}

void SlotGroupBehavior::Update()
{
    const float dt = Engine::Time::deltaTime();
    // A frame of no time gives speed 0 instead of dividing by zero.
    tapeSpeed = dt > 0 ? static_cast<float>(std::abs(position - lastPosition) / dt) : 0.0f;
    lastPosition = position;
    if (rotating && !placed.empty()) SettlePlaced(false);
}

} // namespace Vantor
