// The signatures of the 38 columns of qmgl::ParticleTypeTable and the
// bodies of row 0, the default of every column (the other rows reuse them
// wherever they have no body of their own).
//
// Thread rules: the emitter's (one thread at a time per emitter).
#pragma once
#include <cstdint>

#include "qmgl/effect/particle/particle_type_table.h"

namespace qmgl {

class ParticleDrawSink;
struct EffectViewRecord;

namespace particle_columns {
using UpdateParticle = void (*)(ParticleEmitter*, void* particle, float dt);                  // 0
using HandleMessage = uintptr_t (*)(ParticleEmitter*, uint32_t code, void** payload);         // 1
using RestartModules = void (*)(ParticleEmitter*);                                           // 2
using UpdateParticles = void (*)(ParticleEmitter*, float dt, bool spawn);                    // 3
using SubmitParticles = void (*)(ParticleEmitter*, ParticleDrawSink*, const EffectViewRecord*);  // 4
using KillOrphans = void (*)(ParticleEmitter*);                                              // 5
using SetParticleHook = void (*)(ParticleEmitter*, void* payload);                           // 6
using UnhookParticle = void (*)(ParticleEmitter*, void* particle);                           // 7
using HookParticle = uintptr_t (*)(ParticleEmitter*, void* particle);                        // 8
using HasLiveParticles = bool (*)(ParticleEmitter*);                                         // 9
using VerticesPerParticle = uint32_t (*)(ParticleEmitter*);                                  // 10
using GetColour = uint8_t* (*)(ParticleEmitter*, uint8_t* params);                           // 11
using GetBlock = void* (*)(ParticleEmitter*);                                                // 12, 13
using GetGpuBlockId = uint32_t (*)(ParticleEmitter*);                                        // 14
using GetGpuMemorySize = uint32_t (*)(ParticleEmitter*);                                     // 15
using AllocateStorage = bool (*)(ParticleEmitter*, void* context);                           // 16
using ReleaseStorage = void (*)(ParticleEmitter*, void* context);                            // 17
// 18, 20, 22, 24, 25
using PointerSetter = void (*)(ParticleEmitter*, void* pointer);
using AdvanceSpawners = void (*)(ParticleEmitter*, float dt);                                // 19
using EmitterOnly = void (*)(ParticleEmitter*);                                              // 21, 36
using Query = bool (*)(ParticleEmitter*);                                                    // 23, 37
using RecordGpuPass = bool (*)(ParticleEmitter*, void* list, float dt, int32_t pass, void* volume);  // 26, 27
using GpuSimulate = bool (*)(ParticleEmitter*, const EffectViewRecord*, int32_t mode);        // 28
using GpuSimulateFrame = void (*)(ParticleEmitter*, const EffectViewRecord*);                 // 29
// 30: the particle-light compute (display list, first light index, extra
// attributes); 31: the light collection without recording (a, first, out).
using GpuInstances = void (*)(ParticleEmitter*, void* list, uint32_t first, void* extra);     // 30, 31
using WordSetter = void (*)(ParticleEmitter*, uint32_t value);                               // 32, 34
using ByteSetter = void (*)(ParticleEmitter*, uint8_t value);                                // 33, 35
}  // namespace particle_columns

// The data flag of type 0 that kills a particle leaving the view, and the
// one that walks for released resource references.
constexpr uint32_t kParticleDataDieCulled = 1u << 3;
constexpr uint32_t kParticleDataKillOrphans = 1u << 4;
// Below this intensity an emitter that fades with its instance is not drawn
// (the float 0x37480000).
constexpr float kParticleIntensityFloor = 1.1920929e-5f;
// GPU vertex bytes per particle: 64 for type 7, 192 for the others.
constexpr uint32_t kGpuVertexBytesMesh = 64;
constexpr uint32_t kGpuVertexBytesQuad = 192;
// The state buffer holds the records, then five words and the live counter.
constexpr uint64_t kGpuStateBufferTailBytes = 24;
// The largest buffer the device makes; its sizes and offsets are 32-bit.
constexpr uint64_t kGpuBufferMaxBytes = 1ull << 31;
// Bind flags of a GPU emitter's buffers: the state buffer is read and written
// by the compute passes, the vertex buffer written by them and drawn from.
constexpr uint32_t kGpuStateBufferBind = 0x88;
constexpr uint32_t kGpuVertexBufferBind = 0x81;

// Row 0 (slots 0, 26-29 elsewhere: UpdateParticle in particle_update.h).
uintptr_t DefaultHandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload);
void DefaultRestartModules(ParticleEmitter* emitter);
void DefaultUpdateParticles(ParticleEmitter* emitter, float dt, bool spawn);
void DefaultSubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view);
void DefaultKillOrphans(ParticleEmitter* emitter);
void DefaultSetParticleHook(ParticleEmitter* emitter, void* payload);
void DefaultUnhookParticle(ParticleEmitter* emitter, void* particle);
uintptr_t DefaultHookParticle(ParticleEmitter* emitter, void* particle);
bool DefaultHasLiveParticles(ParticleEmitter* emitter);
uint32_t DefaultVerticesPerParticle(ParticleEmitter* emitter);
uint8_t* DefaultGetColour(ParticleEmitter* emitter, uint8_t* params);
void* DefaultGetChildSpawner(ParticleEmitter* emitter);
void* DefaultGetGpuBlock(ParticleEmitter* emitter);
uint32_t DefaultGetGpuBlockId(ParticleEmitter* emitter);
uint32_t DefaultGetGpuMemorySize(ParticleEmitter* emitter);
bool DefaultAllocateStorage(ParticleEmitter* emitter, void* context);
void DefaultReleaseStorage(ParticleEmitter* emitter, void* context);
void DefaultBindDrawCallback(ParticleEmitter* emitter, void* items);
void DefaultAdvanceSpawners(ParticleEmitter* emitter, float dt);
void DefaultSetModel(ParticleEmitter* emitter, void* model);
void DefaultResetAfterCopy(ParticleEmitter* emitter);
void DefaultSetModelOwner(ParticleEmitter* emitter, void* owner);
bool DefaultIsGpuActive(ParticleEmitter* emitter);
void DefaultSetLinkA(ParticleEmitter* emitter, void* pointer);
void DefaultSetLinkB(ParticleEmitter* emitter, void* pointer);
bool DefaultRecordGpuPass(ParticleEmitter* emitter, void* list, float dt, int32_t pass, void* volume);
bool DefaultPrepareGpuPass(ParticleEmitter* emitter, void* list, float dt, int32_t pass, void* volume);
bool DefaultGpuSimulate(ParticleEmitter* emitter, const EffectViewRecord* view, int32_t mode);
void DefaultGpuSimulateFrame(ParticleEmitter* emitter, const EffectViewRecord* view);
void DefaultRecordGpuInstances(ParticleEmitter* emitter, void* list, uint32_t first, void* extra);
void DefaultFinishGpuInstances(ParticleEmitter* emitter, void* context, uint32_t first, void* extra);
void DefaultSyncStamp(ParticleEmitter* emitter, uint32_t stamp);
void DefaultNotifyParamsA(ParticleEmitter* emitter, uint8_t flag);
void DefaultNotifyParamsB(ParticleEmitter* emitter, uint32_t word);
void DefaultNotifyParamsC(ParticleEmitter* emitter, uint8_t flag);
void DefaultNotifyModules(ParticleEmitter* emitter);
bool DefaultFadesWithInstance(ParticleEmitter* emitter);

// Types 1 and 2 (quads that turn in the view plane, oriented quads).
void Type1SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view);
uintptr_t Type1HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload);
void Type2UpdateParticles(ParticleEmitter* emitter, float dt, bool spawn);
void Type2SubmitParticles(ParticleEmitter* emitter, ParticleDrawSink* sink, const EffectViewRecord* view);
uintptr_t Type2HandleMessage(ParticleEmitter* emitter, uint32_t code, void** payload);
// Type 2's sort keys never pass this (the float 0x3F7FFF38).
constexpr float kType2KeyLimit = 0.99998808f;

// The fall-back of every type's message handler: message 0 sets state bit
// 5 from the payload word, 1 resets the emitter, 8 and 9 store the hook
// pairs (8 then tells the type), 10 hands the payload data to column 22, 24
// or 25 by payload kind 0, 1 or 2. Anything else: 0, nothing done.
struct S_PARTICLE_MESSAGE_PAYLOAD {
    uint32_t kind;
    void* data;
};
struct S_PARTICLE_HOOK_PAYLOAD {
    ParticleHook hook;
    void* context;
};
uintptr_t HandleCommonEmitterMessage(ParticleEmitter* emitter, uint32_t code, void** payload);

// Blend states 0-7 and the file's numbering (0, 2, 1, 5, 9, 3, 7, 11).
uint32_t BlendStateToFile(uint32_t state);
uint32_t BlendStateFromFile(uint32_t value);
// The 16-byte draw-state block of a parameter block and the six draw-state
// words of a draw-parameter record (the fourth the draw kind, at block byte 10).
void GetDrawState(uint32_t* record, const uint8_t* block);
void SetDrawState(uint8_t* block, const uint32_t* record);

// The intensity of the emitter object that owns the record's effect data
// (1 when none is known).
float GetEmitterIntensity(const ParticleEmitter* emitter);

}  // namespace qmgl
