// The Check and Run of OUSE's combat nodes: the end of a warp, the safe
// warp, the turns, and the three distance bands that grapple, slide,
// approach, back away or summon. The longer OUSE goes without sliding, the
// heavier the slide weighs (CounterE), fastest at long range; while other
// counted enemies are around it only approaches or slides.
#include <cmath>

#include "character/act/blackboard.h"
#include "act/group_d/group_d_keys.h"
#include "act/group_d/group_d_node_steps.h"
#include "act/group_d/ouse/ouse_behavior.h"
#include "act/group_d/ouse/ouse_node_steps.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::OUSE_ComBehavior {
namespace {

using namespace GroupD;

// Distance bands to the target.
constexpr float kMiddleBand = 300.0f;
constexpr float kLongBand = 600.0f;
// Beyond this signed angle to the target OUSE turns.
constexpr float kTurnAngle = 45.0f;
// Within this angle of the target's line of view OUSE slides aside.
constexpr float kSlideAngle = 30.0f;
// The back warp: the angle drawn around the target's facing angle, the
// distance drawn below 600.
constexpr DrawSpan kBackWarpAngle{20.0f, -10.0f};
constexpr DrawSpan kBackWarpDistance{-100.0f, 600.0f};
// The growth of the slide weight per decision of each band.
constexpr int32_t kShortSlideGrowth = 1;
constexpr int32_t kMiddleSlideGrowth = 2;
constexpr int32_t kLongSlideGrowth = 5;
// The bands' weights.
constexpr int32_t kGrappleWeight = 5;
constexpr int32_t kDownedBackWarpWeight = 10;
constexpr int32_t kCrowdApproachWeight = 30;
constexpr int32_t kMiddleApproachWeight = 15;
constexpr int32_t kMiddleZanneiWeight = 30;
constexpr int32_t kMiddleIsameWeight = 15;
constexpr int32_t kLongZanneiWeight = 30;
constexpr int32_t kLongIsameWeight = 20;

// Reads the slide weight and grows it for the next decision. Nothing may
// clear it for a long time: it stops at the top of the range instead of
// wrapping to a negative weight.
int32_t TakeSlideWeight(Act::Blackboard& blackboard, int32_t growth)
{
    int32_t& weight = blackboard.GetInt(ActKey::CounterE);
    const int32_t s = weight;
    weight = Math::AddClamped(s, growth);
    return s;
}

bool OthersAround(const Act::Blackboard& blackboard) { return blackboard.FindInt(ActKey::OtherEnemyCount) > 0; }

}  // namespace

bool WARP_TRANSITION::Check(Act::Blackboard& blackboard)
{
    const int32_t act = blackboard.FindInt(ActKey::RequestedAct);
    return act >= OuseAct::WARP_RANDOM && act <= OuseAct::MOVE_BACK_WARP;
}
int32_t WARP_TRANSITION::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::STAND, StandTime(blackboard));
    return Act::kBehaviorSuccess;
}

bool SAFE_WARP::Check(Act::Blackboard& blackboard) { return NeedsSafeWarp(blackboard); }
int32_t SAFE_WARP::Run(Act::Blackboard& blackboard)
{
    RequestSafeWarp(blackboard, OuseAct::SAFE_WARP);
    return Act::kBehaviorSuccess;
}

bool MOVE_TURN::Check(Act::Blackboard& blackboard)
{
    return std::fabs(blackboard.FindFloat(ActKey::TargetAngleSigned)) > kTurnAngle;
}

bool TURN_LEFT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngleSigned) < -kTurnAngle;
}
int32_t TURN_LEFT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::TURN_LEFT, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

bool TURN_RIGHT::Check(Act::Blackboard& blackboard)
{
    return blackboard.FindFloat(ActKey::TargetAngleSigned) > kTurnAngle;
}
int32_t TURN_RIGHT::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::TURN_RIGHT, kSelfEndingTime);
    return Act::kBehaviorSuccess;
}

bool NORMAL_MODE_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) < kMiddleBand;
}
int32_t NORMAL_MODE_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const int32_t s = TakeSlideWeight(blackboard, kShortSlideGrowth);
    if (blackboard.FindBool(ActKey::TargetDown))
        Weigh({0, s, kDownedBackWarpWeight});
    else
        Weigh({kGrappleWeight, s, 0});
    return RandomBehaviorSelector::Run(blackboard);
}

bool NORMAL_MODE_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    const float d = TargetDistance(blackboard);
    return d >= kMiddleBand && d < kLongBand;
}
int32_t NORMAL_MODE_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const int32_t s = TakeSlideWeight(blackboard, kMiddleSlideGrowth);
    if (OthersAround(blackboard))
        Weigh({kCrowdApproachWeight, 0, 0, s});
    else
        Weigh({kMiddleApproachWeight, kMiddleZanneiWeight, kMiddleIsameWeight, s});
    return RandomBehaviorSelector::Run(blackboard);
}

bool NORMAL_MODE_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return TargetDistance(blackboard) >= kLongBand;
}
int32_t NORMAL_MODE_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const int32_t s = TakeSlideWeight(blackboard, kLongSlideGrowth);
    if (OthersAround(blackboard))
        Weigh({kCrowdApproachWeight, 0, 0, s});
    else
        Weigh({0, kLongZanneiWeight, kLongIsameWeight, s});
    return RandomBehaviorSelector::Run(blackboard);
}

int32_t STAND_GRAPPLE::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::STAND_GRAPPLE, kSelfEndingTime);
    int32_t& grapples = blackboard.GetInt(ActKey::CounterC);
    grapples = Math::AddClamped(grapples, 1);
    blackboard.GetInt(ActKey::CounterA) = 0;
    return Act::kBehaviorSuccess;
}

// In the target's view OUSE slides aside, away from the side it stands
// on; elsewhere it approaches and the slide weight keeps growing.
int32_t MOVE_SLIDE::Run(Act::Blackboard& blackboard)
{
    const float a = blackboard.FindFloat(ActKey::AngleFromTargetFacingSigned);
    if (std::fabs(a) < kSlideAngle) {
        blackboard.GetInt(ActKey::CounterE) = 0;
        RequestAct(blackboard, a > 0.0f ? OuseAct::MOVE_SLIDE_LEFT : OuseAct::MOVE_SLIDE_RIGHT, kSelfEndingTime);
    } else {
        RequestAct(blackboard, OuseAct::MOVE_TO_TARGET, ApproachTime());
    }
    return Act::kBehaviorSuccess;
}

int32_t MOVE_TO_TARGET::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::MOVE_TO_TARGET, ApproachTime());
    return Act::kBehaviorSuccess;
}

int32_t MOVE_BACK_WARP::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::MOVE_BACK_WARP, kSelfEndingTime);
    const float angle = blackboard.FindFloat(ActKey::AngleFromTargetFacingSigned) + Draw(kBackWarpAngle);
    SetWarp(blackboard, angle, Draw(kBackWarpDistance));
    blackboard.GetFloat(ActKey::WarpHeightOffset) = 0.0f;
    return Act::kBehaviorSuccess;
}

int32_t STAND::Run(Act::Blackboard& blackboard)
{
    RequestAct(blackboard, OuseAct::STAND, StandTime(blackboard));
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::OUSE_ComBehavior
