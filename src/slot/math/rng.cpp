/*
 * Draws one uniform stop per reel, either from the shared platform generator or from the object's
 * own Mersenne Twister.
 */
#include "slot/math/rng.h"

namespace Vantor {

RNG::RNG(RNGType i_rngType, std::vector<ReelData> i_reelsData, Engine::Xoshiro256& io_platform)
    : type(i_rngType), reels(std::move(i_reelsData)), randSymb(reels.size(), 0), platform(&io_platform)
{
}

uint64_t RNG::Below(uint64_t i_bound)
{
    if (type == RNGType::Platform) return platform->Below(i_bound);
    // i_bound - 1 would wrap to the largest uint64_t here, so a bound of 0 yields 0.
    if (i_bound == 0) return 0;
    return std::uniform_int_distribution<uint64_t>(0, i_bound - 1)(randomMT);
}

void RNG::Update()
{
    for (std::size_t reel = 0; reel < reels.size(); ++reel) {
        rand = static_cast<int>(Below(static_cast<uint64_t>(reels[reel].Length())));
        randSymb[reel] = rand;
    }
}

} // namespace Vantor
