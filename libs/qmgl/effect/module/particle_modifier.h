// Particle modifiers: small records in an emitter's effect data that change
// one attribute of every live particle each update (from a curve over the
// particle's age, an expression program, a track of timed impulses, the
// camera depth, or the alpha and the fade factors of the particle's owners).
// Wrapper kinds hold a complete second modifier and post-process or redirect
// its result.
//
// All 38 kinds share seven operations, held in ParticleModifierTable and
// indexed by the kind word of the record; nothing switches on kinds outside
// this module. Records are changed in place: the begun flag, the emitter
// links (every update), Multiply's inner destination and the colour channel
// offsets (once, by Prepare). Pointer fields (kind 27's emitter, the record
// a PointedRecord wrapper follows) hold run-time values only, written by
// reset and bind before they are read.
//
// A record is used only after ValidateParticleModifier accepted it against
// the particle stride of its emitter (the emitter validator runs it for both
// lists).
//
// Thread rules: a record belongs to its emitter's copy of the effect data
// and is used by one thread at a time; the table is filled at start-up.
#pragma once
#include <cstdint>

namespace qmgl {

struct ParticleEmitter;

enum ParticleModifierKind : int32_t {
    kModifierCurve = 0,
    kModifierCurveNormalized = 1,
    kModifierCurveScaled = 2,
    kModifierCurveNormalizedScaled = 3,
    kModifierExpression = 4,
    kModifierImpulse = 5,
    kModifierExpressionRate = 6,
    kModifierColorChannel = 7,
    kModifierByteChannel = 8,
    kModifierCurveLoop = 9,
    kModifierCurveLoopNormalized = 10,
    kModifierCurveLoopScaled = 11,
    kModifierCurveLoopNormalizedScaled = 12,
    kModifierWrapAngle = 13,
    kModifierImpulseScaled = 14,
    kModifierImpulseLoop = 15,
    kModifierImpulseLoopScaled = 16,
    kModifierVectorExpression = 17,
    kModifierVectorExpressionRate = 18,
    kModifierMatrixExpression = 19,
    kModifierMatrixExpressionRate = 20,
    kModifierMoveAlongX = 21,
    kModifierMoveAlongY = 22,
    kModifierMoveAlongZ = 23,
    kModifierSubRecord = 24,
    kModifierSubRecordNotify = 25,
    kModifierVectorMatrixRate = 26,
    kModifierAlphaFade = 27,
    kModifierPointedRecord = 28,
    kModifierDepthCurve = 29,
    kModifierDepthCurveScaled = 30,
    kModifierAlphaDepth = 31,
    kModifierAlphaDepthFade = 32,
    kModifierMultiply = 33,
    kModifierAlphaVisibility = 34,
    kModifierAlphaDepthVisibility = 35,
    kModifierAlphaFadeVisibility = 36,
    kModifierAlphaDepthFadeVisibility = 37,
    kParticleModifierKindCount = 38
};

// The common header; the kind's body follows from byte 16.
struct S_PARTICLE_MODIFIER {
    int32_t reserved;
    int32_t kind;         // ParticleModifierKind
    int32_t destination;  // byte offset of the written attribute in the destination record
    uint8_t flags;        // bit 0: write a float (alpha kinds); clear: a byte
    uint8_t pad13;
    uint8_t begun;        // 0 in the file
    uint8_t pad15;
};
static_assert(sizeof(S_PARTICLE_MODIFIER) == 16, "the modifier header is 16 bytes");

constexpr uint32_t kModifierBodyAt = 16;
constexpr uint32_t kModifierCurveAt = 32;
constexpr uint32_t kModifierProgramAt = 28;
constexpr uint32_t kModifierImpulseKeysAt = 32;
constexpr uint8_t kModifierWriteFloat = 1;
// Deepest chain of wrappers the validator accepts.
constexpr uint32_t kModifierMaxNesting = 8;

struct S_PARTICLE_MODIFIER_OPERATIONS {
    // 0: dst[destination] from the kind's rule; inputs from src.
    void (*Apply)(S_PARTICLE_MODIFIER* modifier, void* dst, const void* src, float dt);
    // 1: whether the modifier will still change the attribute.
    bool (*IsActive)(S_PARTICLE_MODIFIER* modifier, const void* record);
    void (*Begin)(S_PARTICLE_MODIFIER* modifier);                               // 2
    void (*End)(S_PARTICLE_MODIFIER* modifier);                                 // 3
    void (*BindEmitter)(S_PARTICLE_MODIFIER* modifier, ParticleEmitter* emitter);  // 4
    void (*Prepare)(S_PARTICLE_MODIFIER* modifier);                             // 5
    float (*Weight)(S_PARTICLE_MODIFIER* modifier, const void* record);         // 6
};

// One row per kind. Rows are writable so that tests can count calls.
extern S_PARTICLE_MODIFIER_OPERATIONS ParticleModifierTable[kParticleModifierKindCount];

// Begin once (the flag set first, then the kind's Begin) and end once (the
// kind's End, then the flag cleared). Kinds outside the table are ignored.
void BeginParticleModifier(S_PARTICLE_MODIFIER* modifier);
void EndParticleModifier(S_PARTICLE_MODIFIER* modifier);

// True when the record at `modifier`, with `available` bytes of data from
// it on, may run on particles of `stride` bytes: a kind inside the table,
// every offset it reads or writes inside the stride, its curve, key track or
// program inside the data (programs verified), wrappers nested at most
// kModifierMaxNesting deep, and a Multiply whose inner kind writes nothing
// but its own destination. On success `bytes` (when given) receives the
// record's extent: header, body, curve, keys, program and inner records.
bool ValidateParticleModifier(const void* modifier, uint64_t available, uint32_t stride,
                              uint64_t* bytes = nullptr);

// Bytes the depth kinds (29-32, 35, 37) read at the position attribute of
// the emitter they are bound to: the position as a four-float vector.
constexpr uint32_t kModifierDepthPositionBytes = 16;
// True when a record that ValidateParticleModifier accepted, or a record it
// wraps, reads the bound emitter's position (kModifierDepthPositionBytes of
// it). The emitter's validator checks that width against its stride.
bool ParticleModifierReadsPosition(const void* modifier);
// True when neither a record that ValidateParticleModifier accepted nor a
// record it wraps holds an emitter link other than 0 (kind 27's pointer, the
// self-relative link of kinds 29-32 and 34-37). A list whose records are
// never bound to an emitter (a generator's) may hold only such records: they
// then change nothing.
bool ParticleModifierLinksUnset(const void* modifier);
// Sets those emitter links (of the record and the records it wraps) back
// to 0, as the data holds them: for the copy of a bound record, whose links
// its own bind writes again.
void ClearParticleModifierLinks(void* modifier);
// True when neither a record that ValidateParticleModifier accepted nor a
// record it wraps that runs on the same record writes any of its bytes
// [from, to). With the template image (`imageBytes` of it) given, the
// inner of a sub-record wrapper counts too, at the sub-record the image's
// link names; without it that inner is taken to run elsewhere.
bool ParticleModifierWritesAvoid(const void* modifier, int64_t from, int64_t to, const void* image = nullptr,
                                 uint32_t imageBytes = 0);
// True when every sub-record link and record pointer that a record
// ValidateParticleModifier accepted (of `available` bytes), or a record it
// wraps, follows in the particle is safe as the template image
// (`imageBytes` of a `stride`-byte record) holds it: a pointer 0, a link 0
// or to a sub-record past the record's first 24 bytes whose inner record
// fits the rest of the stride.
bool ParticleModifierFollowsOnlyRecordLinks(const void* modifier, uint64_t available, const void* image,
                                            uint32_t imageBytes, uint32_t stride);

// A particle field [from, to), in bytes from the particle's start.
struct S_PARTICLE_FIELD_SPAN {
    int64_t from;
    int64_t to;
};
// The sub-record links and the record pointer that a record
// ValidateParticleModifier accepted, or a record it wraps, follows in the
// particle, placed as the template image (`imageBytes` of it) holds the
// links: at most kModifierMaxNesting spans into `fields`, their count
// returned. Whatever else writes such a field (another module, the type's
// update, a spawn step) would choose where that module's inner record
// writes, so the emitter's validator keeps every write off them.
uint32_t ParticleModifierLinkFields(const void* modifier, const void* image, uint32_t imageBytes,
                                    S_PARTICLE_FIELD_SPAN (&fields)[kModifierMaxNesting]);

// Operation 5 of the sub-record a SubRecordNotify wrapper reaches is called
// only through a row that code registered here (the row pointer is a word
// of the record). Registering fails when the list is full.
using ParticleSubRecordNotify = void (*)(void* record);
struct S_PARTICLE_SUB_RECORD_ROW {
    void* operations[5];
    ParticleSubRecordNotify notify;  // 5
};
bool RegisterParticleSubRecordRow(const S_PARTICLE_SUB_RECORD_ROW* row);
void UnregisterParticleSubRecordRow(const S_PARTICLE_SUB_RECORD_ROW* row);

// The product of Weight over a list of self-relative entries (the draw
// alpha's factor from the second list).
float ParticleModifierListWeight(uint32_t count, const int32_t* table, const void* record);

// Draw flags that bring the owners' factors into the draw alpha.
constexpr uint32_t kDrawAlphaFade = 1u << 1;        // the emitter set's fade level
constexpr uint32_t kDrawAlphaVisibility = 1u << 5;  // the emitter set's visibility
// A particle's draw alpha: the product of the Weight of every modifier of
// the emitter's second list, times the fade level and the visibility when
// `drawFlags` asks for them. A depth weight of 0 makes it 0.
float ParticleDrawAlpha(const ParticleEmitter* emitter, const void* record, uint32_t drawFlags);

}  // namespace qmgl
