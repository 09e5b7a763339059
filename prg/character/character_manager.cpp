#include "character/character_manager.h"

#include <atomic>

namespace Character {
namespace {

CharacterManager g_manager;
std::atomic<CharacterManager*> g_instance{nullptr};

}  // namespace

void CharacterManager::Initialize()
{
    g_instance.store(&g_manager, std::memory_order_release);
}

CharacterManager* CharacterManager::GetInstance()
{
    return g_instance.load(std::memory_order_acquire);
}

void ReleaseCharacterManager()
{
    g_instance.store(nullptr, std::memory_order_release);
}

}  // namespace Character
