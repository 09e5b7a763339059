#include "sound/se_resource_manager.h"

#include "app/singleton_ptr.h"

namespace Sound {

SeResourceManager* SeResourceManager::GetInstance()
{
    return System::SingletonPtr<SeResourceManager>::GetInstance();
}

bool SeResourceManager::RegisterBank(int32_t number, SeBankResource* bank)
{
    if (bank == nullptr)
        return false;
    Slot* free = nullptr;
    for (int32_t i = kFirstLoadedBankSlot; i < kBankSlotCount; ++i) {
        Slot& slot = m_slots[i];
        if (slot.bank == bank && slot.number == number)
            return true;
        if (slot.bank == nullptr && free == nullptr)
            free = &slot;
    }
    if (free == nullptr)
        return false;
    free->number = number;
    free->bank = bank;
    return true;
}

void SeResourceManager::UnregisterBank(int32_t number, SeBankResource* bank)
{
    for (Slot& slot : m_slots) {
        if (slot.bank == bank && slot.number == number)
            slot = Slot{};
    }
}

SeBankResource* SeResourceManager::FindBank(int32_t number) const
{
    for (const Slot& slot : m_slots) {
        if (slot.bank != nullptr && slot.number == number)
            return slot.bank;
    }
    return nullptr;
}

int32_t SeResourceManager::GetRegisteredCount() const
{
    int32_t count = 0;
    for (const Slot& slot : m_slots)
        count += slot.bank != nullptr ? 1 : 0;
    return count;
}

int32_t GetSeBankFileIndex(int32_t number)
{
    return number;
}

}  // namespace Sound
