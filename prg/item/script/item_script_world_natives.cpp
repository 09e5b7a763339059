#include "item/script/item_script_world_natives.h"

#include <cstring>

#include "character/character_manager.h"
#include "character/collision/collision_probe.h"
#include "character/collision/stage_collision_world.h"
#include "item/equipment/item_hit.h"
#include "item/item_effects.h"
#include "item/item_kinds.h"
#include "item/item_object.h"
#include "item/script/item_script.h"
#include "item/script/item_script_native_args.h"
#include "system/milestone_report.h"

namespace Item {
namespace {

// The ground probe starts this far above the item and reaches this far down.
constexpr float kGroundProbeRise = 200.0f;
constexpr float kGroundProbeLength = 2200.0f;
// The probe's kind mask and include flag, both set.
constexpr uint64_t kGroundProbeMask = 1;
constexpr uint8_t kGroundProbeInclude = 1;
// Effects stop with their own fade.
constexpr float kNativeEffectStop = -1.0f;
// The debug colour's opaque alpha.
constexpr uint32_t kDebugColourAlpha = 0xFF000000u;

template <bool kIn>
uint16_t SetFade(qmgl::CScriptContext* context)
{
    NativeCall call(context);
    float length = 0.0f;
    if (call.TakeFloats(1, &length) != NativeArguments::kTaken || call.Script() == nullptr)
        return kNoResults;
    ItemScript* script = call.Script();
    if (script->target == nullptr)
        return kNoResults;
    if (kIn)
        script->target->fade.StartFadeIn(length, 0.0f);
    else  // ends together with the life
        script->target->fade.StartFadeOut(length, length - script->GetMotion().lifeTime);
    return kNoResults;
}

// The string argument's text and length; false on bad arguments.
bool TakeEffectName(NativeCall* call, const char** name, uint64_t* length)
{
    if (call->Take(1) != NativeArguments::kTaken || call->Script() == nullptr)
        return false;
    const char* text = nullptr;
    if (!call->values[0].GetStringText(&text) || text == nullptr)
        return false;
    *name = text;
    *length = std::strlen(text);
    return true;
}

// The first list entry with the name the string argument gives; -1 on bad
// arguments or when no entry has it.
int64_t FindNamedEffect(qmgl::CScriptContext* context, ScriptEffectList** effects)
{
    NativeCall call(context);
    const char* name = nullptr;
    uint64_t length = 0;
    if (!TakeEffectName(&call, &name, &length))
        return -1;
    *effects = &call.Script()->GetEffects();
    return (*effects)->FindFirst(name, length);
}

}  // namespace

uint16_t NativeSetFadeIn(qmgl::CScriptContext* context) { return SetFade<true>(context); }
uint16_t NativeSetFadeOut(qmgl::CScriptContext* context) { return SetFade<false>(context); }

uint16_t NativeGetGroundHeight(qmgl::CScriptContext* context)
{
    context->DropArguments();
    const ItemScript* script = static_cast<ItemScript*>(context->GetUserData());
    const Math::Vector4 position =
        script != nullptr ? script->GetMotion().position : Math::Vector4{0.0f, 0.0f, 0.0f, 0.0f};
    float height = position.y;
    bool found = false;
    Character::StageCollisionWorld world;
    if (world.Get() != nullptr) {
        Collision::ProbeHit hit;
        const Math::Vector4 start{position.x, position.y + kGroundProbeRise, position.z, position.w};
        Character::ProbeGround(&hit, world.Get(), start, kGroundProbeLength, kGroundProbeMask, kGroundProbeInclude);
        if (hit.hitObject != nullptr) {
            height = position.y - hit.hitPosition.y;
            found = true;
        }
    }
    if (!context->PushFloat(height))
        return kNoResults;
    return context->PushBool(found ? 1 : 0) ? 2 : 1;
}

uint16_t NativeHitResult(qmgl::CScriptContext* context)
{
    context->DropArguments();
    const ItemScript* script = static_cast<ItemScript*>(context->GetUserData());
    bool hit = false;
    if (script != nullptr && script->target != nullptr) {
        ItemObject* item = script->target;
        // The owner as registered now; null once it was released.
        Character::CharacterObject* owner =
            item->owner != nullptr ? Character::CharacterManager::FindByKey(item->owner->GetKey()) : nullptr;
        hit = Character::CheckItemHit(owner, item, GetItemKindData(item->key.kind));
    }
    return context->PushBool(hit ? 1 : 0) ? 1 : kNoResults;
}

uint16_t NativeEffectRequest(qmgl::CScriptContext* context)
{
    NativeCall call(context);
    const char* name = nullptr;
    uint64_t length = 0;
    if (!TakeEffectName(&call, &name, &length))
        return kNoResults;
    ItemScript* script = call.Script();
    if (script->target == nullptr)
        return kNoResults;
    const int32_t handle =
        CreateScriptEffect(name, script->target);
    if (handle != -1) {
        script->GetEffects().Insert(ScriptEffectEntry{name, length, handle, 0});
        const ItemKindName kind = GetItemKindName(script->target->key.kind);
        System::ReportMilestone("item: %.*s's script starts effect %.*s", static_cast<int>(kind.length), kind.name,
                                static_cast<int>(length), name);
    }
    return kNoResults;
}

uint16_t NativeEffectFinish(qmgl::CScriptContext* context)
{
    ScriptEffectList* effects = nullptr;
    const int64_t found = FindNamedEffect(context, &effects);
    if (found < 0)
        return kNoResults;
    ScriptEffectEntry& entry = (*effects)[static_cast<uint64_t>(found)];
    StopEffect(entry.handle, kNativeEffectStop);
    if (IsEffectFinished(entry.handle))
        effects->RemoveAt(static_cast<uint64_t>(found));
    else
        entry.finishing = 1;
    return kNoResults;
}

uint16_t NativeEffectKill(qmgl::CScriptContext* context)
{
    ScriptEffectList* effects = nullptr;
    const int64_t found = FindNamedEffect(context, &effects);
    if (found < 0)
        return kNoResults;
    DestroyEffect((*effects)[static_cast<uint64_t>(found)].handle);
    effects->RemoveAt(static_cast<uint64_t>(found));
    return kNoResults;
}

uint16_t NativeDisplayDebugSphere(qmgl::CScriptContext* context)
{
    NativeCall call(context);
    int32_t rgb[3] = {};
    if (call.TakeInts(3, rgb) != NativeArguments::kTaken || call.Script() == nullptr)
        return kNoResults;
    const uint32_t r = static_cast<uint32_t>(rgb[0]) & 0xFFu;
    const uint32_t g = static_cast<uint32_t>(rgb[1]) & 0xFFu;
    const uint32_t b = static_cast<uint32_t>(rgb[2]) & 0xFFu;
    call.Script()->SetDebugColour(kDebugColourAlpha + b * 65536u + g * 256u + r);
    return kNoResults;
}

}  // namespace Item
