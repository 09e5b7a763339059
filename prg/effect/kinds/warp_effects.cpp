#include "effect/kinds/warp_effects.h"

#include "character/character_manager.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "qmgl/core/math/math_constants.h"

namespace Effect {
namespace {

constexpr WarpJoint kKagomeJoints[KagomeWarp::kParts] = {
    {15, false, false}, {17, false, false}, {16, true, false}, {18, true, false}, {10, false, true},
};
constexpr WarpJoint kHakomeJoints[HakomeKWarp::kParts] = {
    {15, false, false}, {16, true, false}, {17, false, false}, {18, true, false}, {2, false, true},
};
constexpr WarpJoint kMistJoints[BossMist::kParts] = {
    {10, false, false}, {12, false, false}, {9, false, false},  {200, false, false}, {201, false, false},
    {15, false, false}, {16, true, false},  {17, false, false}, {18, true, false},   {3, false, false},
    {4, false, false},  {5, false, false},  {6, false, false},
};
constexpr const char* kMistNames[BossMist::kParts] = {
    "301_G_BOS_A_mist_a00", "301_G_BOS_A_mist_a01", "301_G_BOS_A_mist_a01", "301_G_BOS_A_mist_a01",
    "301_G_BOS_A_mist_a01", "301_G_BOS_A_mist_a02", "301_G_BOS_A_mist_a02", "301_G_BOS_A_mist_a02",
    "301_G_BOS_A_mist_a02", "301_G_BOS_A_mist_a03", "301_G_BOS_A_mist_a03", "301_G_BOS_A_mist_a03",
    "301_G_BOS_A_mist_a03",
};
constexpr const char* kKagomeWarpNames[2] = {"303_G_KAG_A_warp_a00", "303_G_KAG_A_warp_a01"};
constexpr const char* kKagomeBubbleNames[2] = {"303_G_KAG_A_bubble_a00", "303_G_KAG_A_bubble_a01"};
constexpr const char* kBossBubbleNames[2] = {"302_G_BOB_A_bubble_a00", "302_G_BOB_A_bubble_a01"};
constexpr const char* kBossTransformNames[2] = {"301_G_BOS_A_transform_a00", "301_G_BOS_A_transform_a01"};
constexpr const char* kBossBubble2Names[2] = {"301_G_BOS_A_bubble_a00", "301_G_BOS_A_bubble_a01"};
constexpr const char* kHakomeKWarpNames[2] = {"304_G_ISA_A_warp_a00", "304_G_ISA_A_warp_a01"};
constexpr const char* kHakomeGWarpNames[2] = {"318_G_RUV_A_warp_a00", "318_G_RUV_A_warp_a01"};
constexpr KindName kWarpNames[] = {
    {kKagomeWarp, kKagomeWarpNames[0]}, {kKagomeWarp, kKagomeWarpNames[1]},
    {kKagomeBubble, kKagomeBubbleNames[0]}, {kKagomeBubble, kKagomeBubbleNames[1]},
    {kBossBubble, kBossBubbleNames[0]}, {kBossBubble, kBossBubbleNames[1]},
    {kBossTransform, kBossTransformNames[0]}, {kBossTransform, kBossTransformNames[1]},
    {kBossBubble2, kBossBubble2Names[0]}, {kBossBubble2, kBossBubble2Names[1]},
    {kHakomeKWarp, kHakomeKWarpNames[0]}, {kHakomeKWarp, kHakomeKWarpNames[1]},
    {kHakomeGWarp, kHakomeGWarpNames[0]}, {kHakomeGWarp, kHakomeGWarpNames[1]},
};

}  // namespace

bool JointSetEffect::IsFinished()
{
    return !AnyPartRunning(Parts());
}

void JointSetEffect::Stop(float)
{
    StopParts(Parts());
}

void JointSetEffect::SetVisible(bool visible)
{
    DefaultControlObject::SetVisible(visible);
    ShowParts(Parts(), visible);
}

void JointSetEffect::MuteEmitters()
{
    MuteParts(Parts());
}

bool JointSetEffect::MakeParts(EffectDataResource* data, const char* const* names)
{
    BodyParts parts = Parts();
    const WarpJoint* joints = Joints();
    for (size_t i = 0; i < parts.size(); ++i) {
        const char* name = names != nullptr ? names[i] : joints[i].firstName ? firstName : secondName;
        ReleaseEffectHandle(parts[i].handle);
        parts[i].handle = CreateNamedEffectHandle(data, name);
    }
    return AnyPartHasHandle(parts);
}

bool JointSetEffect::FollowTarget()
{
    if (!FindBodyTarget(target).found)
        return false;
    BodyParts parts = Parts();
    const WarpJoint* joints = Joints();
    for (size_t i = 0; i < parts.size(); ++i)
        ReadBodyJoint(target, joints[i].joint, joints[i].turned, &parts[i].attachment.matrix);
    if (!bound) {
        BindParts(parts);
        bound = true;
    }
    return true;
}

// --- the Kagome family ---

KagomeWarp::~KagomeWarp()
{
    // Part 0's handle is also the inherited one; it is released once, here.
    effectHandle = nullptr;
    ReleaseParts(parts);
}

const WarpJoint* KagomeWarp::Joints() const
{
    return kKagomeJoints;
}

bool KagomeWarp::Initialize(EffectDataResource* data, const void* attach)
{
    effectHandle = nullptr;
    const bool made = MakeParts(data);
    effectHandle = parts[0].handle;
    target = ReadTargetKey(attach);
    return made;
}

void KagomeWarp::Update(float dt)
{
    if (!FollowTarget())
        Stop(-1.0f);
    UpdateParts(parts, dt);
}

void KagomeWarp::QueueDraw(Graphics::RenderFrame* frame)
{
    // A figure that photo mode hides must not show through its warp.
    if (const Character::CharacterObject* ghost = FindBodyCharacter(target))
        if ((ghost->figureFlag != 0 || ghost->figureFreeze != 0) && (ghost->flags & 0x1) == 0)
            return;
    PushParts(frame, kMainEffectQueue, BodyParts(parts).subspan(1));
    PushDraw(frame);
}

// --- the Hakome family ---

HakomeKWarp::~HakomeKWarp()
{
    ReleaseParts(parts);
}

const WarpJoint* HakomeKWarp::Joints() const
{
    return kHakomeJoints;
}

bool HakomeKWarp::Initialize(EffectDataResource* data, const void* attach)
{
    const bool made = MakeParts(data);
    bound = false;
    target = ReadTargetKey(attach);
    return made;
}

void HakomeKWarp::Update(float dt)
{
    if (!FollowTarget())
        Stop(-1.0f);
    UpdateParts(parts, dt);
}

void HakomeKWarp::QueueDraw(Graphics::RenderFrame* frame)
{
    PushParts(frame, kMainEffectQueue, parts);
}

// --- the boss mist ---

BossMist::~BossMist()
{
    ReleaseParts(parts);
}

const WarpJoint* BossMist::Joints() const
{
    return kMistJoints;
}

bool BossMist::Initialize(EffectDataResource* data, const void* attach)
{
    target = ReadTargetKey(attach);
    const bool made = MakeParts(data, kMistNames);
    StartParts(parts);
    return made;
}

void BossMist::Update(float dt)
{
    if (!FollowTarget())
        MuteEmitters();
    UpdateParts(parts, dt);
}

void BossMist::QueueDraw(Graphics::RenderFrame* frame)
{
    PushParts(frame, kSecondEffectQueue, parts);
}

bool WarpEffectNames(int32_t kind, const EffectNameSink& sink)
{
    if (kind == kBossMist) {
        for (const char* name : kMistNames)
            sink(name);
        return true;
    }
    return GiveKindNames(kWarpNames, kind, sink);
}

// --- creators ---

ControlObject* CreateKagomeWarp(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<KagomeWarp>(kKagomeWarp, effectIndex, handle, kKagomeWarpNames[0], kKagomeWarpNames[1]);
}

ControlObject* CreateKagomeBubble(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<KagomeWarp>(kKagomeBubble, effectIndex, handle, kKagomeBubbleNames[0],
                                         kKagomeBubbleNames[1]);
}

ControlObject* CreateBossBubble(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<KagomeWarp>(kBossBubble, effectIndex, handle, kBossBubbleNames[0], kBossBubbleNames[1]);
}

ControlObject* CreateBossTransform(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<KagomeWarp>(kBossTransform, effectIndex, handle, kBossTransformNames[0],
                                         kBossTransformNames[1]);
}

ControlObject* CreateBossBubble2(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<KagomeWarp>(kBossBubble2, effectIndex, handle, kBossBubble2Names[0], kBossBubble2Names[1]);
}

ControlObject* CreateHakomeKWarp(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<HakomeKWarp>(kHakomeKWarp, effectIndex, handle, kHakomeKWarpNames[0],
                                          kHakomeKWarpNames[1]);
}

ControlObject* CreateHakomeGWarp(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<HakomeKWarp>(kHakomeGWarp, effectIndex, handle, kHakomeGWarpNames[0],
                                          kHakomeGWarpNames[1]);
}

ControlObject* CreateBossMist(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<BossMist>(kBossMist, effectIndex, handle);
}

}  // namespace Effect
