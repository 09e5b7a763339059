// Game::Light::LocalLightEntry: one rig of the local lights a character or
// an item carries (two parallel lights and a hemisphere light), and where
// the rigs come from. The game's local-light data holds the rigs by
// character and item type, with presets; it hands its lookups in as it
// installs its data, and until then (or without a rig of the type) every
// lookup answers the built-in default of characters or items.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace Game::Light {

struct LocalLightParallel {
    Math::Vector4 rotation{0.0f, 0.0f, 0.0f, 0.0f};  // Euler angles in degrees
    Math::Vector4 color{0.0f, 0.0f, 0.0f, 1.0f};
};

struct LocalLightEntry {
    LocalLightParallel parallel[2];
    Math::Vector4 hemisphereRotation{0.0f, 0.0f, 0.0f, 0.0f};  // of the up direction, degrees
    Math::Vector4 skyColor{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector4 groundColor{0.0f, 0.0f, 0.0f, 1.0f};
    uint8_t flag = 0;
};
static_assert(sizeof(LocalLightEntry) == 128, "an entry is 128 bytes");

// A block of eight rows as a new entry has it: rotations 0, colours
// (0, 0, 0, 1), the flag clear.
inline void InitLocalLightBlock(LocalLightEntry* block)
{
    *block = LocalLightEntry{};
}

// The built-in rigs.
const LocalLightEntry& GetCharacterLocalLightDefault();
const LocalLightEntry& GetItemLocalLightDefault();

// A lookup of the type's rig (the preset `preset`, else the type's own;
// null `preset`: the type's own), null when the type has none.
using LocalLightFinder = const LocalLightEntry* (*)(uint32_t type, const char* preset);
// Installs the lookups (null: none; the defaults answer).
void SetLocalLightFinders(LocalLightFinder characters, LocalLightFinder items);
// The type's rig, else the built-in default. Never null.
const LocalLightEntry* FindCharacterLocalLight(uint32_t type, const char* preset);
const LocalLightEntry* FindItemLocalLight(uint32_t type, const char* preset);

}  // namespace Game::Light
