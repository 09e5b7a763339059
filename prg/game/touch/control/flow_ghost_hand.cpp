// The ghost hand's grab (GHOSTHOLD), the player's break free (GHOST_OUT)
// and the bound ghost's reaction at the end of GHOSTDISP.
#include <algorithm>
#include <cmath>

#include "character/act/model_motion_lookup.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/camera/shake/camera_shake.h"
#include "game/player/player_object.h"
#include "game/story/story_manager.h"
#include "game/touch/control/flow_control.h"
#include "game/touch/control/touch_flow_helpers.h"
#include "game/touch/touch_request.h"
#include "graphics/postfx/post_effect_manager.h"
#include "item/item_effects.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/collision_world_queries.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/model/model_object.h"
#include "sound/game_sound_manager.h"
#include "sound/se/game_se_manager.h"
#include "system/game_stage_manager.h"
#include "system/input/vibrate_manager.h"

namespace Game::Touchmode {

namespace {

constexpr float kHelperGrabTime = 3.3333335f;
constexpr int32_t kGrabbedKey = 229;
constexpr int32_t kBreakingFreeKey = 230;
constexpr int32_t kHelperGrabMotion = 3;
constexpr int32_t kHelperReleaseMotion = 13;
constexpr int32_t kGrabJoint = 1;
constexpr int32_t kCameraReferenceJoint = 18;
constexpr int32_t kGrabEffect = 15;
constexpr int32_t kDrenchedGrabSe = 146;
constexpr int32_t kGrabSe = 130;
constexpr int32_t kHeldPlayerType = 4;
constexpr int32_t kDrainFramesApart = 3;
constexpr float kFreeProbeHeight = 30.0f;  // the push-back probe starts this far up
constexpr float kFreeProbeLength = 150.0f;
constexpr float kDirectionEpsilonSquared = 1.1920929e-05f;

constexpr float kHelperMotionStart = 1.6666667f;
constexpr float kHelperLookAhead = 1.8333335f;  // 3.5000002 s less the motion start
constexpr float kHelperDrop = 127.60628f;       // below the joint, for the reaching kinds
constexpr int32_t kFloorHelperMotion = 10;
constexpr int32_t kReachHelperMotion = 16;
constexpr int32_t kHelperChain[] = {0, 1, 2, 9, 10, 14, 16};
constexpr int32_t kHelperChainTail[] = {18, 20};
constexpr int32_t kHelperTargetJoint = 20;

bool StandsOnFloor(int32_t kind)
{
    return kind == 4 || kind == 8 || kind == 27;
}

// The model-space matrix of joint 20 at motion time `t`, through the
// chain; the identity when the skeleton lacks a joint of the chain.
Math::Matrix44 SampleHelperTarget(const Character::CharacterObject& player, float t)
{
    Math::Matrix44 joint{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    const qmgl::CModelObject* model = player.jointBuffer.GetModel();
    auto has = [model](int32_t id) { return model != nullptr && qmgl::CModelObject::MapJointId(model, id) >= 0; };
    for (int32_t id : kHelperChain)
        if (!has(id))
            return joint;
    if (!has(kHelperTargetJoint))
        return joint;
    auto step = [&](int32_t id) {
        Character::JointSample sample;
        if (!player.motion.SampleJoint(&sample, model->modelData, t, id, 0, 0))
            return;
        Math::Matrix44 local;
        Math::MatrixFromQuaternion(&local, sample.rotation);
        local.r[3] = Math::Vector4{sample.translation.x, sample.translation.y, sample.translation.z, 1.0f};
        joint = Math::MatrixMultiply(local, joint);
    };
    for (int32_t id : kHelperChain)
        step(id);
    for (int32_t id : kHelperChainTail) {
        if (!has(id))
            break;
        step(id);
    }
    return joint;
}

// A wall right behind the freed player: its backward step stops.
bool IsBlockedBehind(const Character::CharacterObject& player)
{
    Game::GameStage::GameStageManager* stages = Game::GameStage::GameStageManager::GetInstance();
    qmgl::CCollisionWorld* world = stages != nullptr ? *stages->GetCollisionWorld() : nullptr;
    if (world == nullptr)
        return false;
    const Math::Matrix44& at = player.GetWorldMatrix();
    Math::Vector4 back{-at.r[2].x, 0.0f, -at.r[2].z, 0.0f};
    const float lengthSquared = back.x * back.x + back.z * back.z;
    if (lengthSquared < kDirectionEpsilonSquared) {
        back = Math::Vector4{};
    } else {
        const float length = std::sqrt(lengthSquared);
        back.x /= length;
        back.z /= length;
    }
    qmgl::S_COLLISION_RAY_QUERY query;
    query.origin = Math::Vector4{at.r[3].x, at.r[3].y + kFreeProbeHeight, at.r[3].z, 1.0f};
    query.direction = back;
    query.maxDistance = kFreeProbeLength;
    world->AddReference();
    const bool hit = world->CastRay(&query) != nullptr;
    world->ReleaseReference();
    return hit;
}

constexpr System::Vibrate::VibrateStep kGrabVibration[] = {
    {4, 0xAAAA}, {1, 0xFFFF}, {1, 0}, {System::Vibrate::kStepLoop, 0}};
constexpr System::Vibrate::VibrateStep kReleaseVibration[] = {{1, 0}, {System::Vibrate::kStepEnd, 0}};

void StartVibration(const System::Vibrate::VibrateStep* steps, uint32_t count)
{
    if (System::Vibrate::VibrateManager* vibrate = System::Vibrate::VibrateManager::GetInstance())
        vibrate->StartPattern(steps, count, 0xFFFF, 1);
}

bool IsInMotionOfKey(const Character::CharacterObject* player, int32_t key)
{
    return Character::CharacterObject::FindMotionVariant(player, player->animation.GetMotionId(), key, false);
}

// One point on every third script frame of the state time, never below 0
// nor above the maximum.
void DrainLife(Character::CharacterObject* player, float stateTime)
{
    const int32_t frame = static_cast<int32_t>(stateTime / kScriptFrameSeconds);
    if (frame % kDrainFramesApart != 0)
        return;
    player->hitPoints = std::min(std::max(player->hitPoints - 1, 0), player->maxHitPoints);
}

}  // namespace

void FlowControl::PlaceHelper(TickContext*)
{
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    Character::CharacterObject* helper = IsHelperPresent() ? m_helper->Get() : nullptr;
    const TouchRequest* params = GetParams();
    if (player == nullptr || helper == nullptr || params == nullptr)
        return;
    // Aimed where the player's motion will be when the helper reaches it.
    const float t = std::min(player->motion.GetLength(), player->motion.GetTime() + kHelperLookAhead);
    const Math::Matrix44 joint = SampleHelperTarget(*player, t);
    const float a = params->helperRotation.y + 1.5707964f;
    const float s = std::sin(a), c = std::cos(a);
    Math::Matrix44 local{{{c, 0.0f, -s, 0.0f}, {0.0f, 1.0f, 0.0f, 0.0f}, {s, 0.0f, c, 0.0f}, {0, 0, 0, 1}}};
    const bool floor = StandsOnFloor(params->kind);
    local.r[3] = floor ? Math::Vector4{joint.r[3].x, 0.0f, joint.r[3].z, 1.0f}
                       : Math::Vector4{joint.r[3].x, joint.r[3].y - kHelperDrop, joint.r[3].z, 1.0f};
    Character::CharacterObject::SetModelMatrix(helper, Math::MatrixMultiply(local, player->modelMatrix), true);
    helper->animation.PlayMotion(floor ? kFloorHelperMotion : kReachHelperMotion, 1, kHelperMotionStart,
                                 params->helperMotionValue, -1.0f);
    // Unseen until a fade-in starts on the same timer.
    helper->fade0.StartFadeOut(0.0f, 0.0f);
}

bool FlowControl::ShouldGhostHold(TickContext*)
{
    if (m_ghost.character != nullptr || !IsHelperPresent())
        return false;
    const Character::CharacterObject* helper = m_helper->Get();
    return helper->animation.GetPosition() > kHelperGrabTime || helper->animation.IsMotionEnded();
}

void FlowControl::PostGrabCamera(bool release)
{
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    const bool man = player->GetType() == kHeldPlayerType;
    const char* name = release ? (man ? "H_VUD_A_00402_cam_01" : "H_VOZ_A.SQUAT_G_HND_GRAPPLE_DMG_OUT_cam")
                               : (man ? "H_VUD_A_00401_cam_01" : "H_VOZ_A.SQUAT_G_HND_GRAPPLE_DMG_IN_cam");
    // A name the motions lack still posts the request, without a motion.
    const qmgl::ICameraAnimation* motion =
        Act::FindCharacterCameraMotion(player, name, std::char_traits<char>::length(name));
    Camera::CameraRequest request;
    request.InitMotion(motion, Camera::kDefaultCameraMotionFrames);
    request.matrix = player->modelMatrix;
    request.motionStart = player->animation.GetEndTime();
    request.blendFromPrevious = false;
    request.postEffectFlag = true;  // depth of field off
    request.onFinish = release ? Camera::kFinishDefaultBlend : Camera::kFinishEndOwnMode;
    request.lookPoint = Character::CharacterObject::GetJointPosition(player, kCameraReferenceJoint);
    m_cameraRequestId = Camera::CameraManager::PostRequest(request);
}

void FlowControl::EnterGhostHold(TickContext*)
{
    HidePrompt();
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    Character::CharacterObject* helper = IsHelperPresent() ? m_helper->Get() : nullptr;
    if (player != nullptr && helper != nullptr) {
        const Character::TransformSourceTable* transforms = player->GetTransformTable();
        const Math::Matrix44 at = transforms != nullptr && transforms->getJointMatrix != nullptr
                                      ? transforms->getJointMatrix(player, kGrabJoint)
                                      : player->GetWorldMatrix();
        Character::CharacterObject::SetModelMatrix(player, at, true);
        Character::CharacterObject::SetModelMatrix(helper, at, true);
        player->animation.PlayNamedMotion(player, kGrabbedKey, 1, 0.0f, 1.0f, -1.0f);
        helper->animation.PlayMotion(kHelperGrabMotion, 1, 0.0f, 1.0f, -1.0f);
        PostGrabCamera(false);
        const Player::PlayerObject* object = Player::GetPlayerObject();
        const bool drenched = object != nullptr && object->WouldOverflowWetness();
        const Sound::SePlayParam param;
        Sound::GameSoundManager::GetSeManager().PlaySe(drenched ? kDrenchedGrabSe : kGrabSe, param, 0, 0);
        Graphics::PostEffect::Request(6, 0, 6, 0.0f);  // damage effect 0 at the touches' priority
        Item::CreateEffect(0, player, kGrabEffect, 0, 0);
        StartVibration(kGrabVibration, 4);
        // The grab is a ghost contact the event scripts wait for, as a
        // capture is.
        if (Story::StoryManager* story = Story::StoryManager::GetInstance())
            story->NotifyGhostContact(static_cast<uint32_t>(helper->GetType()));
    }
    if (GetTargetMoveMotion() != nullptr)
        SetObjectRate(-1.0f);
    m_stateTime = 0.0f;
}

void FlowControl::UpdateGhostHold(TickContext* context)
{
    UpdateScript(context);
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player == nullptr || !IsHelperPresent())
        return;
    Character::CharacterObject::SetModelMatrix(m_helper->Get(), player->modelMatrix, true);
    DrainLife(player, m_stateTime);
}

void FlowControl::UpdateGhostOut(TickContext* context)
{
    m_shake.Update();
    Character::CharacterObject* player = Character::GetPlayerCharacter();
    if (player != nullptr) {
        bool release = false;
        if (IsInMotionOfKey(player, kBreakingFreeKey)) {
            release = player->animation.HasStartedMotion();
        } else if (!m_shake.IsShaken()) {
            DrainLife(player, m_stateTime);
        } else {
            player->animation.PlayNamedMotion(player, kBreakingFreeKey, 1, 0.0f, 1.0f, -1.0f);
            if (IsHelperPresent())
                m_helper->Get()->animation.PlayMotion(kHelperReleaseMotion, 1, 0.0f, 1.0f, -1.0f);
            release = true;
        }
        if (release) {
            Camera::CameraShake::StopAll();
            PostGrabCamera(true);
            player->moveState.SetMode(kFreeMoveMode);
            player->ResetCloth();
            StartVibration(kReleaseVibration, 2);
            if (IsBlockedBehind(*player))
                player->animation.SetSpeed(0.0f);
        }
    }
    UpdateScript(context);
}

void FlowControl::EndGhostDisp(TickContext*)
{
    Character::CharacterObject* ghost = m_ghost.character;
    if (ghost != nullptr && ghost->GetOpacity() > 0.0f && m_reactionRecord != nullptr &&
        m_reactionRecord->reactionAct != -1) {
        Character::CharacterObject::RequestAct(ghost, m_reactionRecord->reactionAct);
        ghost->flags &= ~0x4u;
        if ((ghost->flags & 0x2u) == 0)
            ghost->animation.SetFrozen(false);
    }
    m_helperAppeared = true;
}

}  // namespace Game::Touchmode
