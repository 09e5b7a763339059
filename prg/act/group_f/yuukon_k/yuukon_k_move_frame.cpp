// YUUKON_K's own movement helpers: the playback rate, the rows of its
// types, the direct start, the half turn, the re-placement, the vanish,
// the strike end and following the target.
#include "act/group_f/yuukon_k/yuukon_k_move_frame.h"

#include "character/act/blackboard.h"
#include "act/group_f/group_f_keys.h"
#include "character/character_manager.h"
#include "character/motion/animation/character_animation_object.h"
#include "qmgl/core/math/trig.h"

namespace CharacterAct::YUUKON_K_MoveBehavior {
namespace {

using namespace GroupF;

// The rate of the ordinary motions: kRateAtNoHitPoints - kRateSpan x ratio.
constexpr double kRateAtNoHitPoints = 1.75;
constexpr double kRateSpan = 0.75;
// The motions played at the hit-point rate: 0 to this, and the listed ones.
constexpr int32_t kLastRatedWalkMotion = 17;
// The two character types of this behaviour set.
constexpr int32_t kYuukonKType = 58;
constexpr int32_t kYuukonGType = 59;
// A direct start: blend mode 3, from 0, at rate 1.
constexpr int32_t kDirectBlendMode = 3;
// The half turn faces the point this far straight behind the ghost.
constexpr float kHalfTurnReach = 100.0f;

bool IsRatedMotionYk(int32_t motion)
{
    if (motion >= 0 && motion <= kLastRatedWalkMotion)
        return true;
    return motion == kFrontDownGrappleMotion || motion == kBackGrappleMotion || motion == kWarpMotion ||
           motion == kWalkWarpMotion || motion == kBackWalkWarpMotion;
}

}  // namespace

float PlaybackRate(int32_t motion, float hitPointRatio)
{
    if (!IsRatedMotionYk(motion))
        return 1.0f;
    return static_cast<float>(kRateAtNoHitPoints - kRateSpan * static_cast<double>(hitPointRatio));
}

void SetRowYk(const MoveFrame& f, int32_t row)
{
    const int32_t type = f.blackboard->FindInt(KeysF::CharacterTypeId);
    if (type == kYuukonKType || type == kYuukonGType)
        SetRow(f, row);
}

void PlayDirect(const MoveFrame& f, int32_t motion)
{
    if (f.Motion() == motion && !f.ended)
        return;
    f.context.animation->PlayMotion(motion, kDirectBlendMode, 0.0f, 1.0f, kOwnBlend);
}

void HalfTurn(const MoveFrame& f)
{
    const Math::Vector4 own = OwnPosition(f);
    const Math::Vector4 behind = Character::CharacterObject::TransformLocalPoint(&f.Self(), Math::kPi, kHalfTurnReach);
    FaceAlong(f, Math::Vector4{behind.x - own.x, behind.y - own.y, behind.z - own.z, 0.0f});
}

void Relocate(const MoveFrame& f, float angleDegrees, float distance, float lift)
{
    Math::Vector4 p;
    if (!FindWarpPoint(f, angleDegrees, distance, &p))
        return;
    if (lift != 0.0f)
        p.y += lift;
    PlaceFacingTarget(f, p);
}

void VanishYk(const MoveFrame& f)
{
    Vanish(f);
    PlaySe(f, kSeVanish);
}

void StrikeEnd(const MoveFrame& f)
{
    if (!StartedMotionEnded(f))
        return;
    EndAct(f);
    PlaySoft(f, kStandMotion);
}

void KeepOnTarget(const MoveFrame& f)
{
    if (f.HasTarget())
        SetTargetPoint(f, TargetPosition(f));
    else
        PlaySoft(f, kStandMotion);
}

}  // namespace CharacterAct::YUUKON_K_MoveBehavior
