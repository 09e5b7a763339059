#include "game/finder/target_circle/finder_circle_upkeep.h"

#include <cmath>

#include "game/finder/finder_frame_area.h"

namespace Game::Player {

bool IsShownByDisplayMode(int32_t mode, int32_t lockLevel)
{
    switch (mode) {
    case 0:
        return true;
    case 1:
        return lockLevel == 4 || lockLevel == 5;
    case 2:
        return lockLevel == 5;
    default:
        return false;
    }
}

float CandidateMeasure(float screenX, float screenY, float screenRadius)
{
    const float dx = screenX - static_cast<float>(kScreenCentreX);
    const float dy = screenY - static_cast<float>(kScreenCentreY);
    const float distance = std::sqrt(dx * dx + dy * dy);
    return distance <= screenRadius ? -screenRadius : distance;
}

int32_t ChooseCandidate(const CandidateCircle* circles, int32_t count, float aimRadius)
{
    int32_t best = -1;
    float bestMeasure = 0.0f;
    for (int32_t i = 0; circles != nullptr && i < count; ++i) {
        const CandidateCircle& c = circles[i];
        if (!c.selectable || !c.inFrame)
            continue;
        const float measure = CandidateMeasure(c.screenX, c.screenY, c.screenRadius);
        if (best < 0 || measure < bestMeasure) {
            best = i;
            bestMeasure = measure;
        }
    }
    return best >= 0 && bestMeasure <= aimRadius ? best : -1;
}

int32_t LockTransitionSound(int32_t before, int32_t after)
{
    if (before == 0 && after > 0)
        return kLockGainedSound;
    if (before > 0 && after == 0)
        return kLockLostSound;
    return 0;
}

}  // namespace Game::Player
