// Character::WetCostumeCache: what the wet-costume step of a character
// (character/model/character_wet_look.h) finds by name, kept from one
// update to the next: the costume's dry, wet and mark part numbers, and per
// cloth blend target the sets found in the cloth file and the wetness last
// blended into the target's model. Each part is keyed on what it was found
// with and is found again once that changes.
//
// Thread rules: update thread, with the character it belongs to.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Character {

struct WetCostumeCache {
    // The blend targets: the main model under the costume's name (when the
    // costume lacks a part), and the dry and the wet part's attached model.
    static constexpr int32_t kTargetCostume = 0;
    static constexpr int32_t kTargetDryPart = 1;
    static constexpr int32_t kTargetWetPart = 2;
    static constexpr int32_t kTargetCount = 3;

    struct ClothTarget {
        // The cloth file the sets were found in (null: not looked up).
        const uint8_t* file = nullptr;
        uint64_t size = 0;
        int64_t drySet = -1;
        int64_t wetSet = -1;
        bool setsFound = false;
        // What was last blended (blended false: nothing since the sets).
        const void* model = nullptr;
        const void* operations = nullptr;
        float wetness = 0.0f;
        bool blended = false;
        // The log has told of a blend with some wetness in it.
        bool toldWet = false;
    };

    // The model data, its part-name strings, the variant and the number of
    // part flags the part numbers were found with.
    const void* modelData = nullptr;
    const uint8_t* nameStrings = nullptr;
    uint64_t nameBytes = 0;
    int64_t variant = 0;
    size_t flagCount = 0;
    bool found = false;
    // The variant names a costume; its parts' numbers (-1: no such part).
    bool hasCostume = false;
    int64_t dryPart = -1;
    int64_t wetPart = -1;
    int64_t markPart = -1;
    ClothTarget cloth[kTargetCount];
};

}  // namespace Character
