#include "game/finder/finder_burst.h"

namespace Game::Player {
namespace {

// Intervals a burst lasts, by variant.
constexpr int32_t kShortBurstIntervals = 3;
constexpr int32_t kLongBurstIntervals = 7;

}  // namespace

void FinderBurst::Start(int32_t variant, int32_t interval)
{
    m_variant = variant == kLongBurst ? kLongBurst : kShortBurst;
    m_interval = interval < 1 ? 1 : interval;
    m_framesLeft = (m_variant == kLongBurst ? kLongBurstIntervals : kShortBurstIntervals) * m_interval;
    m_shotIndex = 1;
}

BurstFire FinderBurst::Step()
{
    if (m_framesLeft <= 0)
        return BurstFire::None;
    --m_framesLeft;
    if (m_framesLeft == 0) {
        ++m_shotIndex;
        return BurstFire::Last;
    }
    if (m_framesLeft % m_interval == 0) {
        ++m_shotIndex;
        return BurstFire::Shot;
    }
    return BurstFire::None;
}

}  // namespace Game::Player
