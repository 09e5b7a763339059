// HAKAMORI's COMBAT_MODE: the turn, the retreat, the two group calls, the
// three distance bands whose weights grow with the urges, and their leaves.
#include <algorithm>

#include "character/act/blackboard.h"
#include "act/group_e/group_e_family_steps.h"
#include "act/group_e/group_e_keys.h"
#include "act/group_e/hakamori/hakamori_nodes.h"
#include "act/group_e/hakamori/hakamori_tree_steps.h"
#include "item/item_count.h"
#include "qmgl/core/math/saturate_int.h"
#include "qmx/math/random.h"

namespace CharacterAct::HAKAMORI_ComBehavior {
namespace {

using Bb = Act::Blackboard;
using GroupE::RaiseUrge;
using GroupE::RequestAct;
using Math::AddClamped;
namespace Mode = HakamoriMode;

constexpr float kOffToASide = 120.0f;
constexpr float kBackBelow = 150.0f;
constexpr float kCallTime = 50.0f;
constexpr int32_t kDashCallUrge = 50;
constexpr int32_t kFireCallUrge = 10;
constexpr float kKnockTime = 1.8f;
constexpr float kShotTime = 10.0f;
constexpr float kAttackTime = 10.0f;
constexpr float kDownAttackTime = 10.0f;
constexpr float kDownAttackReach = 220.0f;
constexpr float kShootFrom = 300.0f;
constexpr float kAttackBelow = 230.0f;
constexpr float kMiddleDashFrom = 400.0f;
// A shot waits while this many fireballs fly.
constexpr int32_t kFireballKind = 21;
constexpr int32_t kMostFireballs = 4;
constexpr int32_t kShotVariants = 3;

constexpr Span kBackTime{4.0f, 2.0f};
constexpr Span kWalkTime{6.0f, 2.0f};
constexpr Span kWarpTime{0.5f, 0.5f};
constexpr Span kFrontWarpDistance{350.0f, 50.0f};
constexpr Span kFrontWarpAngle{-60.0f, 120.0f};
constexpr Span kBackWarpDistance{400.0f, 200.0f};
constexpr Span kBackWarpAngle{-22.5f, 45.0f};
constexpr Span kSlideTime{3.0f, 0.5f};

// Neither hidden nor down: the far attacks may be weighed.
bool TargetIsOpen(const Bb& bb) { return !bb.FindBool(KeysE::kTargetOccluded) && !bb.FindBool(KeysE::kTargetDown); }
bool CanCall(const Bb& bb, const Act::BlackboardKey<int32_t>& urge, int32_t needed, int32_t callMode)
{
    return SameTypeCount(bb) >= 2 && bb.FindInt(urge) >= needed && ModeOf(bb) == Mode::COMBAT &&
           InMode(bb, callMode) == 0;
}
// The band's urge rises; the wait urge rises more for a lone member.
void RaiseBandUrges(Bb& bb, int32_t approach, int32_t wait, int32_t strike, int32_t aloneWait)
{
    constexpr int32_t kAttackStep = 5;
    RaiseUrge(bb, KeysE::kAttackUrge, kAttackStep);
    RaiseUrge(bb, KeysE::kApproachUrge, approach);
    RaiseUrge(bb, KeysE::kWaitUrge, wait);
    RaiseUrge(bb, KeysE::kStrikeUrge, strike);
    if (SameTypeCount(bb) < 2)
        RaiseUrge(bb, KeysE::kWaitUrge, aloneWait);
}

}  // namespace

bool TURN_ACTION::Check(Bb& bb) { return bb.FindFloat(KeysE::kTargetAngle) > kOffToASide; }

bool MOVE_BACK::Check(Bb& bb) { return bb.FindFloat(KeysE::kTargetDistance) < kBackBelow; }
int32_t MOVE_BACK::Run(Bb& bb)
{
    RequestDrawn(bb, HakamoriAct::MOVE_BACK, kBackTime);
    return Act::kBehaviorSuccess;
}

bool DASH_ATTACK_CALL::Check(Bb& bb) { return CanCall(bb, KeysE::kAttackUrge, kDashCallUrge, Mode::DASH_ATTACK_CALL); }
int32_t DASH_ATTACK_CALL::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::DASH_ATTACK_CALL, kCallTime);
    bb.GetInt(KeysE::kMode) = Mode::DASH_ATTACK_CALL;
    bb.GetInt(KeysE::kAttackUrge) = 0;
    return Act::kBehaviorSuccess;
}

bool FIRE_SET_CALL::Check(Bb& bb) { return CanCall(bb, KeysE::kApproachUrge, kFireCallUrge, Mode::FIRE_SET_CALL); }
int32_t FIRE_SET_CALL::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::FIRE_SET_CALL, kCallTime);
    bb.GetInt(KeysE::kMode) = Mode::FIRE_SET_CALL;
    bb.GetInt(KeysE::kApproachUrge) = 0;
    return Act::kBehaviorSuccess;
}

int32_t LONG_RANGE_ACTION::Run(Bb& bb)
{
    // Knock 25, walk 15; warp, shot and dash by the target's openness.
    const bool open = TargetIsOpen(bb);
    Weigh({25, 15, open ? 20 : 35, open ? 20 : 0, open ? 20 : 0});
    return RandomBehaviorSelector::Run(bb);
}

int32_t MIDDLE_RANGE_ACTION::Run(Bb& bb)
{
    const int32_t w = bb.GetInt(KeysE::kWaitUrge);
    const int32_t s = bb.GetInt(KeysE::kStrikeUrge);
    RaiseBandUrges(bb, 3, 3, 8, 2);
    // Knock, walk, slides, shot, dash.
    int32_t weights[6] = {AddClamped(w, 10), 10, 25, 25, AddClamped(s, 10), AddClamped(s, 15)};
    if (TargetIsOpen(bb)) {
        if (bb.FindFloat(KeysE::kTargetDistance) < kMiddleDashFrom)
            weights[kDashAttack] = 0;
    } else {
        weights[kMoveToTarget] = 30;
        weights[kShoot] = 0;
        weights[kDashAttack] = 0;
    }
    Weigh(weights);
    return RandomBehaviorSelector::Run(bb);
}

bool DOWN_ATTACK::Check(Bb& bb)
{
    return bb.FindFloat(KeysE::kTargetFlatDistance) < kDownAttackReach && bb.FindBool(KeysE::kTargetDown);
}
int32_t DOWN_ATTACK::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::DOWN_ATTACK, kDownAttackTime);
    return Act::kBehaviorSuccess;
}

int32_t SHORT_RANGE_ACTION::Run(Bb& bb)
{
    const int32_t w = bb.GetInt(KeysE::kWaitUrge);
    const int32_t s = bb.GetInt(KeysE::kStrikeUrge);
    RaiseBandUrges(bb, 2, 1, 5, 1);
    // Attack, slides, knock.
    Weigh({AddClamped(s, 20), 10, 10, AddClamped(w, 10)});
    return RandomBehaviorSelector::Run(bb);
}

int32_t MOVE_TO_TARGET::Run(Bb& bb)
{
    RequestDrawn(bb, HakamoriAct::MOVE_TO_TARGET, kWalkTime);
    return Act::kBehaviorSuccess;
}

int32_t KNOCK_GROUND::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::KNOCK_GROUND, kKnockTime);
    bb.GetInt(KeysE::kWaitUrge) = 0;
    return Act::kBehaviorSuccess;
}

bool FRONT_MOVE_WARP::Check(Bb& bb) { return IsAct(bb, HakamoriAct::MOVE_TO_TARGET); }
int32_t FRONT_MOVE_WARP::Run(Bb& bb)
{
    RequestWarp(bb, HakamoriAct::MOVE_WARP, kWarpTime, kFrontWarpDistance, kFrontWarpAngle);
    return Act::kBehaviorSuccess;
}

bool BACK_MOVE_WARP::Check(Bb& bb) { return IsAct(bb, HakamoriAct::MOVE_BACK); }
int32_t BACK_MOVE_WARP::Run(Bb& bb)
{
    RequestWarp(bb, HakamoriAct::MOVE_WARP, kWarpTime, kBackWarpDistance, kBackWarpAngle);
    return Act::kBehaviorSuccess;
}

bool SHOOT::Check(Bb& bb)
{
    return bb.FindFloat(KeysE::kTargetDistance) >= kShootFrom && Item::CountItemsOfKind(kFireballKind) <= kMostFireballs;
}
int32_t SHOOT::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::SHOOT, kShotTime);
    bb.GetInt(KeysE::kShotVariant) =
        std::min(static_cast<int32_t>(static_cast<float>(kShotVariants) * qmx::math::RandomFloat()), kShotVariants - 1);
    bb.GetInt(KeysE::kStrikeUrge) = 0;
    return Act::kBehaviorSuccess;
}

bool MOVE_SLIDE_LEFT::Check(Bb& bb) { return !IsAct(bb, HakamoriAct::MOVE_SLIDE_LEFT); }
int32_t MOVE_SLIDE_LEFT::Run(Bb& bb)
{
    RequestDrawn(bb, HakamoriAct::MOVE_SLIDE_LEFT, kSlideTime);
    return Act::kBehaviorSuccess;
}

bool MOVE_SLIDE_RIGHT::Check(Bb& bb) { return !IsAct(bb, HakamoriAct::MOVE_SLIDE_RIGHT); }
int32_t MOVE_SLIDE_RIGHT::Run(Bb& bb)
{
    RequestDrawn(bb, HakamoriAct::MOVE_SLIDE_RIGHT, kSlideTime);
    return Act::kBehaviorSuccess;
}

bool ATTACK::Check(Bb& bb) { return bb.FindFloat(KeysE::kTargetDistance) < kAttackBelow; }
int32_t ATTACK::Run(Bb& bb)
{
    RequestAct(bb, HakamoriAct::ATTACK, kAttackTime);
    bb.GetInt(KeysE::kStrikeUrge) = 0;
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::HAKAMORI_ComBehavior
