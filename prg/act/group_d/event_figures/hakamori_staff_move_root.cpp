#include "act/group_d/event_figures/hakamori_staff_move_root.h"

#include "character/act/blackboard.h"
#include "act/group_d/event_figures/figure_steps.h"
#include "act/group_d/event_figures/hakamori_staff_behavior.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_move_frame.h"
#include "character/character_manager.h"

namespace CharacterAct::HAKAMORI_STAFF_MoveBehavior {
namespace {

using namespace GroupD;
namespace HakamoriStaffAct = HAKAMORI_STAFF_ComBehavior::HakamoriStaffAct;
namespace HakamoriStaffMode = HAKAMORI_STAFF_ComBehavior::HakamoriStaffMode;

// The death motion and its fade (seconds).
constexpr int32_t kStaffDeathMotion = 1;
constexpr float kStaffDeathFade = 1.4f;
// A standing staff sets this flag.
constexpr uint32_t kStaffFlagStanding = 0x200000;
// Updates of standing before the revive mode (a minute).
constexpr uint32_t kStaffStandUpdates = 3600;

void RunStand(const MoveFrame& f)
{
    Act::Blackboard& bb = *f.blackboard;
    if (f.started) {
        EventFigures::HoldStill(f);
        Play(f, kStandMotion);
        f.Self().flags |= kStaffFlagStanding;
        bb.GetUInt(ActKey::UpdateCounter) = 0;
    }
    if (bb.GetUInt(ActKey::UpdateCounter) >= kStaffStandUpdates)
        bb.GetInt(ActKey::Mode) = HakamoriStaffMode::REVIVE;
}

void RunDeath(const MoveFrame& f)
{
    Character::CharacterObject& self = f.Self();
    if (f.started) {
        EventFigures::HoldStill(f);
        Play(f, kStaffDeathMotion);
        FadeOut(f, kStaffDeathFade);
        if (f.blackboard->FindInt(ActKey::Mode) == HakamoriStaffMode::REVIVE)
            self.transparency = 0.0f;
    }
    if (self.fade0.fadeOutRemaining > 0.0f)
        return;
    self.flags |= Character::kCharacterFlagVanished;
    EndAct(f);
}

}  // namespace

int32_t Root::Run(Act::Blackboard& blackboard)
{
    MoveFrame f;
    if (!BeginMoveFrame(&f, blackboard))
        return Act::kBehaviorSuccess;
    TakeShotHit(f, kNoHitSound);
    if (f.act == HakamoriStaffAct::STAND)
        RunStand(f);
    else if (f.act == HakamoriStaffAct::DEAD)
        RunDeath(f);
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::HAKAMORI_STAFF_MoveBehavior
