#pragma once

#include "engine/random.h"
#include "slot/math/reel_data.h"

#include <cstdint>
#include <random>
#include <vector>

namespace Vantor {

enum class RNGType : int
{
    Platform = 0,        // the process-wide generator: what play uses
    MersenneTwister = 1, // MT19937 with its classic default seed; kept selectable, never chosen by the game
};

// The random-stop generator of one machine: one stop per reel, uniform over the reel's strip and drawn
// without modulo bias. Nothing else draws stops, so what players are paid on is exactly this draw.
class RNG
{
public:
    static constexpr uint32_t RandomMTDefaultSeed = 4357;

    RNG(RNGType i_rngType, std::vector<ReelData> i_reelsData, Engine::Xoshiro256& io_platform);

    // Draws fresh stops into randSymb (the controller calls it every frame; a spin takes what is there).
    void Update();
    const std::vector<int>& GetRandSymbols() const { return randSymb; }
    const std::vector<ReelData>& reelsData() const { return reels; }
    RNGType rngType() const { return type; }

    int rand = 0; // the last value drawn

private:
    uint64_t Below(uint64_t i_bound);

    RNGType type;
    std::vector<ReelData> reels;
    std::vector<int> randSymb;
    Engine::Xoshiro256* platform;
    std::mt19937 randomMT{RandomMTDefaultSeed};
};

} // namespace Vantor
