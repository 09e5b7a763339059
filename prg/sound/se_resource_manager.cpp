#include "sound/se_resource_manager.h"

#include "app/singleton_ptr.h"
#include "menu/option_manager.h"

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

bool SeResourceManager::RegisterBank(int32_t category, int32_t slot, int32_t fileIndex, SeBankResource* bank)
{
    CategorySlot* free = nullptr;
    for (CategorySlot& entry : m_categorySlots) {
        if (entry.bank != nullptr && entry.category == category && entry.slot == slot)
            return false;
        if (entry.bank == nullptr && free == nullptr)
            free = &entry;
    }
    if (bank == nullptr || free == nullptr)
        return false;
    *free = CategorySlot{category, slot, fileIndex, bank};
    return true;
}

bool SeResourceManager::UnregisterBank(int32_t category, int32_t slot)
{
    bool removed = false;
    for (CategorySlot& entry : m_categorySlots) {
        if (entry.bank != nullptr && entry.category == category && (slot < 0 || entry.slot == slot)) {
            entry = CategorySlot{};
            removed = true;
        }
    }
    return removed;
}

SeBankResource* SeResourceManager::FindBank(int32_t category, int32_t slot) const
{
    for (const CategorySlot& entry : m_categorySlots) {
        if (entry.bank != nullptr && entry.category == category && entry.slot == slot)
            return entry.bank;
    }
    return nullptr;
}

int32_t SeResourceManager::FindBankFileIndex(int32_t category, int32_t slot) const
{
    for (const CategorySlot& entry : m_categorySlots) {
        if (entry.bank != nullptr && entry.category == category && entry.slot == slot)
            return entry.fileIndex;
    }
    return -1;
}

namespace {

const VoiceBankSubstitution* g_substitutions = nullptr;
int32_t g_substitutionCount = 0;

}  // namespace

void SetVoiceBankSubstitutions(const VoiceBankSubstitution* map, int32_t count)
{
    g_substitutions = map;
    g_substitutionCount = map != nullptr ? count : 0;
}

int32_t SubstituteVoiceBank(int32_t fileIndex)
{
    if (Menu::OptionManager::GetInstance()->GetVoiceLanguage() != 1)
        return fileIndex;
    for (int32_t i = 0; i < g_substitutionCount; ++i) {
        if (g_substitutions[i].fileIndex == fileIndex)
            return g_substitutions[i].alternative;
    }
    return fileIndex;
}

int32_t GetSeBankFileIndex(int32_t number)
{
    return number;
}

}  // namespace Sound
