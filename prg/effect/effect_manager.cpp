#include "effect/effect_manager.h"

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

int32_t Manager::GetEffectDataUseCount(int32_t slot) const
{
    return IsSlot(slot) ? m_slots[slot].useCount : 0;
}

}  // namespace Effect
