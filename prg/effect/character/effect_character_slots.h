// What a character brings to the effect manager: the data slot of its type
// (its load set's effect package, per load-set instance), the standing
// effects of its type, and the effect records of its model's animation
// package ("EFECT" section, 120-byte records).
#pragma once
#include <cstdint>

namespace Animation {
class AnimationPackData;
}

namespace Effect {

// The type's slot, -1 for a type without one (140 is returned as is).
int32_t GetCharacterEffectSlot(int32_t type);
// The slot a character registers in: type 29 uses 140 only with the
// alternative-data flag, else the slot of type 28.
int32_t GetCharacterEffectSlot(int32_t type, bool alternativeData);

struct StandingEffect {
    int32_t slot;
    int32_t kind;
};
constexpr int32_t kMaxStandingEffects = 4;
// The standing effects of a type in start order; the number written.
int32_t GetStandingEffects(int32_t type, uint32_t traits, StandingEffect (&out)[kMaxStandingEffects]);

// One model effect record, as the tool attach kinds take it. The cutscene
// objects read the same records (scale as their second vector, pre-roll as
// their parameter, colour as their four integers).
struct ModelEffectRecord {
    float rotation[4] = {};  // x, y, z, w
    float offset[3] = {};
    float scale[3] = {};
    float time = 0.0f;  // seconds (stored in frames of 1/60 s)
    int32_t joint = 0;
    int32_t preRoll = 0;
    int32_t colour[4] = {-1, -1, -1, -1};  // red, green, blue, alpha; -1 keeps
    char name[65] = {};
    int32_t kind = 6;  // 7 for "_mask" names, 8 for "_HM" names, else 6
};
constexpr uint64_t kModelEffectRecordBytes = 120;

// The "EFECT" section of an animation pack: the pack entry of that name,
// whose records are its effect-event list (the pack has checked every
// offset and copied each 120-byte entry). Empty without a pack, a section
// or records.
struct ModelEffectSection {
    const uint8_t* records = nullptr;
    uint64_t bytes = 0;
};
ModelEffectSection FindModelEffectSection(const Animation::AnimationPackData* pack);

// Records that lie wholly inside the section.
uint32_t CountModelEffectRecords(uint64_t sectionBytes);
bool ReadModelEffectRecord(const uint8_t* section, uint64_t sectionBytes, uint32_t index, ModelEffectRecord* out);

}  // namespace Effect
