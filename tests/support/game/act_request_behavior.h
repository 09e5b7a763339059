// A behaviour host that does nothing but take act requests, so that
// RequestAct and RequestActWithTarget have a blackboard to write (they
// ignore a character without a behaviour). Installed from the game arena.
//
// Header-only, for the game's test program.
#pragma once
#include <cstdint>
#include <new>

#include "character/act/act_behavior.h"
#include "character/character_manager.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace testsupport {

struct GhostRigBehavior final : Character::ActBehaviorBase {};

// The create-behaviour dispatcher's form; false without arena memory.
inline bool InstallGhostRigBehavior(int32_t, Character::CharacterObject* character)
{
    qmgl::IMemoryAllocator* arena = System::get_game_allocator();
    void* memory = arena->Allocate(sizeof(GhostRigBehavior), &qmgl::kDefaultTag);
    if (memory == nullptr)
        return false;
    character->InstallBehavior(::new (memory) GhostRigBehavior, arena);
    return true;
}

// The act the character's blackboard holds as requested (-1 none).
inline int32_t RequestedActOf(const Character::CharacterObject* c)
{
    int32_t act = -1;
    Character::CharacterObject::GetActRequest(c, &act, nullptr);
    return act;
}

}  // namespace testsupport
