// YUUKON_K's own combat-tree nodes (yuukon_k_tree_nodes.h).
#include "act/group_f/yuukon_k/yuukon_k_tree_nodes.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/group_f_numbers.h"
#include "act/group_f/shared/node_steps.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::YUUKON_K_ComBehavior {
namespace {

namespace K = KeysF;
namespace A = GroupF::YuukonKAct;
namespace M = GroupF::YuukonKMode;
using GhostTree::Draw;
using GhostTree::DrawSpan;

// The target's side: less than this off the facing is ahead, more behind.
constexpr float kSideAngle = 90.0f;
// The range bands by TargetDistance: short below 300, long from 1000.
constexpr float kShortRangeY = 300.0f;
constexpr float kLongRangeY = 1000.0f;
// The follow-up warp after an attack: the target within this horizontally.
constexpr float kAttackFollowRange = 300.0f;
// The attacks and grapples reach a target nearer than this.
constexpr float kAttackReach = 350.0f;
// A downed target is warped to beyond this and grappled nearer.
constexpr float kDownReach = 250.0f;
// The height difference beyond which the ghost warps anew.
constexpr float kResetHeight = 250.0f;
// Range decisions counted before the side change and the back attacks.
constexpr int32_t kDecisionsBeforeChange = 5;
// The weights of the range composites' children.
constexpr int32_t kApproachWeight = 50;
constexpr int32_t kMiddleStandWeight = 5;
constexpr int32_t kBackOffWeight = 50;
constexpr int32_t kShortWeight = 10;
// Upper bounds of the attacks' and grapples' acts: their motions end them.
constexpr float kAttackTimer = 10.0f;
constexpr float kTurnAttackTimer = 20.0f;
// The side change's walk: 6 to 7 s.
constexpr DrawSpan kChangeWalk{1.0f, 6.0f};
// The reset warp: 0.6 s, 300 to 400 away at any angle around the target.
constexpr float kResetWarpTimer = 0.6f;
constexpr DrawSpan kResetWarpDistance{100.0f, 300.0f};
constexpr DrawSpan kResetWarpAngle{360.0f, -180.0f};
// The warp to a downed target: 0.5 to 1 s, 100 to 120 away within 30
// degrees of its front.
constexpr DrawSpan kDownWarpTimer{0.5f, 0.5f};
constexpr DrawSpan kDownWarpDistance{20.0f, 100.0f};
constexpr DrawSpan kDownWarpAngle{60.0f, -30.0f};

float DistanceY(const Act::Blackboard& bb) { return bb.FindFloat(K::TargetDistance); }
float AngleY(const Act::Blackboard& bb) { return bb.FindFloat(K::TargetAngle); }
bool NobodyEngaging(const Act::Blackboard& bb) { return bb.FindUInt(K::EngagingCount) == 0; }
// Nobody else engages the target and it is within the attacks' reach.
bool InReach(const Act::Blackboard& bb) { return DistanceY(bb) < kAttackReach && NobodyEngaging(bb); }
bool DecisionsCounted(const Act::Blackboard& bb)
{
    return bb.FindInt(K::SecondaryPressure) >= kDecisionsBeforeChange;
}
bool DownedAndFree(const Act::Blackboard& bb) { return NobodyEngaging(bb) && bb.FindBool(K::TargetDown); }
bool InMiddleRange(const Act::Blackboard& bb)
{
    const float d = DistanceY(bb);
    return d >= kShortRangeY && d < kLongRangeY;
}

int32_t ChooseY(Act::Blackboard& bb, int32_t act, float timer)
{
    GroupF::SetAct(bb, act, timer);
    return Act::kBehaviorSuccess;
}
// An attack or grapple: its act, and AttackPressure back to 0.
int32_t ChooseStrike(Act::Blackboard& bb, int32_t act, float timer)
{
    bb.GetInt(K::AttackPressure) = 0;
    return ChooseY(bb, act, timer);
}
// A back attack also clears the range-decision count.
int32_t ChooseBackStrike(Act::Blackboard& bb, int32_t act, float timer)
{
    bb.GetInt(K::SecondaryPressure) = 0;
    return ChooseStrike(bb, act, timer);
}
// The side change's walk; the movement turns the ghost about on entry.
int32_t ChooseChange(Act::Blackboard& bb, int32_t act)
{
    GroupF::SetAct(bb, act, Draw(kChangeWalk));
    bb.GetInt(K::SecondaryPressure) = 0;
    return Act::kBehaviorSuccess;
}
// A middle- or short-range decision is counted in both pressures.
void CountDecision(Act::Blackboard& bb)
{
    // Saturating: a ghost held in one band counts without end.
    int32_t& attack = bb.GetInt(K::AttackPressure);
    attack = Math::AddClamped(attack, 1);
    int32_t& secondary = bb.GetInt(K::SecondaryPressure);
    secondary = Math::AddClamped(secondary, 1);
}

}  // namespace

bool CHANGE_FRONT_MODE::Check(Act::Blackboard& blackboard)
{
    return GroupF::ModeOf(blackboard) == M::BACK && AngleY(blackboard) < kSideAngle;
}
int32_t CHANGE_FRONT_MODE::Run(Act::Blackboard& blackboard) { return ChooseChange(blackboard, A::MOVE_TO_TARGET); }

bool CHANGE_BACK_MODE::Check(Act::Blackboard& blackboard)
{
    return GroupF::ModeOf(blackboard) == M::FRONT && AngleY(blackboard) > kSideAngle;
}
int32_t CHANGE_BACK_MODE::Run(Act::Blackboard& blackboard) { return ChooseChange(blackboard, A::MOVE_BACK); }

int32_t RESET_WARP_RANDOM::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, A::WARP_RANDOM, kResetWarpTimer);
    blackboard.GetFloat(K::ActDistance) = Draw(kResetWarpDistance);
    blackboard.GetFloat(K::ActAngle) = Draw(kResetWarpAngle);
    return Act::kBehaviorSuccess;
}

bool DOWN_MOVE_WARP::Check(Act::Blackboard& blackboard)
{
    return DistanceY(blackboard) > kDownReach && DownedAndFree(blackboard);
}
int32_t DOWN_MOVE_WARP::Run(Act::Blackboard& blackboard)
{
    GroupF::SetAct(blackboard, A::WARP_RANDOM, Draw(kDownWarpTimer));
    blackboard.GetFloat(K::ActDistance) = Draw(kDownWarpDistance);
    blackboard.GetFloat(K::ActAngle) = Draw(kDownWarpAngle);
    GroupF::SetMode(blackboard, M::FRONT);
    return Act::kBehaviorSuccess;
}

bool FRONT_DOWN_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return DistanceY(blackboard) < kDownReach && DownedAndFree(blackboard);
}
int32_t FRONT_DOWN_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    GroupF::SetMode(blackboard, M::FRONT);
    return ChooseStrike(blackboard, A::FRONT_DOWN_GRAPPLE, kAttackTimer);
}

bool FRONT_ATTACK::Check(Act::Blackboard& blackboard) { return InReach(blackboard); }
int32_t FRONT_ATTACK::Run(Act::Blackboard& blackboard)
{
    return ChooseStrike(blackboard, A::FRONT_ATTACK, kAttackTimer);
}

bool FRONT_TURN_ATTACK::Check(Act::Blackboard& blackboard)
{
    return AngleY(blackboard) > kSideAngle && InReach(blackboard);
}
int32_t FRONT_TURN_ATTACK::Run(Act::Blackboard& blackboard)
{
    return ChooseStrike(blackboard, A::FRONT_TURN_ATTACK, kTurnAttackTimer);
}

bool FRONT_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(K::AttackPressure) >= 1 && InReach(blackboard);
}
int32_t FRONT_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return ChooseStrike(blackboard, A::FRONT_GRAPPLE, kAttackTimer);
}

bool BACK_ATTACK::Check(Act::Blackboard& blackboard) { return DecisionsCounted(blackboard) && InReach(blackboard); }
int32_t BACK_ATTACK::Run(Act::Blackboard& blackboard)
{
    return ChooseBackStrike(blackboard, A::BACK_ATTACK, kAttackTimer);
}

bool BACK_TURN_ATTACK::Check(Act::Blackboard& blackboard)
{
    return DecisionsCounted(blackboard) && AngleY(blackboard) < kSideAngle && InReach(blackboard);
}
int32_t BACK_TURN_ATTACK::Run(Act::Blackboard& blackboard)
{
    return ChooseBackStrike(blackboard, A::BACK_TURN_ATTACK, kTurnAttackTimer);
}

bool BACK_GRAPPLE::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindInt(K::AttackPressure) >= 1 && InReach(blackboard);
}
int32_t BACK_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    return ChooseStrike(blackboard, A::BACK_GRAPPLE, kAttackTimer);
}

bool ATTACK_TRANSITION::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(K::TargetHorizontalDistance) < kAttackFollowRange &&
           GroupF::ActIsOneOf(blackboard, {A::FRONT_ATTACK, A::FRONT_TURN_ATTACK, A::FRONT_GRAPPLE,
                                           A::FRONT_DOWN_GRAPPLE, A::BACK_ATTACK, A::BACK_TURN_ATTACK,
                                           A::BACK_GRAPPLE});
}
bool CHANGE_MODE_ACTION::Check(Act::Blackboard& blackboard) { return DecisionsCounted(blackboard); }
bool FRONT_COMBAT_MODE::Check(Act::Blackboard& blackboard) { return GroupF::ModeOf(blackboard) == M::FRONT; }
bool BACK_COMBAT_MODE::Check(Act::Blackboard& blackboard) { return GroupF::ModeOf(blackboard) == M::BACK; }
bool RESET_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    const float height = blackboard.FindFloat(K::TargetHeightOffset);
    return height > kResetHeight || height < -kResetHeight;
}
bool FRONT_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return DistanceY(blackboard) >= kLongRangeY; }
bool BACK_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return DistanceY(blackboard) >= kLongRangeY; }

bool FRONT_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return InMiddleRange(blackboard); }
int32_t FRONT_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    CountDecision(blackboard);
    Weigh({kApproachWeight, kMiddleStandWeight});
    return RandomBehaviorSelector::Run(blackboard);
}

bool BACK_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return InMiddleRange(blackboard); }
int32_t BACK_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    CountDecision(blackboard);
    Weigh({kBackOffWeight});
    return RandomBehaviorSelector::Run(blackboard);
}

bool FRONT_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return DistanceY(blackboard) < kShortRangeY; }
int32_t FRONT_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    CountDecision(blackboard);
    const float angle = AngleY(blackboard);
    // The plain attack only toward a target ahead, the turn attack only behind.
    Weigh({angle > kSideAngle ? 0 : kShortWeight, angle < kSideAngle ? 0 : kShortWeight, kShortWeight});
    return RandomBehaviorSelector::Run(blackboard);
}

bool BACK_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return DistanceY(blackboard) < kShortRangeY; }
int32_t BACK_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    CountDecision(blackboard);
    const float angle = AngleY(blackboard);
    // Seen from the back, the plain attack meets a target behind the
    // facing, the turn attack one ahead.
    Weigh({angle < kSideAngle ? 0 : kShortWeight, angle > kSideAngle ? 0 : kShortWeight, kShortWeight});
    return RandomBehaviorSelector::Run(blackboard);
}

}  // namespace CharacterAct::YUUKON_K_ComBehavior
