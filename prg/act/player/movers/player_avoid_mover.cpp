// Act 51 ("AVOID") of PLAYER_MAIN_MoveStand: the evade starts away from the
// threat (or the body's facing), turned towards the stick by at most a
// quarter turn; ZAVURO picks one of its evade motions by the angle instead.
#include <algorithm>

#include "character/act/blackboard.h"
#include "act/player/movers/player_mover.h"
#include "act/player/movers/player_stand_parts.h"
#include "act/player/player_act_params.h"
#include "act/player/player_decision.h"
#include "character/character_manager.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/basis.h"
#include "qmgl/core/math/vector_arithmetic.h"
#include "qmgl/core/math/yaw_angles.h"

namespace CharacterAct::PLAYER_MoveBehavior {
namespace {

constexpr int32_t kKeyAvoid = 95;
// A stick longer than this steers the evade.
constexpr float kAvoidSteerStick = 0.25f;
// ZAVURO's evade motions by the angle between the stick and the way out.
constexpr float kAvoidBackLimit = -2.3561945f;   // -135 degrees
constexpr float kAvoidLeftLimit = -0.7853982f;   // -45 degrees
constexpr float kAvoidFrontLimit = 0.7853982f;   // 45 degrees
constexpr float kAvoidRightLimit = 2.3561945f;   // 135 degrees
constexpr int32_t kMotionAvoidBack = 134;
constexpr int32_t kMotionAvoidLeft = 132;
constexpr int32_t kMotionAvoidFront = 131;
constexpr int32_t kMotionAvoidRight = 133;

int32_t ZavuroAvoidMotion(float o)
{
    if (o < kAvoidBackLimit)
        return kMotionAvoidBack;
    if (o < kAvoidLeftLimit)
        return kMotionAvoidLeft;
    if (o < kAvoidFrontLimit)
        return kMotionAvoidFront;
    if (o < kAvoidRightLimit)
        return kMotionAvoidRight;
    return kMotionAvoidBack;
}

}  // namespace

void Avoid(PlayerMover& m)
{
    if (!m.Entry()) {
        if (m.MotionEnded()) {
            m.End();
            m.PlayKey(kStandKey);
        }
        return;
    }
    const bool window = m.player->IsEvadeWindowOpen();
    const bool zavuro = m.character->GetType() == PLAYER_ComBehavior::kZavuroType;
    Math::Vector4 s = window ? -m.player->GetEvadeDirection() : m.work->bodyFacing;
    float o = 0.0f;
    if (m.StickLength() > kAvoidSteerStick)
        o = PLAYER_ComBehavior::Yaw(m.blackboard.FindVector(Act::Keys::MoveDirection), -s);
    if (zavuro) {
        m.PlayMotion(ZavuroAvoidMotion(o), kHeldRootMode);
    } else {
        o = std::clamp(o, -m.params.avoidMaxYaw, m.params.avoidMaxYaw);
        s = Math::RotateAroundY(s, o);
        Math::Matrix44 world;
        qmx::math::MakeBasisFromDirection(&world, s);
        // The model root is the model matrix's pivot: its own translation
        // would move the character back by the pivot with every avoid.
        world.r[3] = Character::CharacterObject::GetModelRootPosition(m.character);
        m.PlayKey(kKeyAvoid);
        m.character->SetWorldMatrix(world);
    }
    m.SetMoveMode(kMoveModeStand);
    const float inWindow = zavuro ? m.params.avoidSpeedWindowZavuro : m.params.avoidSpeedWindow;
    m.SetPlaybackSpeed(window ? inWindow : m.params.avoidSpeed);
    m.player->SetTurnTarget(s);
    m.work->avoidFlag = 1;
    m.work->turningFlag = 1;
}

}  // namespace CharacterAct::PLAYER_MoveBehavior
