// Region modules: a placed emitter shape that an emitter tests its
// particles against once per step, to kill the particles that leave it,
// mark them by whether they are inside, run the type's inside and leave
// events, or wrap them back in from the opposite side. The shape is placed
// by a locator and a fixed offset matrix; the region matrix takes world
// points into shape space. Also here: the bind of an emitter's collision
// module (a collider record at its byte 16).
//
// Layout (16-byte aligned): +4 action kind 0-4, +8 test mask, +16 locator,
// +256 offset matrix, +320 region matrix (run time), +384 the shape.
//
// No emitter record places a region or collision module yet: these are
// functions on their records, called by whoever owns one.
//
// Thread rules: a region belongs to one emitter, used on its update thread.
#pragma once
#include <cstdint>

namespace qmgl {

class CEffectInstance;
struct ParticleEmitter;

enum ParticleRegionAction : int32_t {
    kRegionKillOutside,
    kRegionMark0,
    kRegionMark1,
    kRegionLeaveEvent,
    kRegionWrap,
    kParticleRegionActionCount
};
constexpr uint32_t kRegionKindAt = 4;
constexpr uint32_t kRegionMaskAt = 8;
constexpr uint32_t kRegionLocatorAt = 16;
constexpr uint32_t kRegionOffsetMatrixAt = 256;
constexpr uint32_t kRegionMatrixAt = 320;
constexpr uint32_t kRegionShapeAt = 384;
// The type-table columns the leave-event action calls.
constexpr int32_t kParticleTypeLeaveEvent = 7;
constexpr int32_t kParticleTypeInsideEvent = 8;

using ParticleRegionActionFn = void (*)(uint8_t* region, ParticleEmitter* emitter, void* particle,
                                       const float shapePoint[4]);
extern const ParticleRegionActionFn ParticleRegionActionTable[kParticleRegionActionCount];

void BindParticleRegion(uint8_t* region, const CEffectInstance* instance);
void ResetParticleRegion(uint8_t* region);
void UpdateParticleRegion(uint8_t* region, const CEffectInstance* instance, float dt);
// The per-particle test: the mask and counter, then the action at the
// particle's shape-space position.
void TestParticleRegion(uint8_t* region, ParticleEmitter* emitter, void* particle);

// The collision module's collider (at its byte 16) gets its row.
bool BindParticleCollisionModule(uint8_t* module);

// True when the region may be used with the emitter's particles: inside the
// data, 16-byte aligned, a known action, a valid locator and shape,
// worldPosition present, and a counter attribute whenever the mask is not 0.
bool ValidateParticleRegion(const void* region, const uint8_t* begin, const uint8_t* end,
                            const ParticleEmitter* emitter);

}  // namespace qmgl
