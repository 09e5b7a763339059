// PLAYER_MAIN_MoveGrapple: the grasp acts with a partner held by the act
// link (45..50): the attack, the defence with its camera motion, the Finder
// raised in the defence, its follow-up motions, and the release.
#include <cstring>

#include "character/act/blackboard.h"
#include "character/act/model_motion_lookup.h"
#include "act/player/movers/player_mover.h"
#include "act/player/movers/player_stand_parts.h"
#include "act/player/player_decision.h"
#include "act/player/player_move_nodes.h"
#include "character/act/act_link.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/player/player_object.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/trig.h"

namespace CharacterAct::PLAYER_MoveBehavior {
namespace {

// The overlay motion of raising the Finder in a defence.
constexpr int32_t kKeyDefenceCamIn = 64;
// The overlay layer fades in by this share per frame.
constexpr float kOverlayFadeRate = 0.5f;
// The camera motion's probe origin is this far above the player.
constexpr float kGraspCameraHeight = 100.0f;
// The release's act time, and ZAVURO's early end below this much of it left.
constexpr float kReleaseTime = 3.3333335f;
constexpr float kZavuroReleaseEnd = 2.0f;

// The character whose motion set the paired motions come from: the
// partner when the link says so, else the player.
Character::CharacterObject* MotionOwner(const PlayerMover& m, const Character::ActLink& link)
{
    return link.victimFlag != 0 && link.partner != nullptr ? link.partner : m.character;
}

void PlayPaired(PlayerMover& m, const Character::ActLink& link, int32_t motion, int32_t mode, float blend)
{
    Character::CharacterObject* owner = MotionOwner(m, link);
    m.animation->PlayMotionOf(owner != m.character ? owner : nullptr, motion, mode, 0.0f, 1.0f, blend);
}

const qmgl::ICameraAnimation* FindCameraMotion(const Character::CharacterObject* c, const char* name)
{
    return name != nullptr ? Act::FindCharacterCameraMotion(c, name, std::strlen(name)) : nullptr;
}

void PostGraspCamera(const PlayerMover& m, const qmgl::ICameraAnimation* motion, const Math::Matrix44& matrix)
{
    Game::Camera::CameraRequest request;
    request.InitMotion(motion, Game::Camera::kDefaultCameraMotionFrames);
    request.matrix = matrix;
    request.blendFromPrevious = false;
    request.collisionCheck = true;
    request.onFinish = Game::Camera::kFinishHoldFixed;
    request.postEffectFlag = true;
    const Math::Vector4& p = m.character->GetWorldMatrix().r[3];
    request.probeOrigin = Math::Vector4{p.x, p.y + kGraspCameraHeight, p.z, 1.0f};
    Game::Camera::CameraManager::PostRequest(request);
}

void Defence(PlayerMover& m, Character::ActLink& link, bool endsOnPass)
{
    if (!m.Entry()) {
        if (endsOnPass && m.PassedOn())
            m.End();
        return;
    }
    PlayPaired(m, link, m.blackboard.FindInt(Act::Keys::CurrentMotion), kGraspMotionMode, 0.0f);
    m.SetMoveMode(kMoveModeStand);
    // The request goes out even when the model lacks the named motion (no
    // motion plays then).
    const Character::CharacterObject* owner = MotionOwner(m, link);
    if (owner->motionTable != nullptr && link.attackerCamera != nullptr)
        PostGraspCamera(m, FindCameraMotion(owner, link.attackerCamera), link.matrix);
    Character::CharacterObject::SetModelMatrix(m.character, link.matrix, true);
}

void DefenceCamIn(PlayerMover& m)
{
    Character::BlendMotionObject& layer = m.character->blend0;
    Animation::AnimationObject& overlay = m.character->animation1;
    if (m.Entry()) {
        m.work->finderFace = 1;
        overlay.PlayMotion(Character::CharacterObject::ResolveMotion(m.character, kKeyDefenceCamIn), 0, 0.0f, 1.0f,
                           kOwnBlend);
        return;
    }
    if (overlay.HasChainedMotion() || overlay.HasLooped() || overlay.IsMotionEnded()) {
        m.End();
        layer.SetWeight(0.0f);
    } else {
        layer.ApproachWeight(1.0f, kOverlayFadeRate);
    }
}

void FollowUp(Character::CharacterObject* c, int32_t grappleMotion)
{
    if (c != nullptr && c->animation.GetMotionId() == grappleMotion)
        c->animation.PlayNextMotion(kGraspMotionMode, 0.0f, 1.0f, kOwnBlend);
}

bool ReleaseEnds(const PlayerMover& m)
{
    const int32_t current = m.animation->GetMotionId();
    const bool standing = Character::CharacterObject::FindMotionVariant(m.character, current, kStandKey, true) ||
                          Character::CharacterObject::FindMotionVariant(m.character, current, kKeyStandAlt, true);
    if (m.MotionEnded() || standing)
        return true;
    const bool zavuro = m.character->GetType() == PLAYER_ComBehavior::kZavuroType;
    if (!m.CancelWindow())
        return zavuro && m.Timer() < kZavuroReleaseEnd;
    return m.character->moveState.HasGroundFlags() || zavuro;
}

void Release(PlayerMover& m, Character::ActLink& link)
{
    if (m.Entry()) {
        PlayPaired(m, link, link.ownMotion2, 0, 0.0f);
        if (link.partner != nullptr)
            link.partner->animation.PlayMotion(link.partnerMotion2, 0, 0.0f, 1.0f, 0.0f);
        m.SetTimer(kReleaseTime);
        m.SetMoveMode(kMoveModeStand);
        // As the defence: a request needs a model that holds the motions
        // and a named camera motion, even when the name is not found.
        const bool partnerModel = link.victimFlag != 0 && link.partner != nullptr && link.partner->motionTable != nullptr;
        if (link.victimCamera == nullptr || (!partnerModel && m.character->motionTable == nullptr))
            return;
        const qmgl::ICameraAnimation* motion = nullptr;
        if (link.victimFlag != 0)
            motion = FindCameraMotion(link.partner, link.victimCamera);
        if (motion == nullptr)
            motion = FindCameraMotion(m.character, link.victimCamera);
        // The camera looks from the other side of the pair: half a turn first.
        PostGraspCamera(m, motion, Math::MatrixMultiply(Math::MatrixRotationY(Math::kPi), link.matrix));
        return;
    }
    if (m.animation->HasLooped())
        m.SetTimer(m.animation->GetEndTime() - m.animation->GetPosition());
    if (ReleaseEnds(m)) {
        m.End();
        m.PostDefaultCamera(false);
    }
}

}  // namespace

int32_t PLAYER_MAIN_MoveGrapple::Run(Act::Blackboard& blackboard)
{
    PlayerMover m(blackboard);
    if (!m.Valid())
        return Act::kBehaviorSuccess;
    Character::ActLink& link = m.character->GetActLink();
    switch (m.Act()) {
    case PlayerAct::GRAPPLE_ATTACK:
        if (m.Entry()) {
            Character::CharacterObject::SetModelMatrix(m.character, link.matrix, true);
            m.PlayMotion(blackboard.FindInt(Act::Keys::CurrentMotion));
            m.SetMoveMode(kMoveModeStand);
        } else if (m.MotionEnded()) {
            m.End();
        }
        break;
    case PlayerAct::GRAPPLE_DEFENCE_TO_CAM:
        Defence(m, link, false);
        break;
    case PlayerAct::GRAPPLE_DEFENCE_TO_OUT:
        Defence(m, link, true);
        break;
    case PlayerAct::GRAPPLE_DEFENCE_CAM_IN:
        DefenceCamIn(m);
        break;
    case PlayerAct::GRAPPLE_DEFENCE_CAM:
        if (m.Entry()) {
            FollowUp(m.character, link.ownMotion1);
            FollowUp(link.partner, link.partnerMotion1);
        }
        break;
    case PlayerAct::GRAPPLE_OUT:
        Release(m, link);
        break;
    default:
        break;
    }
    return Act::kBehaviorSuccess;
}

}  // namespace CharacterAct::PLAYER_MoveBehavior
