#include "act/group_d/event_figures/shut_in_box_move_root.h"

#include "act/group_d/event_figures/figure_steps.h"
#include "act/group_d/event_figures/shut_in_box_behavior.h"
#include "act/group_d/group_d_move_frame.h"

namespace CharacterAct::SHUT_IN_BOX_MoveBehavior {
namespace {

using namespace GroupD;
namespace ShutInBoxAct = SHUT_IN_BOX_ComBehavior::ShutInBoxAct;

// The motion of each box act from 1 to 5.
constexpr int32_t kBoxActMotions[] = {1, 4, 2, 5, 3};
// BOX_FADEOUT hides the box over this long (seconds).
constexpr float kBoxFade = 0.4f;
// The sound of a hit that is not a strong one.
constexpr int32_t kBoxSeHit = 80640;

void StartBoxAct(const MoveFrame& f)
{
    EventFigures::HoldStill(f);
    if (f.act >= ShutInBoxAct::BOX_OPEN_LOOP && f.act <= ShutInBoxAct::BOX_OPEN_TO_CLOSE)
        PlayForced(f, kBoxActMotions[f.act - ShutInBoxAct::BOX_OPEN_LOOP]);
    else if (f.act == ShutInBoxAct::BOX_FADEOUT)
        Vanish(f, kBoxFade);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (!BeginMoveFrame(&f, blackboard))
        return Act::kBehaviorSuccess;
    TakeShotHit(f, kBoxSeHit);
    if (f.started)
        StartBoxAct(f);
    if (f.act == ShutInBoxAct::BOX_FADEOUT)
        EndWhenClear(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::SHUT_IN_BOX_MoveBehavior
