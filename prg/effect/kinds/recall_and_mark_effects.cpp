#include "effect/kinds/recall_and_mark_effects.h"

#include <algorithm>
#include <cstring>

#include "character/character_manager.h"
#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "effect/kinds/kind_effect_names.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "qmgl/core/math/math_constants.h"

namespace Effect {
namespace {

constexpr const char* kRecallLooks[3] = {
    "092_cmn_yobimodoshi_a00",
    "092_cmn_yobimodoshi_a01",
    "092_cmn_yobimodoshi_a02",
};
constexpr const char* kKindanItemName = "012_cmn_kindan_a00";
constexpr const char* kKindanCharaName = "012_cmn_kindan_a01";
constexpr KindName kMarkNames[] = {
    {kYobimodoshi, kRecallLooks[0]}, {kYobimodoshi, kRecallLooks[1]}, {kYobimodoshi, kRecallLooks[2]},
    {kKindanItem, kKindanItemName},  {kKindanChara, kKindanCharaName},
};

Math::Matrix44 TranslationTo(const Math::Vector4& position)
{
    Math::Matrix44 matrix = Math::IdentityMatrix();
    matrix.r[3] = Math::Vector4{position.x, position.y, position.z, 1.0f};
    return matrix;
}

}  // namespace

const char* Yobimodoshi::LookName(int32_t variant)
{
    if (variant < 0 || variant >= kVariantCount)
        return nullptr;
    return kRecallLooks[variant % 3];
}

void Yobimodoshi::Stop(float time)
{
    fadingOut = true;
    fadeOutTime = time;
    fadeOutLeft = time;
}

bool Yobimodoshi::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach == nullptr)
        return false;
    std::memcpy(&record, attach, sizeof(record));
    const char* name = LookName(record.variant);
    if (name == nullptr)
        return false;
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, name);
    if (effectHandle == nullptr)
        return false;
    SetEffectHandleMatrix(effectHandle, TranslationTo(record.position));
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    useSecondQueue = record.variant >= kFirstSecondQueueVariant;
    return true;
}

void Yobimodoshi::Update(float dt)
{
    SetEffectHandleMatrix(effectHandle, TranslationTo(record.position));
    if (!fadingOut) {
        fade.Step(effectHandle, record.level);
    } else {
        fadeOutLeft = std::max(fadeOutLeft - dt, 0.0f);
        // A stop of no length (or less) fades to 0 at once.
        const float factor = fadeOutTime > 0.0f ? fadeOutLeft * record.level / fadeOutTime : 0.0f;
        SetEffectHandleFade(effectHandle, factor);
    }
    UpdateEffectHandle(effectHandle, dt);
}

void Yobimodoshi::SetParam(const void* param)
{
    if (param == nullptr)
        return;
    std::memcpy(&record, param, sizeof(record));
    SetDelay(record.delay);
}

bool KindanMark::Initialize(EffectDataResource* data, const void* attach)
{
    if (attach == nullptr)
        return false;
    std::memcpy(&key, attach, sizeof(key));
    Math::Matrix44 matrix;
    if (!FindFollowed(&matrix))
        return false;
    ReleaseEffectHandle(effectHandle);
    effectHandle = CreateNamedEffectHandle(data, m_name);
    if (effectHandle == nullptr)
        return false;
    SetEffectHandleMatrix(effectHandle, matrix);
    RewindEffectHandle(effectHandle);
    StartEffectHandle(effectHandle);
    light.position = Math::Vector4{matrix.r[3].x, matrix.r[3].y, matrix.r[3].z, 1.0f};
    light.colour = Math::Vector4{1.0f, 1.0f, 1.0f, 1.0f};
    SetPointLightRange(&light, kInnerRadius, m_outerRadius, kIntensity);
    return true;
}

void KindanMark::Update(float dt)
{
    Math::Matrix44 matrix;
    if (FindFollowed(&matrix)) {
        SetEffectHandleMatrix(effectHandle, matrix);
        light.position = Math::Vector4{matrix.r[3].x, matrix.r[3].y, matrix.r[3].z, 1.0f};
    } else {
        Stop(-1.0f);
    }
    UpdateEffectHandle(effectHandle, dt);
}

void KindanMark::QueueDraw(Graphics::RenderFrame* frame)
{
    PushPointLight(frame, light);
    PushEffectHandle(frame, kMainEffectQueue, effectHandle);
}

KindanItem::KindanItem(int32_t kind, int32_t effectIndex, int32_t handle)
    : KindanMark(kind, effectIndex, handle, kKindanItemName, kOuterRadius)
{
}

bool KindanItem::FindFollowed(Math::Matrix44* out) const
{
    Item::ItemKey id;
    id.kind = key.type;
    id.category = key.category;
    id.id = key.id;
    const Item::ItemObject* item = Item::FindItemById(id);
    if (item == nullptr)
        return false;
    *out = item->world;
    return true;
}

KindanChara::KindanChara(int32_t kind, int32_t effectIndex, int32_t handle)
    : KindanMark(kind, effectIndex, handle, kKindanCharaName, kOuterRadius)
{
}

bool KindanChara::FindFollowed(Math::Matrix44* out) const
{
    Character::CharacterKey characterKey;
    characterKey.type = key.type;
    characterKey.category = key.category;
    characterKey.id = static_cast<uint16_t>(key.id);
    const Character::CharacterObject* character = Character::CharacterManager::FindByKey(characterKey);
    if (character == nullptr)
        return false;
    *out = character->GetWorldMatrix();
    return true;
}

bool RecallAndMarkEffectNames(int32_t kind, const EffectNameSink& sink)
{
    return GiveKindNames(kMarkNames, kind, sink);
}

ControlObject* CreateYobimodoshi(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<Yobimodoshi>(kYobimodoshi, effectIndex, handle);
}

ControlObject* CreateKindanItem(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<KindanItem>(kKindanItem, effectIndex, handle);
}

ControlObject* CreateKindanChara(int32_t effectIndex, int32_t handle, const void*, int32_t)
{
    return MakeControlObject<KindanChara>(kKindanChara, effectIndex, handle);
}

}  // namespace Effect
