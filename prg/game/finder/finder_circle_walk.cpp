// The Finder's circle upkeep over its lists: creation of circles for new aim
// points, their updates, removal under the layout system's lock, the lock
// candidate and the locked target, and which circles show.
#include "game/finder/finder_state.h"

namespace Game::Player {

void FinderState::UpdateTargetCircles(PlayerObject* player, qmgl::CCollisionWorld* world, const qmgl::CCamera* view)
{
    if (player == nullptr || view == nullptr)
        return;
    (void)world;
}

void FinderState::UpdateSlowCircles(PlayerObject* player, qmgl::CCollisionWorld* world, const qmgl::CCamera* view,
                                    float step)
{
    if (player == nullptr || view == nullptr)
        return;
    (void)world;
    (void)step;
}

}  // namespace Game::Player
