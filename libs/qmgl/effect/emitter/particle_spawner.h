// qmgl::CParticleSpawner: a record of effect data that decides how many
// particles a burst makes and where, and holds the expression programs the
// new particles' attributes are computed from. It works in place: its
// run-time fields live inside the record.
//
// Record (160 bytes; "slot" = self-relative int32 to another object of the
// data, 0 absent; "program" = a slot to an S_EXPRESSION):
//   4 mode word: bits 0-3 mode code, bit 4 inherit offset, bit 5 run-time
//     fields initialised        8 frame offset        12 frame random range
//   16 animation link (run time, see SetSpawnerAnimationLink)
//   24 variant base   28 variant random range
//   32 slot: the emitter     36 program: count per burst
//   40 program: spawn matrix (optional)   44 slot: position shape (optional)
//   48 slot: rotation-axis shape    52 program: rotation angle
//   56 slot: direction shape        60 program: direction scale
//   64-88 programs: scalar attribute parameters   92-104 programs: R, G, B, A
//   112 inherit factor   124 position scale (1.0 outside bursts)
//   128 position offset of the burst   144 program base during a burst
//   152 particle count of the burst   156 index of the particle (with a
//   spawn-matrix program only)
//
// Programs run with the record at 144 as their base: a 416-byte spawn
// context, or the parent particle when a particle spawns children; outside
// a burst they see a zeroed spawn context.
//
// Data is not trusted: ValidateParticleSpawner runs once when the spawner
// is bound, and only a validated record is used.
//
// Thread rules: a burst writes the run-time fields and must not overlap
// another burst or message of the same spawner; random steps take the
// effect lock.
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"
#include "qmgl/effect/emitter/particle_attach_target.h"

namespace qmgl {

struct ParticleEmitter;
class RecordSpanList;
struct S_EMITTER_SHAPE;
struct S_EXPRESSION;

// Mode word bits.
constexpr uint32_t kSpawnerModeCodeMask = 0xF;
constexpr uint32_t kSpawnerInheritOffset = 1u << 4;
constexpr uint32_t kSpawnerRuntimeReady = 1u << 5;
// Angles at or below this magnitude rotate nothing.
constexpr float kSpawnerRotationEpsilon = 1.1920929e-05f;
// Most particles one burst makes, whatever its count program gives: a
// burst stops early only when its emitter has no record left, and particles
// that die in their first update give theirs back at once.
constexpr int64_t kSpawnerMaxBurstParticles = 65536;

struct CParticleSpawner {
    int32_t recordSize;
    uint32_t mode;
    int32_t frameOffset;
    uint32_t frameRange;
    // The animation object whose frame RandomFrame starts from; set at run
    // time only, never taken from the data (binding clears it).
    const void* animationLink;
    int32_t variantBase;
    uint32_t variantRange;
    int32_t emitterSlot;
    int32_t countProgram;
    int32_t matrixProgram;
    int32_t positionShape;
    int32_t axisShape;
    int32_t angleProgram;
    int32_t directionShape;
    int32_t directionScaleProgram;
    int32_t parameterPrograms[7];  // 64, 68, 72, 76, 80, 84, 88
    int32_t colourPrograms[4];     // 92-104: red, green, blue, alpha
    int32_t animationSlot;         // 108: kept as the data has it, never followed
    float inheritFactor;
    uint8_t reserved116[8];
    float positionScale;
    Math::Vector4 positionOffset;
    const uint8_t* programBase;
    float burstCount;
    float burstIndex;

    // The scalar program whose slot is at byte `programOffset` of the
    // record, run on the burst's base (0 when the program is absent).
    static float EvaluateParameter(const CParticleSpawner* spawner, uint32_t programOffset);
    ParticleEmitter* Emitter() const;
    S_EMITTER_SHAPE* Shape(const int32_t& slot) const;
    const S_EXPRESSION* Program(const int32_t& slot) const;

    // Returns the particles it made (at most kSpawnerMaxBurstParticles).
    static int64_t SpawnBurst(CParticleSpawner* spawner, const Math::Matrix44& emitterMatrix,
                           const Math::Vector4& position, const Math::Vector4& offset, const void* context,
                           ParticleAttachTarget* attach, float dt);
    static void SamplePosition(const CParticleSpawner* spawner, Math::Vector4* out,
                               const Math::Matrix44& emitterMatrix);
    static void SampleDirection(const CParticleSpawner* spawner, Math::Vector4* out);
    static void SampleRotation(const CParticleSpawner* spawner, Math::Matrix44* out);
    static uint32_t RandomFrame(const CParticleSpawner* spawner);
    static uint32_t RandomVariant(const CParticleSpawner* spawner);
    static void HandleMessage(CParticleSpawner* spawner, uint32_t type, void* payload);
    static void Reset(CParticleSpawner* spawner);
    static void SpawnFromRequest(CParticleSpawner* spawner, const void* request);
    static void SpawnAt(CParticleSpawner* spawner, const Math::Matrix44& matrix, const Math::Vector4& point,
                        void* context);
    // SpawnAt with the frame new particles attach to given apart (null for
    // none): a request's context dies with the request, so its particles
    // must not keep the context's frame.
    static void SpawnAtAttached(CParticleSpawner* spawner, const Math::Matrix44& matrix, const Math::Vector4& point,
                                void* context, ParticleAttachTarget* attach);
    static void SpawnAtMatrix(CParticleSpawner* spawner, const Math::Matrix44& matrix, void* context);
    // Message 6 on any record with the {frame offset, frame range} pair at
    // bytes 8 and 12: `value` is a value source of kind 16.
    static void SetFrameFromMessage(void* frameRecord, const void* value);
};
static_assert(offsetof(CParticleSpawner, emitterSlot) == 32, "emitter slot at 32");
static_assert(offsetof(CParticleSpawner, parameterPrograms) == 64, "parameter programs at 64");
static_assert(offsetof(CParticleSpawner, animationSlot) == 108, "animation slot at 108");
static_assert(offsetof(CParticleSpawner, positionScale) == 124, "position scale at 124");
static_assert(offsetof(CParticleSpawner, programBase) == 144, "program base at 144");
static_assert(offsetof(CParticleSpawner, burstIndex) == 156, "particle index at 156");
static_assert(sizeof(CParticleSpawner) == 160, "a spawner is 160 bytes");

// The spawn context of requests and SpawnAt: 416 bytes, its size first; the
// attach frame at 160 and the matrix that inherited offsets pass through at
// 304.
constexpr uint32_t kSpawnContextBytes = 416;
constexpr uint32_t kSpawnContextAttachAt = 160;
constexpr uint32_t kSpawnContextMatrixAt = 304;

// Spawn request (message 5): repeat count, flags at 4, a matrix or position
// pointer at 8, a point source pointer at 16.
struct S_SPAWN_REQUEST {
    uint32_t repeat;
    uint8_t flags;
    uint8_t reserved5[3];
    const void* where;
    const void* points;
};
constexpr uint8_t kSpawnRequestPosition = 0x1;
constexpr uint8_t kSpawnRequestMatrix = 0x2;
constexpr uint8_t kSpawnRequestAtPoints = 0x4;
constexpr uint8_t kSpawnRequestAtMatrixRows = 0x8;

// The parameter record of messages 14 (write) and 15 (read).
struct S_SPAWNER_PARAMETER_ENTRY {
    uint8_t decoded;
    uint8_t fieldFactor;
    uint8_t reserved[2];
    float value;
    float range;
};
struct S_SPAWNER_PARAMETERS {
    int32_t modeCode;
    uint8_t constantMatrix;
    uint8_t reserved5[11];
    Math::Matrix44 matrix;
    S_SPAWNER_PARAMETER_ENTRY entries[6];  // programs 36, 52, 60, 68, 76, 72
};
static_assert(offsetof(S_SPAWNER_PARAMETERS, entries) == 80, "entries at 80");

// Sets the animation object RandomFrame reads: the pointer at its byte 56
// leads to an object whose byte 32 points to the one whose int32 at 112 is
// the current frame. Null (the default) counts as frame 0.
void SetSpawnerAnimationLink(CParticleSpawner* spawner, const void* animation);

// {int32 base at 16, uint32 range at 20}: base plus a random step below the
// range (no step when it is 0).
uint32_t RandomIntField(const void* record);
void ClearFrameRange(void* frameRecord);      // the range at 12
void ClearRandomIntFieldRange(void* record);  // the range at 20

// The state values of the emitters' messages and the 4-bit mode code.
uint32_t StateBitsToModeCode(uint32_t bits);
uint32_t ModeCodeToStateBits(uint32_t code);

// True when the record inside [begin, end) may be bound: the record, each
// slot's object and each program inside the data, every program verified,
// a count program present, shapes of a known kind and size on 16 bytes, and
// the emitter valid. Binding (BindParticleSpawner) then clears the run-time
// fields and resets.
// Its programs load from the burst's base record by offset: they are
// checked against `baseBytes`, what every base the spawner bursts from
// holds (a spawn context or generator record, 416 bytes; a particle record
// where it bursts from particles, which also forbids the operations that
// follow pointers stored in the base).
bool ValidateParticleSpawner(const CParticleSpawner* spawner, const uint8_t* begin, const uint8_t* end,
                             uint64_t baseBytes = kSpawnContextBytes, bool allowIndirect = true);
// What a spawner that bursts from particles of `stride` bytes may load: the
// particle record, or the idle spawn context outside bursts.
constexpr uint64_t SpawnBaseBytes(uint32_t stride)
{
    return stride < kSpawnContextBytes ? stride : kSpawnContextBytes;
}
bool BindParticleSpawner(CParticleSpawner* spawner, const uint8_t* begin, const uint8_t* end);
// The writes of a bind alone, for a record that passed its check: a caller
// that checks where its records lie does so before anything is written.
void StartParticleSpawner(CParticleSpawner* spawner);
// What a spawner that passed its check inside [begin, end) does with its
// bytes, for the checks that keep run-time writes apart (RecordSpanList):
// its record and shapes are written by every bind and burst, its programs
// read on every burst. False when a program does not verify.
bool AddParticleSpawnerSpans(RecordSpanList* spans, const CParticleSpawner* spawner, const uint8_t* begin,
                             const uint8_t* end);

}  // namespace qmgl
