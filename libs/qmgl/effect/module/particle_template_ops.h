// The four operations that change an emitter's template image in place,
// by the template's layout kind (int16 at template byte 4, 0-13):
//   0 SetRenderStateByte   byte 46 := b
//   1 AddRenderStateByte   byte 46 += b (8-bit wrap)
//   2 SetDrawFlag0800      bit 0x800 of the uint16 flags at byte 34
//   3 Prepare              red and blue bytes of the template's colour
//                          exchanged (file order red-first to the packed
//                          particle colour's blue-first); kind 13 also
//                          exchanges those of its kind-1 and kind-9 tracks
// Kinds 3, 11 and 12 ignore all four; 9 and 10 have no colour to prepare.
// Prepare runs once per loaded copy of the data (a second run restores the
// file order): the handle's prepared flag guards it.
//
// Every dispatcher takes the template's size in bytes and touches nothing
// past it; a kind outside 0-13 does nothing. The kind-13 track list is
// walked inside the template only, and stops (counted as
// EffectRefusal::UnknownTrackKind) at a track kind of unknown length.
//
// Thread rules: the template belongs to one emitter; callers hold whatever
// guards it (the effect lock for messages, the handle build for Prepare).
#pragma once
#include <cstdint>

namespace qmgl {

constexpr int32_t kParticleTemplateKindCount = 14;
// Template byte offsets the operations touch.
constexpr uint32_t kTemplateKindAt = 4;
constexpr uint32_t kTemplateCommandAt = 32;      // the draw command new particles copy
constexpr uint32_t kTemplateDrawFlagsAt = 34;
constexpr uint32_t kTemplateRenderStateAt = 46;
constexpr uint32_t kTemplateTrackCountAt = 164;  // kind 13: tracks in 16-byte units
constexpr uint32_t kTemplateTrackOffsetAt = 168; // kind 13: from template byte 32
constexpr uint16_t kTemplateDrawFlag0800 = 0x800;
constexpr uint32_t kTrackUnitBytes = 16;
constexpr uint32_t kTrackKindAt = 4;

struct S_PARTICLE_TEMPLATE_OPERATIONS {
    void (*setRenderStateByte)(uint8_t* image, uint32_t size, uint8_t value);  // 0
    void (*addRenderStateByte)(uint8_t* image, uint32_t size, uint8_t value);  // 1
    void (*setDrawFlag0800)(uint8_t* image, uint32_t size, bool on);          // 2
    void (*prepare)(uint8_t* image, uint32_t size);                           // 3
};
extern const S_PARTICLE_TEMPLATE_OPERATIONS ParticleTemplateOpTable[kParticleTemplateKindCount];

// The dispatchers: the row of the template's kind, or nothing.
void ParticleTemplateSetRenderStateByte(uint8_t* image, uint32_t size, uint8_t value);
void ParticleTemplateAddRenderStateByte(uint8_t* image, uint32_t size, uint8_t value);
void ParticleTemplateSetDrawFlag0800(uint8_t* image, uint32_t size, bool on);
void ParticleTemplatePrepare(uint8_t* image, uint32_t size);

// True when none of the four operations of the template's kind may write
// a byte of the template's [from, to) (the flags, the render-state byte,
// the colour bytes Prepare exchanges and, for kind 13, those of its
// tracks): what new particles copy from there stays as the template held
// it when the emitter was checked.
bool ParticleTemplateOpsAvoid(const uint8_t* image, uint32_t size, uint32_t from, uint32_t to);

// 16-byte units a track of `kind` spans (1, 9: 5; 3: 4; 4, 5: 3; 0, 2, 6,
// 7, 8, 10, 11: 2); 0 for a kind of unknown length.
uint32_t ParticleTrackSpan(int32_t kind);

}  // namespace qmgl
