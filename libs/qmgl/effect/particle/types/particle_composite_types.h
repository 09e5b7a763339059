// Particle types 3 and 8: emitters whose particles carry whole effects. Each
// particle is an emitter-particle with a world matrix and a child-emitter
// transform state; the emitter owns four groups of records that follow its
// particles: child emission records (A), spawn-target records (B, spawners),
// child emitters (C, any type, driven through ParticleTypeTable) and
// force-field nodes (D). They draw nothing themselves: almost every column
// does the type's own part, then the same column of every child emitter.
// Type 8 differs in its particle layout and can keep a point list filled
// from its children's particles (ParticlePointList).
//
// Emitter record from 512: 512 motion, 516/520 the module list, 524 data
// flags (bit 4 release with released records, bit 5 retire finished
// particles), 528 spawn-on-particle block, counts of groups A-D at 536-548,
// their s-r tables at 552-564, 568 GPU block; type 8: 576 flag byte (bit 4
// point list), 578 point-list capacity, 580 UV animation.
//
// Particles: type 3 world matrix at 32, transform state at 96, age 320,
// life 324, rate slots at 336 + 12 i; type 8 matrix at 64, state at 144, age
// 140, its rate slot at 372. Type 8's parameter block: colour at 48, a value
// at 52, the point list at 56.
//
// Type 8 hands each running particle to its children while they emit
// (child byte 568) and itself as their parent (child byte 560); only
// ribbon children (type 9) keep those words, as the other types hold their
// own fields there.
//
// Thread rules: the emitter's update thread; the submission runs after it.
#pragma once
#include <cstdint>

namespace qmgl {

class ParticleDrawSink;
struct EffectViewRecord;
struct ParticleEmitter;
struct ParticlePointList;

// Group indices and the sizes of their records' tables.
// Where types 3 and 8 keep their spawn-on-particle block in the emitter.
constexpr uint32_t kCompositeSpawnBlockAt = 528;
constexpr uint32_t kCompositeGroupA = 0;  // child emission records
constexpr uint32_t kCompositeGroupB = 1;  // spawn-target records
constexpr uint32_t kCompositeGroupC = 2;  // child emitters
constexpr uint32_t kCompositeGroupD = 3;  // force-field nodes
constexpr uint32_t kCompositeDataRetire = 1u << 5;
constexpr uint8_t kType8KeepsPointList = 1u << 4;
// A finished emitter-particle's rate is at most this (the float 0x3A9C4000);
// so is the fade below which its own particles stop counting as live.
constexpr float kCompositeRateFloor = 1.1920929e-3f;

uint32_t CompositeGroupCount(const ParticleEmitter* emitter, uint32_t group);
// The group's table of s-r offsets to its records (null without one).
const void* CompositeGroupTable(const ParticleEmitter* emitter, uint32_t group);
void* CompositeGroupRecord(const ParticleEmitter* emitter, uint32_t group, uint32_t index);
// Type 8's point list (null without one).
ParticlePointList* CompositePointList(const ParticleEmitter* emitter);
// Message 7: the code's selector byte picks the group (0x92 spawn targets,
// 0x93 and 0x95 child emitters, 0x94 force-field nodes), its top byte one
// record (0xFF all; at or past the count none).
void DispatchCompositeMessage(ParticleEmitter* emitter, uint32_t code, void* data);

// The columns of type 3 (T = 3) and type 8's own (T = 8).
template <int32_t T> void CompositeUpdateParticle(ParticleEmitter* emitter, void* particle, float dt);
template <int32_t T> uintptr_t CompositeHandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload);
template <int32_t T> void CompositeRestartModules(ParticleEmitter* emitter);
template <int32_t T> void CompositeUpdateParticles(ParticleEmitter* emitter, float dt, bool spawn);
template <int32_t T> void CompositeSubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink,
                                                   const EffectViewRecord* view);
template <int32_t T> void CompositeKillOrphans(ParticleEmitter* emitter);
template <int32_t T> void CompositeUnhookParticle(ParticleEmitter* emitter, void* particle);
template <int32_t T> uintptr_t CompositeHookParticle(ParticleEmitter* emitter, void* particle);
template <int32_t T> uint8_t* CompositeGetColour(ParticleEmitter* emitter, uint8_t* params);
template <int32_t T> uint32_t CompositeGetGpuMemorySize(ParticleEmitter* emitter);
template <int32_t T> bool CompositeAllocateStorage(ParticleEmitter* emitter, void* context);
template <int32_t T> void CompositeReleaseStorage(ParticleEmitter* emitter, void* context);
template <int32_t T> void CompositeSetModel(ParticleEmitter* emitter, void* model);

// Shared by both types.
void CompositeSetParticleHook(ParticleEmitter* emitter, void* payload);
bool CompositeHasLiveParticles(ParticleEmitter* emitter);
uint32_t CompositeVerticesPerParticle(ParticleEmitter* emitter);
void* CompositeGetChildSpawner(ParticleEmitter* emitter);
void* CompositeGetGpuBlock(ParticleEmitter* emitter);
uint32_t CompositeGetGpuBlockId(ParticleEmitter* emitter);
void CompositeAdvanceSpawners(ParticleEmitter* emitter, float dt);
void CompositeResetAfterCopy(ParticleEmitter* emitter);
void CompositeSetModelOwner(ParticleEmitter* emitter, void* owner);
bool CompositeIsGpuActive(ParticleEmitter* emitter);
void CompositeSetLinkA(ParticleEmitter* emitter, void* pointer);
void CompositeSetLinkB(ParticleEmitter* emitter, void* pointer);
void CompositeSyncStamp(ParticleEmitter* emitter, uint32_t stamp);
void CompositeNotifyParamsA(ParticleEmitter* emitter, uint8_t flag);
void CompositeNotifyParamsB(ParticleEmitter* emitter, uint32_t word);
void CompositeNotifyParamsC(ParticleEmitter* emitter, uint8_t flag);
void CompositeNotifyModules(ParticleEmitter* emitter);
bool CompositeFadesWithInstance(ParticleEmitter* emitter);

}  // namespace qmgl
