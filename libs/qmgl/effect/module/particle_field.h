// Falloffs and distance fields: records in effect data that turn a particle
// position into a weight for the force and attraction modules. A field
// gives a distance (from a point, an axis or a plane, a cached scalar, or a
// combination of child fields), a falloff turns it into a weight (1 inside
// the inner distance, decaying outside).
//
// Both record families start {int32, int32 kind, 8-byte row pointer}. The
// row pointer is 0 in loaded data, set by Init and cleared by Release;
// children of combinators sit at self-relative offsets, so a whole tree is
// used in place. Kinds outside the tables install no row; evaluating an
// uninstalled record gives 0, and trees deeper than kParticleFieldMaxDepth
// or walking more than kParticleFieldMaxVisits records are cut off there (a
// child offset may point back at its parent).
//
// Thread rules: one module drives its field tree on one thread.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class RecordSpanList;

// Falloff record offsets.
constexpr uint32_t kFalloffInner = 16;    // A: weight 1 below it
constexpr uint32_t kFalloffWidth = 20;    // B: width of the decay
constexpr uint32_t kFalloffProgram = 28;  // kind 5: the scalar program's root
// Offsets shared by both families.
constexpr uint32_t kParticleRecordKind = 4;
constexpr uint32_t kParticleRecordRow = 8;

enum ParticleFalloffKind : int32_t {
    kFalloffStep,
    kFalloffLinear,
    kFalloffExp,
    kFalloffSmooth,
    kFalloffInverse,
    kFalloffExpression,
    kParticleFalloffKindCount
};

enum ParticleFieldKind : int32_t {
    kFieldProduct,
    kFieldMaxAbs,
    kFieldMinAbs,
    kFieldAverage,
    kFieldPoint,
    kFieldAxis,
    kFieldPlane,
    kFieldScalar,
    kParticleFieldKindCount
};

// Deepest combinator nesting evaluated, and the most records one call
// (an evaluation, update, init or release of a tree) visits; the records
// past either count as uninstalled.
constexpr uint32_t kParticleFieldMaxDepth = 32;
constexpr uint32_t kParticleFieldMaxVisits = 256;

struct S_PARTICLE_FALLOFF_OPERATIONS {
    float (*Evaluate)(const uint8_t* falloff, float x);
    void (*Init)(uint8_t* falloff);
    void (*Release)(uint8_t* falloff);
};

struct S_PARTICLE_FIELD_OPERATIONS {
    float (*Evaluate)(const uint8_t* field, const Math::Vector4& point);
    void (*Update)(uint8_t* field, const uint8_t* context);
    void (*Init)(uint8_t* field, const uint8_t* context);
    void (*Release)(uint8_t* field);
};

extern const S_PARTICLE_FALLOFF_OPERATIONS ParticleFalloffTable[kParticleFalloffKindCount];
extern const S_PARTICLE_FIELD_OPERATIONS ParticleFieldTable[kParticleFieldKindCount];

// Installs the falloff's row (its Init first) unless one is installed.
void InstallParticleFalloff(uint8_t* falloff);
// The installed falloff's weight for x; 0 without a row.
float EvaluateParticleFalloff(const uint8_t* falloff, float x);
// Release through the installed row, then clear it (nothing without one).
void ReleaseParticleFalloff(uint8_t* falloff);

// The kind's Init, then the row is stored.
void InitParticleField(uint8_t* field, const uint8_t* context);
// Through the installed row; 0 / nothing without one.
float EvaluateParticleField(const uint8_t* field, const Math::Vector4& point);
void UpdateParticleField(uint8_t* field, const uint8_t* context);
void ReleaseParticleField(uint8_t* field);

// True when the field tree at `field` may be used with a context of
// `contextBytes` bytes (the record its updates read): every record of a
// known kind and inside [begin, end) with its falloff, each row word 0 or
// the row of its own kind (an installed tree), combinators with at least one
// child, context offsets inside the context, kind-5 falloff programs
// verified on their 4-byte input, at most kParticleFieldMaxDepth levels and
// kParticleFieldMaxVisits records walked path by path.
bool ValidateParticleField(const uint8_t* field, const uint8_t* begin, const uint8_t* end, uint64_t contextBytes);
// What a tree ValidateParticleField accepted inside [begin, end) does with
// its bytes, for the checks that keep run-time writes apart: each record's
// fixed part with its falloff is written (the row words at install, the
// centres, matrices and cached values its updates follow), a combinator's
// count and children table and a falloff's program are read.
void AddParticleFieldSpans(RecordSpanList* spans, const uint8_t* field, const uint8_t* begin, const uint8_t* end);

}  // namespace qmgl
