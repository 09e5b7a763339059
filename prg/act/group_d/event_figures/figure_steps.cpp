#include "act/group_d/event_figures/figure_steps.h"

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "character/collision/move_state.h"

namespace CharacterAct::EventFigures {
namespace {

// In place: mode 14 moves the character by its speed alone, without gravity.
constexpr int32_t kFigureStillMode = 14;

}  // namespace

void ClearFigureCounters(Act::Blackboard& blackboard)
{
    blackboard.GetInt(ActKey::CounterA) = 0;
    blackboard.GetInt(ActKey::CounterD) = 0;
    blackboard.GetInt(ActKey::CounterB) = 0;
}

void HoldStill(const GroupD::MoveFrame& f)
{
    f.context.moveState->SetMode(kFigureStillMode);
    GroupD::SetFollow(f, GroupD::kFollowNone);
    GroupD::ResetSpeeds(f);
}

}  // namespace CharacterAct::EventFigures
