#pragma once

// Pins the next spin of a machine to stops that give the wanted result: stops are drawn from i_seed until
// the machine's math says the result and its coins are wanted, then the reels are made to stop there.
#include "engine/random.h"
#include "slot/slot_controller.h"

#include <cstdint>
#include <functional>
#include <vector>

inline bool PinStops(Vantor::SlotController* i_slot, uint64_t i_seed,
                     const std::function<bool(const Vantor::SpinResult&, int64_t)>& i_wanted)
{
    const Vantor::MachineMath& math = *i_slot->machineMath();
    Engine::Xoshiro256 pick(i_seed);
    std::vector<int> stops(i_slot->slotGroupsBeh.size());
    Vantor::SpinResult result;
    for (int tries = 0; tries < 400000; ++tries) {
        for (size_t reel = 0; reel < stops.size(); ++reel)
            stops[reel] = static_cast<int>(pick.Below(static_cast<uint64_t>(math.strips()[reel].Length())));
        math.Spin(stops, i_slot->controls.selectedLines, true, result);
        if (!i_wanted(result, math.CoinsPaid(result, i_slot->controls.TotalBet()))) continue;
        for (size_t reel = 0; reel < stops.size(); ++reel) {
            i_slot->slotGroupsBeh[reel]->simulate = true;
            i_slot->slotGroupsBeh[reel]->simPos = stops[reel];
        }
        return true;
    }
    return false;
}
