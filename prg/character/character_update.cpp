// The per-step character update and draw: the parts that do not depend on
// the kind of character (time scaling, the work object or default step, the
// light preset, the wall-hit probe request, the draw entry).
#include "character/character_update.h"

#include <cstring>

#include "act/blackboard_keys.h"
#include "character/act/act_command_queue.h"
#include "character/character_draw.h"
#include "character/character_manager.h"
#include "character/motion/auxiliary_joints.h"
#include "character/motion/character_motion_object.h"
#include "character/motion/head_look.h"
#include "character/motion/ik_rig.h"
#include "character/motion/joint_sway.h"
#include "character/motion/model_joints.h"
#include "character/motion/model_reference.h"
#include "character/motion/motion_objects.h"
#include "character/collision/wall_hit_handler.h"
#include "game/camera/camera_manager.h"
#include "game/environment/wind_area_manager.h"
#include "graphics/frame/render_frame.h"
#include "graphics/postfx/post_effect_requests.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/model/camera.h"
#include "qmgl/model/pose/joint_buffer.h"
#include "qmgl/model/pose/matrix_compose.h"
#include "qmgl/model/model_object.h"
#include "qmgl/model/pose/pose_buffer.h"

namespace Character {
namespace {

// The wall-hit probe is dropped after this many seconds once the character
// moves slower than this (squared speed).
constexpr float kWallHitKeepSeconds = 2.0f;
constexpr float kWallHitSlowSpeedSquared = 400.0f;

// Flag bits the update reads.
constexpr uint32_t kFlagWallHitRequest = 0x40;
// A figure's effects run only with this flag.
constexpr uint32_t kFlagFigureEffects = 0x1;
constexpr uint32_t kFlagYomi = 0x20000;
constexpr uint32_t kFlagChance = 0x80000;
// Drawn in the main pass.
constexpr uint32_t kFlagDrawnNormally = 0x1;

// The post effect a character's state asks for: posted once per change,
// except that under flag 0x400000 a plain id is posted as the override id,
// which differs from every id computed after it, so it is posted again each
// step while the flag stays.
constexpr uint32_t kFlagPostEffectOne = 0x1000;
constexpr uint32_t kFlagPostEffectOverride = 0x400000;
constexpr int32_t kPostEffectFading = static_cast<int32_t>(0x80000003u);
constexpr int32_t kPostEffectWatched = static_cast<int32_t>(0x80000004u);
constexpr int32_t kPostEffectWander = static_cast<int32_t>(0x80000005u);
constexpr int32_t kPostEffectStunned = static_cast<int32_t>(0x80000006u);
constexpr int32_t kPostEffectOverride = static_cast<int32_t>(0x80000007u);
constexpr int32_t kPostEffectCategory = 2;
constexpr int32_t kPostEffectPriority = 6;

int32_t ChoosePostEffect(const CharacterObject& c)
{
    if ((c.flags & kFlagPostEffectOne) != 0)
        return 1;
    if ((c.flags & (0x100 | kCharacterFlagVanished)) != 0)
        return kPostEffectFading;
    switch (c.sneakMode) {
    case 0:
    case 4:
        return kPostEffectWander;
    case 1:
        return kPostEffectWatched;
    case 3:
        return kPostEffectStunned;
    default:
        return c.moveParamMode;
    }
}

void PostEffectOfState(CharacterObject& c)
{
    c.pendingPostEffect = ChoosePostEffect(c);
    if (c.pendingPostEffect == c.actStamp)
        return;
    if (c.pendingPostEffect >= 0 && (c.flags & kFlagPostEffectOverride) != 0)
        c.pendingPostEffect = kPostEffectOverride;
    uint64_t owner = 0;
    static_assert(sizeof(CharacterKey) == sizeof(owner), "a character key is one 64-bit word");
    std::memcpy(&owner, &c.GetKey(), sizeof(owner));
    Graphics::PostEffect::Request(kPostEffectCategory, c.pendingPostEffect, owner, kPostEffectPriority,
                                  c.moveParamValue);
    c.actStamp = c.pendingPostEffect;
}

// Enemies look at the player (her head, 100 above where she stands), or
// while they hold her, at the camera; without a player at nothing.
constexpr uint32_t kFlagEnemyLooks = 0x10;
constexpr float kPlayerHeadRise = 100.0f;

void LookAtThePlayer(CharacterObject& character)
{
    if ((character.flags & kFlagEnemyLooks) == 0)
        return;
    const CharacterObject* player = GetPlayerCharacter();
    if (player == nullptr) {
        character.lookAt.ClearTarget(0, 0);
        return;
    }
    if (character.GetActLink().holding != 0) {
        const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView();
        if (view == nullptr)
            character.lookAt.ClearTarget(0, 0);
        else
            character.lookAt.SetTargetPoint(view->eye, 0);
        return;
    }
    Math::Vector4 head = player->GetWorldMatrix().r[3];
    head.y += kPlayerHeadRise;
    character.lookAt.SetTargetPoint(head, 0);
}

}  // namespace

const char* CharacterObject::ChooseLightPreset(const CharacterObject& character)
{
    if ((character.flags & kFlagChance) != 0)
        return "CHANCE";
    if ((character.flags & kFlagYomi) != 0)
        return "YOMI";
    switch (character.sneakMode) {
    case 0:
    case 4:
        return "ZAVURO1";
    case 1:
        return "ZAVURO2";
    case 3:
        return "ZAVURO3";
    default:
        break;
    }
    switch (character.lensStatus) {
    case 2:
        return "LENS2";
    case 1:
        return "LENS1";
    case 4:
        return "LENS4";
    case 3:
        return "LENS3";
    default:
        break;
    }
    if (!character.overridePresetName.empty())
        return character.overridePresetName.c_str();
    return character.lightAreaState.IsAboveDarkLevel() ? "DEFAULT2" : "DEFAULT";
}

void CharacterObject::Update(CharacterObject* character, const CharacterUpdateContext& context)
{
    if (character == nullptr)
        return;
    if (character->figureFlag != 0) {
        UpdateFigure(character, context);
        return;
    }
    CharacterUpdateContext step = context;
    if (step.collisionWorld != nullptr)
        step.collisionWorld->AddReference();
    if (character->stopTimer > 0.0f && character->stopOverride <= 0.0f)
        step.dt = 0.0f;
    else if (character->slowTimer > 0.0f)
        step.dt *= character->slowFactor;
    if (character->ikRig != nullptr)
        character->ikRig->SetTimeStep(step.dt);
    if (character->work != nullptr) {
        character->work->Update(step, character);
    } else {
        LookAtThePlayer(*character);
        DefaultUpdate(character, step);
    }

    // The light preset: a new name starts a fade from the old target.
    character->wantedPresetName = ChooseLightPreset(*character);
    if (character->wantedPresetName != character->presetName) {
        character->localLight.Retarget(Game::Light::LocalLightDataResource::FindOrDefault(
            static_cast<uint32_t>(character->GetType()), character->wantedPresetName.c_str()));
        character->presetName = character->wantedPresetName;
    }

    PostEffectOfState(*character);
    character->effects.Update(character);

    // A wall-hit probe is asked for while the character is pushed or glides
    // (the sensor pass's blackboard copy of the push flag is the flag
    // itself, read here directly). It needs a world to live in, so none is
    // asked for without one.
    const bool pushed = (character->flags & kFlagWallHitRequest) != 0 ||
                        character->blackboard.FindBool(Act::Keys::FlagBit6) || character->moveBlend.state != 0;
    if ((character->flags & kCharacterFlagWallHit) != 0 && character->wallHitHandler.handler == nullptr && pushed &&
        step.collisionWorld != nullptr) {
        WallHitHandlerSetup request;
        request.slot = &character->wallHitHandler;
        request.world = step.collisionWorld;
        request.eventGroup = step.collisionEvents;
        request.bodyMatrix = GetBodyMatrix(character);
        ActCommandQueue::PushWallHitHandlerSetup(request);
        character->wallHitState = 0.0f;
    }

    if (step.collisionWorld != nullptr)
        step.collisionWorld->ReleaseReference();
}

void CharacterObject::UpdateFigure(CharacterObject* character, const CharacterUpdateContext& context)
{
    // Figures are posed by the photo mode; only their light follows time.
    character->localLight.Update(context.realDt);
    if ((character->flags & kFlagFigureEffects) != 0)
        character->effects.Update(character);
}

namespace {

// Flag bits of the default step.
constexpr uint32_t kFlagSkipStep = 0x2;
constexpr uint32_t kFlagStillAnimation = 0x4;
constexpr uint32_t kFlagClearedEachStep = 0x4000;
constexpr uint32_t kFlagClearedAfterStep = 0x10000000;
// The joint that carries the collision body.
constexpr int32_t kBodyJoint = 2;
// A character whose fade0 ends its fall with this flag has vanished.
constexpr uint32_t kFlagVanishWhenFaded = 0x100;
// A frame is cut into sub-steps where motions change; more than this many
// means a motion that never advances, and the rest of the frame is dropped.
constexpr int32_t kMaxSubSteps = 32;
constexpr float kHalfTurn = 3.14159265358979f;

// Whether the character's skeleton carries root motion: more than one
// joint, and joint 1 among them.
bool HasRootJoint(const CharacterObject& character)
{
    const qmgl::CModelObject* model = character.jointBuffer.GetModel();
    return model != nullptr && character.jointBuffer.GetJointCount() > 1 &&
           qmgl::CModelObject::MapJointId(model, CharacterMotionObject::kRootJointId) >= 0;
}

// Moves the model and world matrices by the sub-step's root motion.
void ApplyRootMotion(CharacterObject& character, int32_t kind, float scaled)
{
    const Math::Matrix44 previousOffset = character.offsetMatrix;
    const Math::Matrix44& root = character.motion.GetRootMatrix();
    character.offsetMatrix = root;
    Math::Matrix44 rootInverse;
    qmgl::RigidInverse(&rootInverse, root);
    switch (kind) {
    case 2: {
        const float time = character.motion.GetTime();
        JointSample sample;
        if (time > scaled &&
            character.motion.SampleJoint(&sample, character.jointBuffer.GetModel()->modelData, time - scaled,
                                         CharacterMotionObject::kRootJointId, 0, 0)) {
            Math::Matrix44 back{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
            back.r[3] = Math::Vector4{-sample.translation.x, -sample.translation.y, -sample.translation.z, 1.0f};
            character.modelMatrix = Math::MatrixMultiply(back, character.GetWorldMatrix());
        } else {
            character.modelMatrix = character.GetWorldMatrix();
        }
        break;
    }
    case 5:
        if (character.GetActLink().holding != 0) {
            character.modelMatrix = character.GetActLink().matrix;
            break;
        }
        [[fallthrough]];
    case 3:
        character.modelMatrix =
            Math::MatrixMultiply(Math::MatrixMultiply(rootInverse, previousOffset), character.modelMatrix);
        break;
    case 4:
        character.modelMatrix = Math::MatrixMultiply(
            Math::MatrixMultiply(Math::MatrixMultiply(rootInverse, Math::MatrixRotationY(kHalfTurn)), previousOffset),
            character.modelMatrix);
        break;
    default:
        // Between starts the model stays; the root's movement shows in the
        // world position below.
        break;
    }
    // The world keeps the model's axes; its position is the root's pivot.
    Math::Matrix44 world = character.modelMatrix;
    const Math::Matrix44 pivot = Math::MatrixMultiply(root, character.modelMatrix);
    world.r[3] = Math::Vector4{pivot.r[3].x, pivot.r[3].y, pivot.r[3].z, world.r[3].w};
    character.SetWorldMatrix(world);
}

// The motion layers of one sub-step into the joint buffer.
void WritePose(CharacterObject& character)
{
    character.motion.ApplyToPose();
    const qmgl::CModelObject* model = character.jointBuffer.GetModel();
    if (model == nullptr || character.jointBuffer.GetRecords() == nullptr)
        return;
    qmgl::CPoseBuffer buffer(model, character.jointBuffer.GetRecords());
    if (buffer.GetJointCount() != character.jointBuffer.GetJointCount())
        return;
    Animation::PoseBufferMotionPose pose(&buffer);
    for (BlendMotionObject* layer : {&character.blend0, &character.blend1, &character.blend2, &character.blend3,
                                     &character.blend4})
        layer->Apply(&pose);
}

// Counts the status timers down by the real step; each ends through its
// clear operation, which shows the status that still holds.
void UpdateStatusTimers(CharacterObject& character, float realDt)
{
    if (character.slowTimer > 0.0f) {
        character.slowTimer -= realDt;
        if (character.slowTimer <= 0.0f || character.hitPoints < 1)
            character.ClearSlow();
    }
    if (character.stopTimer > 0.0f) {
        if (character.stopOverride <= 0.0f)
            character.stopTimer -= realDt;
        else
            character.stopOverride -= realDt;
        if (character.stopTimer <= 0.0f)
            character.ClearStop();
    }
    if (character.status3Timer > 0.0f) {
        character.status3Timer -= realDt;
        if (character.status3Timer <= 0.0f)
            character.ClearStatus52();
    }
}

// The collision body: the bounding box's centre carried by model joint
// 2, turned with it, half the box's extent.
void PlaceCollisionBody(CharacterObject& character)
{
    Math::Matrix44 joint;
    if (character.model == nullptr || character.collisionBody == nullptr ||
        !ReadJointMatrix(ModelOf(character), kBodyJoint, &joint))
        return;
    const Math::Vector4 centre{(character.boundsMax.x + character.boundsMin.x) * 0.5f,
                               (character.boundsMax.y + character.boundsMin.y) * 0.5f,
                               (character.boundsMax.z + character.boundsMin.z) * 0.5f, 1.0f};
    Math::Quaternion rotation;
    Math::QuaternionFromMatrix(&rotation, joint);
    character.collisionBody->SetPosition(Math::Vector4Transform(centre, joint));
    character.collisionBody->SetRotation(rotation);
    character.collisionBody->SetExtents(Math::Vector4{(character.boundsMax.x - character.boundsMin.x) * 0.5f,
                                                      (character.boundsMax.y - character.boundsMin.y) * 0.5f,
                                                      (character.boundsMax.z - character.boundsMin.z) * 0.5f, 0.0f});
}

// Fade1 runs on the step's time and fade0 on the animation's; the end of
// fade0's fall vanishes a character marked for it, as does the end of its
// vanish countdown.
void AdvanceFades(CharacterObject& character, float dt, float animationDt)
{
    character.fade1.Update(dt);
    const bool falling = character.fade0.fadeOutRemaining > 0.0f;
    character.fade0.Update(animationDt);
    if (falling && character.fade0.fadeOutRemaining <= 0.0f && character.fade0.fadeOutLength != 0.0f &&
        (character.flags & kFlagVanishWhenFaded) != 0)
        character.flags |= kCharacterFlagVanished;
    if (character.vanishCountdown > 0.0f) {
        character.vanishCountdown -= dt;
        if (character.vanishCountdown <= 0.0f) {
            character.flags |= kCharacterFlagVanished;
            character.vanishCountdown = 0.0f;
        }
    }
}

// The wind area's values into the wind state of one model, where its kind
// has one.
void BlowOnModel(const CharacterObject& character, void* model, const void* operations)
{
    const auto* ops = static_cast<const Graphics::ModelOperationTable*>(operations);
    if (model == nullptr || ops == nullptr || ops->getWind == nullptr)
        return;
    qmgl::CWind* wind = nullptr;
    qmgl::S_TREE_SWAY_PARAMS* sway = nullptr;
    ops->getWind(static_cast<qmgl::CModelObject*>(model), &wind, &sway);
    Game::WindArea::ApplyWindToModel(character.windAreaBlend, wind, sway);
}

}  // namespace

void CharacterObject::DefaultUpdate(CharacterObject* character, const CharacterUpdateContext& context)
{
    if (character == nullptr)
        return;
    character->localLight.Update(context.realDt);
    const float animationDt = (character->flags & kFlagStillAnimation) != 0 ? 0.0f : context.dt;
    // Movement and animation need the model (the body and its probe do not).
    if ((character->flags & kFlagSkipStep) == 0 && character->model != nullptr) {
        AdvanceFades(*character, context.dt, animationDt);
        character->flags &= ~kFlagClearedEachStep;
        character->moveState.Update(animationDt, character, context);

        Animation::AnimationObject* layers[] = {&character->animation1, &character->animation2,
                                                &character->animation3};
        BlendMotionObject* layerMotions[] = {&character->blend0, &character->blend1, &character->blend2};
        character->animation.BeginFrame(animationDt);
        for (Animation::AnimationObject* layer : layers)
            layer->BeginFrame(animationDt);

        const bool rootJoint = HasRootJoint(*character);
        const void* skeleton =
            character->jointBuffer.GetModel() != nullptr ? character->jointBuffer.GetModel()->modelData : nullptr;
        float remaining = animationDt;
        for (int32_t subStep = 0; subStep < kMaxSubSteps; ++subStep) {
            character->animation.figureFlag = false;
            Animation::MotionStep step;
            character->animation.UpdateForCharacter(remaining, character, &character->motion, &step);
            remaining -= step.stepTime;
            const float scaled = step.stepTime * character->animation.GetSpeed();
            for (size_t i = 0; i < 3; ++i) {
                Animation::MotionStep layerStep;
                layers[i]->Advance(step.stepTime, character, layerMotions[i], &layerStep);
            }
            WritePose(*character);
            character->motion.ComputeRootMotion(skeleton);
            if (rootJoint) {
                ApplyRootMotion(*character, step.rootMotionKind, scaled);
                HeadLook::Update(character->headLook, *character);
            }
            if (!(remaining * step.stepTime > 0.0f))
                break;
        }

        // The procedural joints follow the posed model.
        const Graphics::ModelReference model = ModelOf(*character);
        JointSway::Update(character->jointSway, *character, context.dt);
        UpdateAuxiliaryJoints(model);

        UpdateStatusTimers(*character, context.realDt);
        if (animationDt > 0.0f)
            UpdateSneakMode(character, animationDt);
        character->flags &= ~kFlagClearedAfterStep;
        character->motion.SetRootAccumulationFrozen(false);
        character->animation3.EndFrame(animationDt);
        character->animation2.EndFrame(animationDt);
        character->animation1.EndFrame(animationDt);
        character->animation.EndFrame(animationDt);
    }
    // The wind of the area the character stands in blows on its own model
    // and on every model hung on it, every step.
    BlowOnModel(*character, character->model, character->modelOps);
    for (const AttachedModel& attached : character->attachedModels)
        BlowOnModel(*character, attached.model, attached.operations);
    UpdateWallHitAndBody(character, animationDt);
}

void CharacterObject::UpdateWallHitAndBody(CharacterObject* character, float dt)
{
    if (WallHitHandler* handler = character->wallHitHandler.handler) {
        const Math::Vector4& velocity = character->moveState.velocity;
        const float speedSquared = velocity.x * velocity.x + velocity.y * velocity.y + velocity.z * velocity.z;
        const bool ended = character->animation.IsMotionEnded();
        if ((character->flags & kCharacterFlagWallHit) != 0 &&
            (ended || (character->wallHitState > kWallHitKeepSeconds && speedSquared < kWallHitSlowSpeedSquared))) {
            ActCommandQueue::PushWallHitHandlerReset(&character->wallHitHandler);
            character->wallHitState = 0.0f;
        } else {
            handler->SetBodyMatrix(GetBodyMatrix(character));
            character->wallHitState += dt;
        }
    }
    PlaceCollisionBody(*character);
}

void DrawCharacter(CharacterObject* character, Graphics::RenderFrame* frame)
{
    if (character == nullptr)
        return;
    if (auto* drawing = dynamic_cast<DrawingWork*>(character->work))
        drawing->Draw(frame, character);
    else
        DefaultDraw(character, frame);
}

void DefaultDraw(CharacterObject* character, Graphics::RenderFrame* frame)
{
    if (character == nullptr || frame == nullptr || character->model == nullptr)
        return;
    if (!(character->GetOpacity() > 0.0f) || (character->flags & kFlagDrawnNormally) == 0)
        return;
    frame->QueueModel(static_cast<qmgl::CModelObject*>(character->model));
    for (size_t i = 0; i < character->attachedModels.size(); ++i) {
        if (i < character->partVisible.size() && character->partVisible[i] != 0)
            frame->QueueModel(static_cast<qmgl::CModelObject*>(character->attachedModels[i].model));
    }
}

}  // namespace Character
