// The per-step character update and draw: the parts that do not depend on
// the kind of character (time scaling, the work object or default step, the
// light preset, the wall-hit probe request, the draw entry).
#include "character/character_update.h"

#include <cmath>
#include <cstring>
#include <string>

#include "character/act/blackboard_keys.h"
#include "character/act/act_command_queue.h"
#include "character/character_manager.h"
#include "character/model/character_model_data.h"
#include "character/control/character_step_services.h"
#include "character/simple_character_work.h"
#include "system/milestone_report.h"
#include "system/singleton_ptr.h"
#include "character/motion/pose/auxiliary_joints.h"
#include "character/motion/character_motion_object.h"
#include "character/motion/pose/head_look.h"
#include "character/motion/pose/ik_rig.h"
#include "character/motion/pose/joint_sway.h"
#include "character/model/model_joints.h"
#include "character/model/model_time_step.h"
#include "character/model/model_reference.h"
#include "character/motion/motion_objects.h"
#include "character/collision/wall_hit_handler.h"
#include "character/character_types.h"
#include "character/services/area_wind.h"
#include "character/camera/camera_services.h"
#include "character/services/stage_facts.h"
#include "character/services/party_members.h"
#include "character/services/player_facts.h"
#include "graphics/frame/render_frame.h"
#include "graphics/postfx/post_effect_builtin_requests.h"
#include "graphics/postfx/post_effect_manager.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_lines.h"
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
    // The ghost object finds its slot by the key in the position's first 8 bytes.
    float position[4] = {};
    static_assert(sizeof(CharacterKey) == 8, "a character key is one 64-bit word");
    std::memcpy(position, &c.GetKey(), sizeof(CharacterKey));
    Graphics::PostEffect::RequestAt(kPostEffectCategory, c.pendingPostEffect, position, kPostEffectPriority,
                                    c.moveParamValue);
    c.actStamp = c.pendingPostEffect;
}

// Enemies look at the player (her head, 100 above where she stands), or
// while they hold her, at the camera; without a player at nothing.
constexpr float kPlayerHeadRise = 100.0f;

void LookAtThePlayer(CharacterObject& character)
{
    if ((character.flags & kCharacterFlagIsEnemy) == 0)
        return;
    const CharacterObject* player = GetPlayerCharacter();
    if (player == nullptr) {
        character.lookAt.ClearTarget(0, 0);
        return;
    }
    if (character.GetActLink().holding != 0) {
        const qmgl::CCamera* view = Character::GetActiveCameraView();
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

// The step's context: the collision world held for the step, the time
// scaled by the stop and slow state (realDt stays), handed to the IK rig.
CharacterUpdateContext BeginStep(CharacterObject& character, const CharacterUpdateContext& context)
{
    CharacterUpdateContext step = context;
    if (step.collisionWorld != nullptr)
        step.collisionWorld->AddReference();
    if (character.stopTimer > 0.0f && character.stopOverride <= 0.0f)
        step.dt = 0.0f;
    else if (character.slowTimer > 0.0f)
        step.dt *= character.slowFactor;
    if (character.ikRig != nullptr)
        character.ikRig->SetTimeStep(step.dt);
    return step;
}

void EndStep(const CharacterUpdateContext& step)
{
    if (step.collisionWorld != nullptr)
        step.collisionWorld->ReleaseReference();
}

// A new preset name starts a fade from the old target.
void ChangePreset(CharacterObject& character, const char* wanted)
{
    character.wantedPresetName = wanted;
    if (character.wantedPresetName != character.presetName) {
        character.localLight.Retarget(Game::Light::FindCharacterLocalLight(
            static_cast<uint32_t>(character.GetType()), character.wantedPresetName.c_str()));
        character.presetName = character.wantedPresetName;
        if (character.presetName == "DEFAULT2") {
            System::ReportMilestone("light: character type %d takes the warm area's preset DEFAULT2",
                                    static_cast<int>(character.GetType()));
            if (character.localLight.GetFrom() != character.localLight.GetTo())
                System::ReportMilestone("light: character type %d fades from its last rig to the preset's",
                                        static_cast<int>(character.GetType()));
        }
    }
}

// A wall-hit probe is asked for while the character is pushed (the flag,
// or the sensor pass's blackboard copy of it) or glides; the request is
// repeated every step until a queued command has installed one. It needs
// a world to live in, so none is asked for without one.
void RequestWallHitHandler(CharacterObject& character, const CharacterUpdateContext& step)
{
    const bool pushed = (character.flags & kFlagWallHitRequest) != 0 ||
                        character.blackboard.FindBool(Act::Keys::FlagBit6) || character.positionGlide.state != PositionGlide::kIdle;
    if ((character.flags & kCharacterFlagWallHit) == 0 || character.wallHitHandler.handler != nullptr || !pushed ||
        step.collisionWorld == nullptr)
        return;
    WallHitHandlerSetup request;
    request.slot = &character.wallHitHandler;
    request.world = step.collisionWorld;
    request.eventGroup = step.collisionEvents;
    request.bodyMatrix = CharacterObject::GetBodyMatrix(&character);
    ActCommandQueue::PushWallHitHandlerSetup(request);
    character.wallHitState = 0.0f;
}

// Fade1 hides characters that would fill the camera: ghosts of a spectral
// type while the player plays a kind-15 motion, others while the camera
// sits inside them in the close-up camera modes.
constexpr float kCameraNearRadius = 20.0f;
constexpr float kCameraNearHit = 40.0f;
constexpr float kCameraFadeSeconds = 0.5f;
constexpr float kGhostFadeSeconds = 0.5f;
// Camera modes of the close-up views, and the guest character's kind.
constexpr int32_t kCameraModeFinder = 4;
constexpr int32_t kCameraModeCloseA = 7;
constexpr int32_t kCameraModeCloseB = 9;
constexpr int32_t kGuestCharacterKind = 3;

bool FallRunning(const System::FadeTimer& fade)
{
    return fade.fadeOutRemaining > 0.0f;
}

bool RiseRunning(const System::FadeTimer& fade)
{
    return fade.fadeInRemaining > 0.0f;
}

bool CameraNearTestApplies(const CharacterObject& character)
{
    const int32_t mode = Character::GetCameraMode();
    Character::PlayerFacts player;
    if (mode == kCameraModeFinder && Character::GetPlayerFacts(Character::GetPlayerObjectCharacter(), &player) &&
        player.characterKind == kGuestCharacterKind)
        return true;
    if (mode == kCameraModeCloseA || mode == kCameraModeCloseB)
        return true;
    return &character == Character::GetCompanionCharacter() && Character::IsTouchFlowActive();
}

void FadeNearTheCamera(CharacterObject& character)
{
    System::FadeTimer& fade = character.fade1;
    const float w = fade.GetWeight();
    if ((GetCharacterTraits(static_cast<uint32_t>(character.GetType())) & kTraitSpectral) != 0) {
        const CharacterObject* player = GetPlayerCharacter();
        if ((character.flags & kCharacterFlagIsEnemy) == 0 || player == nullptr)
            return;
        if (player->animation.IsMotionKind15()) {
            if (w > 0.0f && !FallRunning(fade))
                fade.StartFadeOut(kGhostFadeSeconds, 0.0f);
        } else if (w < 1.0f && !RiseRunning(fade)) {
            fade.StartFadeIn(kGhostFadeSeconds, 0.0f);
        }
        return;
    }
    if (CameraNearTestApplies(character)) {
        const qmgl::CCamera* view = Character::GetActiveCameraView();
        if (view == nullptr)
            return;
        Math::Vector4 low;
        Math::Vector4 high;
        Math::Vector4 direction{view->target.x - view->eye.x, view->target.y - view->eye.y,
                                view->target.z - view->eye.z, 0.0f};
        const float length = std::sqrt(direction.x * direction.x + direction.y * direction.y + direction.z * direction.z);
        if (length > 0.0f && ComputeModelJointBounds(ModelOf(character), &low, &high)) {
            direction = Math::Vector4{direction.x / length, direction.y / length, direction.z / length, 0.0f};
            const Math::Vector4 start{view->eye.x - direction.x * kCameraNearRadius,
                                      view->eye.y - direction.y * kCameraNearRadius,
                                      view->eye.z - direction.z * kCameraNearRadius, 1.0f};
            const qmgl::CCollisionAabb box{high, low};
            const qmgl::CCollisionRay ray{start, direction};
            Math::Vector4 hit;
            Math::Vector4 normal;
            const bool hits = box.IntersectRay(&hit, &normal, ray);
            const float dx = hit.x - start.x;
            const float dy = hit.y - start.y;
            const float dz = hit.z - start.z;
            if (hits && std::sqrt(dx * dx + dy * dy + dz * dz) < kCameraNearHit) {
                // Continue from the current weight.
                if (!FallRunning(fade))
                    fade.StartFadeOut(kCameraFadeSeconds, (1.0f - w) * kCameraFadeSeconds);
                return;
            }
        }
    }
    if (!RiseRunning(fade) && fade.fadeOutLength != 0.0f)
        fade.StartFadeIn(kCameraFadeSeconds, w * kCameraFadeSeconds);
}

// The plain preset: "DEFAULT2" while the light areas the character stands
// in give it a warm ambient colour (its red above its blue).
const char* DefaultPresetOf(const CharacterObject& character)
{
    const Math::Vector4& ambient = character.lightAreaBlend.ambient;
    return ambient.x > ambient.z ? "DEFAULT2" : "DEFAULT";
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
    return DefaultPresetOf(character);
}

void CharacterObject::Update(CharacterObject* character, const CharacterUpdateContext& context)
{
    if (character == nullptr)
        return;
    if (character->figureFlag != 0) {
        UpdateFigure(character, context);
        return;
    }
    CharacterUpdateContext step = BeginStep(*character, context);
    if (character->work != nullptr) {
        character->work->Update(step, character);
    } else {
        LookAtThePlayer(*character);
        DefaultUpdate(character, step);
    }
    ChangePreset(*character, ChooseLightPreset(*character));
    PostEffectOfState(*character);
    character->effects.Update(character);
    RequestWallHitHandler(*character, step);
    FadeNearTheCamera(*character);
    EndStep(step);
}

void CharacterObject::UpdateFigure(CharacterObject* character, const CharacterUpdateContext& context)
{
    if (character == nullptr)
        return;
    CharacterUpdateContext step = BeginStep(*character, context);
    if (character->work != nullptr)
        character->work->Update(step, character);
    else
        DefaultUpdate(character, step);
    // Figures take only the last three rules of the preset.
    if (!character->overridePresetName.empty())
        ChangePreset(*character, character->overridePresetName.c_str());
    else
        ChangePreset(*character, DefaultPresetOf(*character));
    if ((character->flags & kFlagFigureEffects) != 0)
        character->effects.Update(character);
    RequestWallHitHandler(*character, step);
    EndStep(step);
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
    character.PlaceWorldMatrix(world);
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
    Character::ApplyAreaWind(character.windAreaBlend, wind, sway);
}

// The sub-steps of one step: the main animation object cuts the step where
// motions change; each sub-step poses the model and moves the character by
// its root motion.
void RunSubSteps(CharacterObject& character, const CharacterUpdateContext& context, float animationDt, bool figure)
{
    Animation::AnimationObject* layers[] = {&character.animation1, &character.animation2, &character.animation3};
    BlendMotionObject* layerMotions[] = {&character.blend0, &character.blend1, &character.blend2};
    const Graphics::ModelReference model = ModelOf(character);
    const bool rootJoint = HasRootJoint(character);
    const void* skeleton =
        character.jointBuffer.GetModel() != nullptr ? character.jointBuffer.GetModel()->modelData : nullptr;
    const bool frozen = figure && character.figureFreezeAll != 0;
    float remaining = animationDt;
    for (int32_t subStep = 0; subStep < kMaxSubSteps; ++subStep) {
        character.animation.figureFlag = figure;
        Animation::MotionStep step;
        character.animation.UpdateForCharacter(frozen ? 0.0f : remaining, &character, &character.motion, &step);
        remaining -= step.stepTime;
        const float scaled = step.stepTime * character.animation.GetPace();
        StepFaceState(character, step.stepTime);
        for (size_t i = 0; i < 3; ++i) {
            Animation::MotionStep layerStep;
            layers[i]->Advance(step.stepTime, &character, layerMotions[i], &layerStep);
        }
        // The two blend layers no animation object drives take their
        // requests and play on by the sub-step themselves.
        for (BlendMotionObject* layer : {&character.blend3, &character.blend4}) {
            layer->ApplyPending();
            layer->Update(step.stepTime, step.stepTime);
        }
        StepMoveBlend(character, step.stepTime);

        if (model.operations != nullptr && model.operations->resetPose != nullptr)
            model.operations->resetPose(model.model);
        WritePose(character);
        JointOverrideList overrides;
        UpdateJointOverrides(character.headLook, character, overrides);
        ApplyFaceState(character);
        if (character.ikRig != nullptr) {
            character.ikRig->TakeBuffer(&character.jointBuffer);
            character.ikRig->Solve();
            character.ikRig->GiveBuffer(&character.jointBuffer);
        }
        HandPoseToModel(character, model, overrides);
        character.motion.ComputeRootMotion(skeleton);

        if (rootJoint) {
            ApplyRootMotion(character, step.rootMotionKind, scaled);
            PlayerPoseStep(character, context);
            StepLookAt(character, step.stepTime);
            UpdateLookAt(character);
            HeadLook::Update(character.headLook, character);
        }
        if (!(remaining * step.stepTime > 0.0f))
            break;
    }
}

// The room the character stands in, while the story's route graph exists,
// looked up from the room she was in: she keeps it when she leaves every
// area, and where areas overlap.
void UpdateRoom(CharacterObject& character)
{
    Game::RouteSearch::RouteNode* room = nullptr;
    if (Character::FindRouteArea(character.GetWorldMatrix().r[3], character.currentRoom, &room))
        character.currentRoom = room;
}

// The number of the model the shape (facial) motion plays on: its name up
// to the first '.' in the model data's name index; -1 when it plays on
// none. The motion advances when it does.
// Shape motions advance by the step over the playback speed in the
// figure and simple steps; at speed 0 they stand (the quotient would be
// infinite).
enum class ShapeAdvance { kPlain, kOverSpeed, kOverSpeedOrStand };

int32_t AdvanceShapeMotion(CharacterObject& character, float dt, ShapeAdvance mode)
{
    const auto* data = static_cast<const CharacterModelData*>(character.modelData);
    const std::string& name = character.shapeMotion.GetName();
    const size_t length = name.find('.') == std::string::npos ? name.size() : name.find('.');
    if (data == nullptr || length == 0)
        return -1;
    const int64_t number = FindModelNumber(*data, qmx::data::Name{name.data(), length});
    if (number < 0 || number > INT32_MAX)
        return -1;
    const float speed = character.animation.GetPace();
    if (mode == ShapeAdvance::kOverSpeedOrStand && speed == 0.0f)
        return static_cast<int32_t>(number);
    const float advance = mode != ShapeAdvance::kPlain && speed != 0.0f ? dt / speed : dt;
    character.shapeMotion.Update(advance, advance);
    return static_cast<int32_t>(number);
}

// The model matrices: root x second model-space matrix x model matrix on
// the main model, then the procedural joints and the wind, then each
// attached model the same way.
void PlaceModels(CharacterObject& character, float dt, int32_t shapeModel)
{
    const Graphics::ModelReference model = ModelOf(character);
    const Math::Matrix44 placed = Math::MatrixMultiply(
        Math::MatrixMultiply(character.motion.GetRootMatrix(), character.previousModelMatrix), character.modelMatrix);
    // The posted job reads its reference after this step returns, so the
    // reference lives in the character.
    if (shapeModel >= 0 && shapeModel == character.modelVariant) {
        character.shapeMotionTarget = model;
        character.shapeMotion.ApplyToModel(character.shapeMotionTarget);
    }
    if (model.operations != nullptr && model.operations->setModelMatrix != nullptr)
        model.operations->setModelMatrix(model.model, placed);
    JointSway::Update(character.jointSway, character, dt);
    UpdateAuxiliaryJoints(model);
    BlowOnModel(character, character.model, character.modelOps);
    AdvanceModelTime(character, model.model, model.operations, dt);
    for (size_t i = 0; i < character.attachedModels.size(); ++i) {
        const AttachedModel& attached = character.attachedModels[i];
        const auto* ops = static_cast<const Graphics::ModelOperationTable*>(attached.operations);
        auto* object = static_cast<qmgl::CModelObject*>(attached.model);
        if (object == nullptr || ops == nullptr)
            continue;
        if (ops->resetPose != nullptr)
            ops->resetPose(object);
        if (shapeModel >= 0 && shapeModel == character.modelVariant + 1 + static_cast<int64_t>(i)) {
            character.shapeMotionTarget = Graphics::ModelReference{attached.allocator, object, ops};
            character.shapeMotion.ApplyToModel(character.shapeMotionTarget);
        }
        if (ops->setModelMatrix != nullptr)
            ops->setModelMatrix(object, placed);
        BlowOnModel(character, object, ops);
        AdvanceModelTime(character, object, ops, dt);
    }
}

}  // namespace


void CharacterObject::DefaultUpdate(CharacterObject* character, const CharacterUpdateContext& context)
{
    if (character == nullptr)
        return;
    // A skipped step, or one without a model, changes nothing at all.
    if ((character->flags & kFlagSkipStep) != 0 || character->model == nullptr)
        return;
    const bool figure = character->figureFlag != 0;
    CharacterUpdateContext step = context;
    if (figure && (character->figureFreeze != 0 || character->figureFreezeAll != 0))
        step.dt = step.realDt = 0.0f;
    const float animationDt = (character->flags & kFlagStillAnimation) != 0 ? 0.0f : step.dt;
    character->localLight.Update(step.realDt);
    AdvanceFades(*character, step.dt, animationDt);
    character->flags &= ~kFlagClearedEachStep;
    character->moveState.Update(animationDt, character, step);

    Animation::AnimationObject* layers[] = {&character->animation1, &character->animation2, &character->animation3};
    character->animation.BeginFrame(animationDt);
    for (Animation::AnimationObject* layer : layers)
        layer->BeginFrame(animationDt);
    RunSubSteps(*character, step, animationDt, figure);

    UpdateRoom(*character);
    const int32_t shapeModel =
        AdvanceShapeMotion(*character, animationDt, figure ? ShapeAdvance::kOverSpeed : ShapeAdvance::kPlain);
    PlaceModels(*character, step.dt, shapeModel);

    UpdateStatusTimers(*character, step.realDt);
    if (animationDt > 0.0f)
        UpdateSneakMode(character, animationDt);
    character->flags &= ~kFlagClearedAfterStep;
    character->motion.SetRootAccumulationFrozen(false);
    character->animation3.EndFrame(animationDt);
    character->animation2.EndFrame(animationDt);
    character->animation1.EndFrame(animationDt);
    character->animation.EndFrame(animationDt);
    UpdateWallHitAndBody(character, animationDt);
}

void SimpleCharacterWork::Update(const CharacterUpdateContext& context, CharacterObject* character)
{
    if (character == nullptr || (character->flags & kFlagSkipStep) != 0 || character->model == nullptr)
        return;
    CharacterObject& c = *character;
    const float t = (c.flags & kFlagStillAnimation) != 0 ? 0.0f : context.dt;
    // The light blend runs on the step even while frozen.
    c.localLight.Update(context.dt);
    const bool falling = c.fade0.fadeOutRemaining > 0.0f;
    c.fade0.Update(t);
    if (falling && c.fade0.fadeOutRemaining <= 0.0f && c.fade0.fadeOutLength != 0.0f &&
        (c.flags & kFlagVanishWhenFaded) != 0)
        c.flags |= kCharacterFlagVanished;
    c.flags &= ~kFlagClearedEachStep;
    c.moveState.Update(t, character, context);
    c.animation.BeginFrame(t);

    const Graphics::ModelReference model = ModelOf(c);
    const bool rootJoint = HasRootJoint(c);
    float remaining = t;
    float consumed = 0.0f;
    for (int32_t subStep = 0; subStep < kMaxSubSteps; ++subStep) {
        Animation::MotionStep step;
        c.animation.UpdateForCharacter(remaining, character, &c.motion, &step);
        consumed = step.stepTime;
        remaining -= consumed;
        if (model.operations != nullptr && model.operations->resetPose != nullptr)
            model.operations->resetPose(model.model);
        c.motion.ApplyToPose();
        if (rootJoint)
            ApplyRootMotion(c, step.rootMotionKind, consumed * c.animation.GetPace());
        if (!(remaining > 0.0f))
            break;
    }
    UpdateRoom(c);
    const int32_t shapeModel = AdvanceShapeMotion(c, consumed, ShapeAdvance::kOverSpeedOrStand);

    const Math::Matrix44 placed = Math::MatrixMultiply(c.previousModelMatrix, c.GetWorldMatrix());
    auto place = [&](void* object, const void* operations, int64_t number, qmgl::IMemoryAllocator* allocator) {
        const auto* ops = static_cast<const Graphics::ModelOperationTable*>(operations);
        auto* m = static_cast<qmgl::CModelObject*>(object);
        if (m == nullptr || ops == nullptr)
            return;
        if (number != c.modelVariant && ops->resetPose != nullptr)
            ops->resetPose(m);
        if (shapeModel >= 0 && shapeModel == number) {
            c.shapeMotionTarget = Graphics::ModelReference{allocator, m, ops};
            c.shapeMotion.ApplyToModel(c.shapeMotionTarget);
        }
        if (ops->setModelMatrix != nullptr)
            ops->setModelMatrix(m, placed);
        // The model's own time (cloth, wind, timers) runs on the step even
        // while frozen, as the light blend does.
        AdvanceModelTime(c, m, ops, context.dt);
    };
    place(c.model, c.modelOps, c.modelVariant, c.modelAllocator);
    for (size_t i = 0; i < c.attachedModels.size(); ++i)
        place(c.attachedModels[i].model, c.attachedModels[i].operations, c.modelVariant + 1 + static_cast<int64_t>(i),
              c.attachedModels[i].allocator);
    CharacterObject::UpdateWallHitAndBody(character, t);
}

void CharacterWork::Update(const CharacterUpdateContext& context, CharacterObject* character)
{
    CharacterObject::DefaultUpdate(character, context);
}

void CharacterObject::UpdateWallHitAndBody(CharacterObject* character, float dt)
{
    if (WallHitHandler* handler = character->wallHitHandler.handler) {
        const float speed = character->moveState.speed;
        const float speedSquared = speed * speed;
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

}  // namespace Character
