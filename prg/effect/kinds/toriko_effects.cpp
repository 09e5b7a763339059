#include "effect/kinds/toriko_effects.h"

#include <cstring>

#include "character/character_manager.h"
#include "character/collision/move_state.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "qmgl/core/math/math_constants.h"

namespace Effect {
namespace {

struct TorikoPart {
    const char* name;
    int32_t joint;
    bool mirrored;
};
constexpr TorikoPart kTorikoTable[TorikoCommon::kParts] = {
    {"337_G_TRI_A_00_cmn_a00", 12, false},  {"337_G_TRI_A_01_cmn_a01", 15, false},
    {"337_G_TRI_A_01_cmn_a01", 16, true},   {"337_G_TRI_A_02_cmn_a02", 17, false},
    {"337_G_TRI_A_02_cmn_a02", 18, true},   {"337_G_TRI_A_03_cmn_a03", 10, false},
    {"337_G_TRI_A_04_cmn_a04", 200, false}, {"337_G_TRI_A_04_cmn_a04", 201, true},
    {"337_G_TRI_A_05_cmn_a05", 3, false},   {"337_G_TRI_A_05_cmn_a05", 4, false},
    {"337_G_TRI_A_05_cmn_a05", 5, false},   {"337_G_TRI_A_05_cmn_a05", 6, false},
};
constexpr const char* kEnterName = "337_G_TRI_A_14_enter_a00";
constexpr const char* kDrippingName = "337_G_TRI_A_13_dripping_a00";
constexpr int32_t kDrippingJoint = 12;
constexpr int32_t kRootJoint = 0;

BodyParts One(BodyPart& part)
{
    return BodyParts(&part, 1);
}

}  // namespace

// --- TorikoCommon ---

TorikoCommon::~TorikoCommon()
{
    ReleaseParts(parts);
}

bool TorikoCommon::IsFinished()
{
    return !AnyPartRunning(parts);
}

void TorikoCommon::Stop(float)
{
    StopParts(parts);
    stopped = true;
}

bool TorikoCommon::Initialize(EffectDataResource* data, const void* attach)
{
    for (int32_t i = 0; i < kParts; ++i) {
        ReleaseEffectHandle(parts[i].handle);
        parts[i].handle = CreateNamedEffectHandle(data, kTorikoTable[i].name);
    }
    bound = false;
    target = ReadTargetKey(attach);
    return AnyPartHasHandle(parts);
}

void TorikoCommon::Update(float dt)
{
    const BodyTarget found = FindBodyTarget(target);
    if (!found.found)
        MuteEmitters();
    const bool first = !bound;
    bound = true;
    if (found.found) {
        for (int32_t i = 0; i < kParts; ++i) {
            BodyPart& part = parts[i];
            ReadBodyJoint(target, kTorikoTable[i].joint, kTorikoTable[i].mirrored, &part.attachment.matrix);
            if (first)
                BindEffectInstances(part.handle, &part.attachment);
            FadePart(part, found.visible, found.opacity, stopped);
        }
    }
    UpdateParts(parts, dt);
}

void TorikoCommon::QueueDraw(Graphics::RenderFrame* frame)
{
    if (!BodyEffectsHidden())
        PushParts(frame, kMainEffectQueue, parts);
}

void TorikoCommon::SetVisible(bool visible)
{
    DefaultControlObject::SetVisible(visible);
    ShowParts(parts, visible);
}

void TorikoCommon::MuteEmitters()
{
    MuteParts(parts);
}

// --- TorikoEnter ---

TorikoEnter::~TorikoEnter()
{
    ReleaseParts(One(part));
}

bool TorikoEnter::IsFinished()
{
    return !IsEffectHandleRunning(part.handle);
}

void TorikoEnter::Stop(float)
{
    StopEffectHandle(part.handle);
}

bool TorikoEnter::Initialize(EffectDataResource* data, const void* attach)
{
    ReleaseEffectHandle(part.handle);
    part.handle = CreateNamedEffectHandle(data, kEnterName);
    bound = false;
    target = ReadTargetKey(attach);
    return part.handle != nullptr;
}

void TorikoEnter::Update(float dt)
{
    const Character::CharacterObject* character = FindBodyCharacter(target);
    if (character == nullptr)
        Stop(-1.0f);
    const bool first = !bound;
    bound = true;
    if (character != nullptr) {
        Math::Matrix44 root;
        if (ReadCharacterJoint(*character, kRootJoint, &root))
            part.attachment.matrix = SurfaceMatrix(character->moveState.groundBelow.normal, root.r[3]);
        if (first)
            BindEffectInstances(part.handle, &part.attachment);
    }
    UpdateEffectHandle(part.handle, dt);
}

void TorikoEnter::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kMainEffectQueue, part.handle);
}

void TorikoEnter::SetVisible(bool visible)
{
    DefaultControlObject::SetVisible(visible);
    SetEffectHandleShown(part.handle, visible);
}

// --- TorikoDripping ---

TorikoDripping::~TorikoDripping()
{
    ReleaseParts(One(part));
}

bool TorikoDripping::IsFinished()
{
    return !IsEffectHandleRunning(part.handle);
}

void TorikoDripping::Stop(float)
{
    StopEffectHandle(part.handle);
    stopped = true;
}

bool TorikoDripping::Initialize(EffectDataResource* data, const void* attach)
{
    ReleaseEffectHandle(part.handle);
    part.handle = CreateNamedEffectHandle(data, kDrippingName);
    bound = false;
    target = ReadTargetKey(attach);
    return part.handle != nullptr;
}

void TorikoDripping::Update(float dt)
{
    const BodyTarget found = FindBodyTarget(target);
    if (!found.found)
        Stop(-1.0f);
    const bool first = !bound;
    bound = true;
    if (found.found) {
        ReadBodyJoint(target, kDrippingJoint, false, &part.attachment.matrix);
        if (first)
            BindEffectInstances(part.handle, &part.attachment);
        FadePart(part, found.visible, found.opacity, stopped);
    }
    UpdateEffectHandle(part.handle, dt);
}

void TorikoDripping::QueueDraw(Graphics::RenderFrame* frame)
{
    PushEffectHandle(frame, kMainEffectQueue, part.handle);
}

void TorikoDripping::SetVisible(bool visible)
{
    DefaultControlObject::SetVisible(visible);
    SetEffectHandleShown(part.handle, visible);
}

// --- creators ---

bool TorikoEffectNames(int32_t kind, const EffectNameSink& sink)
{
    switch (kind) {
    case kTorikoCommon:
        for (const TorikoPart& part : kTorikoTable)
            sink(part.name);
        return true;
    case kTorikoEnter: sink(kEnterName); return true;
    case kTorikoDripping: sink(kDrippingName); return true;
    default: return false;
    }
}

ControlObject* CreateTorikoCommon(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<TorikoCommon>(kTorikoCommon, effectIndex, handle);
}

ControlObject* CreateTorikoEnter(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<TorikoEnter>(kTorikoEnter, effectIndex, handle);
}

ControlObject* CreateTorikoDripping(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<TorikoDripping>(kTorikoDripping, effectIndex, handle);
}

}  // namespace Effect
