#include "effect/effect_manager.h"

#include <cstddef>

#include "app/singleton_ptr.h"

namespace Effect {

Manager* Manager::GetInstance()
{
    return System::SingletonPtr<Manager>::GetInstance();
}

void Manager::Record(const char* what, int32_t slot)
{
    m_slotCalls.push_back(std::string(what) + " " + std::to_string(slot));
}

void Manager::RegisterEffectData(int32_t slot, EffectDataResource* data, int32_t /*set*/)
{
    Record(data != nullptr ? "register" : "register null", slot);
    if (!IsSlot(slot) || data == nullptr)
        return;
    m_slots[slot].data = data;
    ++m_slots[slot].useCount;
}

void Manager::ReleaseEffectData(int32_t slot, int32_t /*set*/)
{
    Record("release", slot);
    if (!IsSlot(slot))
        return;
    DataSlot& entry = m_slots[slot];
    if (--entry.useCount <= 0) {
        entry.data = nullptr;
        entry.useCount = 0;
    }
}

void Manager::StartStageEffects(int32_t slot)
{
    Record("start", slot);
}

void Manager::StopStageEffects(int32_t slot)
{
    Record("stop", slot);
}

EffectDataResource* Manager::GetEffectData(int32_t slot) const
{
    return IsSlot(slot) ? m_slots[slot].data : nullptr;
}

const Manager::LiveEffect* Manager::FindLive(int32_t handle) const
{
    for (const LiveEffect& effect : m_live)
        if (effect.handle == handle)
            return &effect;
    return nullptr;
}

int32_t Manager::AddLive()
{
    LiveEffect effect;
    effect.handle = m_nextHandle;
    // Handles stay positive; -1 means none.
    m_nextHandle = m_nextHandle == INT32_MAX ? 1 : m_nextHandle + 1;
    m_live.push_back(effect);
    return effect.handle;
}

void Manager::EndLive(int32_t handle)
{
    for (size_t i = 0; i < m_live.size();) {
        if (m_live[i].handle == handle)
            m_live.erase(m_live.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

int32_t Manager::CreateEffect(int32_t slot, const void* attach, int32_t number, int32_t set, int32_t flag)
{
    EffectCall call;
    call.kind = EffectCall::kCreate;
    call.slot = slot;
    call.attach = attach;
    call.number = number;
    call.set = set;
    call.flag = flag;
    call.handle = (m_refuseEffects || slot < 0 || slot >= kCreateSlotCount) ? -1 : AddLive();
    m_effectCalls.push_back(call);
    return call.handle;
}

int32_t Manager::CreateEffectByFileName(const void* attach, const char* name, int32_t kind, int32_t set, uint8_t flag,
                                        int32_t parameter)
{
    EffectCall call;
    call.kind = EffectCall::kCreateByName;
    call.attach = attach;
    call.number = kind;
    call.set = set;
    call.flag = flag;
    call.parameter = parameter;
    call.name = name != nullptr ? name : "";
    call.handle = (m_refuseEffects || call.name.empty()) ? -1 : AddLive();
    m_effectCalls.push_back(call);
    return call.handle;
}

void Manager::EndEffect(int32_t kind, int32_t handle, float stopTime)
{
    EffectCall call;
    call.kind = static_cast<EffectCall::Kind>(kind);
    call.handle = handle;
    call.stopTime = stopTime;
    m_effectCalls.push_back(call);
    if (handle != -1)
        EndLive(handle);
}

void Manager::StopEffect(int32_t handle, float stopTime)
{
    EndEffect(EffectCall::kStop, handle, stopTime);
}

void Manager::DestroyEffect(int32_t handle)
{
    EndEffect(EffectCall::kDestroy, handle, 0.0f);
}

bool Manager::IsEffectFinished(int32_t handle) const
{
    if (handle == -1 || m_live.empty())
        return true;
    const LiveEffect* effect = FindLive(handle);
    return effect != nullptr && effect->finished;
}

void Manager::SetEffectVisible(int32_t handle, bool visible)
{
    if (handle == -1)
        return;
    EffectCall call;
    call.kind = EffectCall::kVisible;
    call.handle = handle;
    call.visible = visible;
    m_effectCalls.push_back(call);
    for (LiveEffect& effect : m_live)
        if (effect.handle == handle) {
            effect.visible = visible;
            break;
        }
}

bool Manager::IsEffectLive(int32_t handle) const
{
    return FindLive(handle) != nullptr;
}

bool Manager::IsEffectVisible(int32_t handle) const
{
    const LiveEffect* effect = FindLive(handle);
    return effect != nullptr && effect->visible;
}

void Manager::MarkEffectFinished(int32_t handle)
{
    for (LiveEffect& effect : m_live)
        if (effect.handle == handle)
            effect.finished = true;
}

void Manager::ResetEffects()
{
    m_live.clear();
    m_effectCalls.clear();
    m_nextHandle = 1;
    m_refuseEffects = false;
}

int32_t Manager::GetEffectDataUseCount(int32_t slot) const
{
    return IsSlot(slot) ? m_slots[slot].useCount : 0;
}

}  // namespace Effect
