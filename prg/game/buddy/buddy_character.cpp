#include "game/buddy/buddy_character.h"

#include <new>

#include "character/work/character_work_slot.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Game::Buddy {
namespace {

// The companion work's place in the game arena's books.
constexpr qmgl::S_ALLOCATION_TAG kBuddyWorkTag{48, 0};

Character::CharacterObject* g_buddyCharacter = nullptr;

// The animation scripts choose the companion's motion variants from her
// work's motion choice: they see the current companion's, or none.
void PublishMotionChoice(BuddyWork* work)
{
    Animation::ScriptServices services = Animation::GetScriptServices();
    services.companion = work != nullptr ? &work->motionChoice : nullptr;
    services.companionWorkTag = &BuddyWork::kDescriptor;
    Animation::SetScriptServices(services);
}

}  // namespace

BuddyWork* GetBuddyWork()
{
    Character::CharacterObject* c = g_buddyCharacter;
    if (c == nullptr || c->workRef.tag != &BuddyWork::kDescriptor)
        return nullptr;
    return static_cast<BuddyWork*>(c->workRef.work);
}

Character::CharacterObject* GetBuddyCharacter()
{
    const BuddyWork* work = GetBuddyWork();
    return work != nullptr ? work->character : nullptr;
}

BuddyWork* SetBuddyCharacter(Character::CharacterObject* character)
{
    if (character == nullptr) {
        ClearBuddyCharacter();
        return nullptr;
    }
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory =
        arena != nullptr ? arena->AllocateAligned(sizeof(BuddyWork), alignof(BuddyWork), &kBuddyWorkTag) : nullptr;
    // Without the memory the old work stays: installing a null work would
    // destroy the character's work and leave it with none.
    if (memory == nullptr)
        return nullptr;
    BuddyWork* work = ::new (memory) BuddyWork(character);
    // The old work goes once the new one is in place, so that a companion
    // work being replaced does not see itself as the current one.
    Character::ReplaceWork(character, work, arena, &BuddyWork::kDescriptor);
    g_buddyCharacter = character;
    PublishMotionChoice(work);
    return GetBuddyWork();
}

void ClearBuddyCharacter()
{
    g_buddyCharacter = nullptr;
    PublishMotionChoice(nullptr);
}

}  // namespace Game::Buddy
