// HAKOME_G's range actions and MOVE_NORMAL. Every range decision that
// weighs raises the warp counter (WarpPressure) and the warp pressure
// (SecondaryPressure), most also the attack pressure (AttackPressure); the
// weights of the attacks follow the attack pressure and those of the warps
// the warp pressure, so a long stretch of moving makes an attack or a warp
// ever likelier.
#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "act/group_f/hakome_g/hakome_g_selectors.h"
#include "qmgl/core/math/saturate_int.h"

namespace CharacterAct::HAKOME_G_ComBehavior {
namespace {

namespace K = KeysF;

// The distance bands (horizontal distance to the target).
constexpr float kFlyingMiddle = 300.0f;
constexpr float kFlyingLong = 500.0f;
constexpr float kCrawlShort = 100.0f;
constexpr float kCrawlLong = 250.0f;
constexpr float kGroundShort = 230.0f;
constexpr float kGroundMiddle = 350.0f;
constexpr float kGroundLong = 500.0f;
// MOVE_NORMAL approaches from this distance on and backs off nearer.
// The pressure steps of one decision.
constexpr int32_t kAttackStep = 10;
constexpr int32_t kWarpStep = 5;
constexpr int32_t kShortFlyingWarpStep = 10;
// The fixed weights and offsets of the choices.
constexpr int32_t kShortMoveWeight = 5;
constexpr int32_t kShortAttackBase = 65;
constexpr int32_t kShortWarpBase = 30;
constexpr int32_t kMiddleMoveWeight = 10;
constexpr int32_t kMiddleSidewaysWeight = 35;
constexpr int32_t kMiddleUpDownWeight = 5;
constexpr int32_t kMiddleAttackBase = 50;
constexpr int32_t kLongMoveWeight = 20;
constexpr int32_t kLongSidewaysWeight = 70;
constexpr int32_t kLongUpDownWeight = 10;
constexpr int32_t kCrawlMoveWeight = 50;
constexpr int32_t kCrawlOffset = -5;

// The counters read before one decision's steps.
struct Pressures {
    int32_t attack;
    int32_t warp;
};

// Raises the attack pressure by `attackStep` and the warp pressure by
// `warpStep`, and the warp counter by 1; answers the values before.
// Nothing may reset them for a long time: they stop at the top of the
// range instead of wrapping to negative weights.
Pressures Step(Act::Blackboard& bb, int32_t attackStep, int32_t warpStep)
{
    int32_t& attack = bb.GetInt(K::AttackPressure);
    int32_t& warp = bb.GetInt(K::SecondaryPressure);
    int32_t& counter = bb.GetInt(K::WarpPressure);
    const Pressures before{attack, warp};
    attack = Math::AddClamped(attack, attackStep);
    warp = Math::AddClamped(warp, warpStep);
    counter = Math::AddClamped(counter, 1);
    return before;
}

float Distance(const Act::Blackboard& bb) { return bb.FindFloat(K::TargetHorizontalDistance); }

bool InBand(const Act::Blackboard& bb, float low, float high)
{
    const float d = Distance(bb);
    return d >= low && d < high;
}

// An attack is left out while the player cannot see the ghost.
int32_t UnlessHidden(const Act::Blackboard& bb, int32_t weight)
{
    return bb.FindBool(K::PlayerSightBlocked) ? 0 : weight;
}

int32_t Plus(int32_t a, int32_t b) { return Math::AddClamped(a, b); }

}  // namespace

bool FLYING_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) < kFlyingMiddle; }

int32_t FLYING_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    // The attack pressure is read, not raised, at short range.
    const Pressures p = Step(blackboard, 0, kShortFlyingWarpStep);
    Weigh({kShortMoveWeight, UnlessHidden(blackboard, Plus(p.attack, kShortAttackBase)), Plus(p.warp, kShortWarpBase),
           p.warp});
    return RandomBehaviorSelector::Run(blackboard);
}

bool FLYING_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return InBand(blackboard, kFlyingMiddle, kFlyingLong);
}

int32_t FLYING_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, kAttackStep, kWarpStep);
    Weigh({kMiddleMoveWeight, kMiddleSidewaysWeight, kMiddleUpDownWeight,
           UnlessHidden(blackboard, Plus(p.attack, kMiddleAttackBase)), p.warp, p.warp});
    return RandomBehaviorSelector::Run(blackboard);
}

bool FLYING_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kFlyingLong; }

int32_t FLYING_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, kAttackStep, kWarpStep);
    Weigh({kLongMoveWeight, kLongSidewaysWeight, kLongUpDownWeight, p.warp, p.warp});
    return RandomBehaviorSelector::Run(blackboard);
}

bool CRAWL_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kCrawlLong; }

int32_t CRAWL_LONG_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, kAttackStep, kWarpStep);
    Weigh({kCrawlMoveWeight, p.attack, Plus(p.warp, kCrawlOffset)});
    return RandomBehaviorSelector::Run(blackboard);
}

bool CRAWL_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return InBand(blackboard, kCrawlShort, kCrawlLong);
}

int32_t CRAWL_SHORT_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, kAttackStep, kWarpStep);
    Weigh({kCrawlMoveWeight, Plus(p.attack, kCrawlOffset), Plus(p.warp, kCrawlOffset)});
    return RandomBehaviorSelector::Run(blackboard);
}

bool GROUND_LONG_RANGE_ACTION::Check(Act::Blackboard& blackboard) { return Distance(blackboard) >= kGroundLong; }

bool GROUND_MIDDLE_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return InBand(blackboard, kGroundMiddle, kGroundLong);
}

int32_t GROUND_MIDDLE_RANGE_ACTION::Run(Act::Blackboard& blackboard)
{
    const Pressures p = Step(blackboard, kAttackStep, kWarpStep);
    Weigh({Plus(p.warp, 1), UnlessHidden(blackboard, Plus(p.attack, 1))});
    return RandomBehaviorSelector::Run(blackboard);
}

bool GROUND_SHORT_RANGE_ACTION::Check(Act::Blackboard& blackboard)
{
    return InBand(blackboard, kGroundShort, kGroundMiddle);
}

}  // namespace CharacterAct::HAKOME_G_ComBehavior
