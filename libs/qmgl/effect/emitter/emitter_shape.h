// qmgl::S_EMITTER_SHAPE: a placed region (sphere sector, box, cylinder
// sector, their surfaces and curves, a point) from which emitters draw spawn
// positions and against which region modules test and wrap particles.
//
// Record (16-byte aligned, 80 to 160 bytes by kind):
//   0 int32 record size   4 int32 kind 0-11   8 operation row (run time)
//   16 placement matrix (rows x, y, z axis and position; row vectors)
//   80 parameters, then cached values, by kind (kEmitterShapeFloatCounts)
// Angles are radians; a point at radius r and azimuth a is (r sin a, y, r cos a).
//
// The record comes from effect data: RebindEmitterShape installs a row only
// for a kind 0-11 whose record size is that kind's, and a shape without a
// row answers every operation as a Point does. Callers go through the
// EmitterShape* functions, never through the row directly.
//
// Random draws are the effect generator's, in the order the kinds list them.
//
// Thread rules: a shape belongs to its emitter; the generator has its lock.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

enum EmitterShapeKind : int32_t {
    kShapeSphereSector = 0,
    kShapeBox = 1,
    kShapeCylinderSector = 2,
    kShapeSphereSurfaceSector = 3,
    kShapeDiscSector = 4,
    kShapeRectangle = 5,
    kShapeCylinderSurface = 6,
    kShapeConeSurface = 7,
    kShapeArc = 8,
    kShapeLine = 9,
    kShapePoint = 10,
    kShapePointWithResources = 11,
};
constexpr int32_t kEmitterShapeKindCount = 12;
constexpr uint32_t kEmitterShapeMaxBytes = 160;
// Parameters plus cached values, and parameters alone, by kind.
constexpr int32_t kEmitterShapeFloatCounts[kEmitterShapeKindCount] = {11, 3, 8, 7, 7, 2, 4, 7, 3, 1, 0, 0};
constexpr int32_t kEmitterShapeParameterCounts[kEmitterShapeKindCount] = {6, 3, 5, 5, 4, 2, 4, 5, 3, 1, 0, 0};
// Record sizes by kind.
constexpr int32_t kEmitterShapeRecordBytes[kEmitterShapeKindCount] = {128, 96, 112, 112, 112, 96,
                                                                      96,  112, 96, 96, 80, 160};

class CResource;
struct S_EMITTER_SHAPE;

// The eleven operations of a kind, in slot order.
struct S_EMITTER_SHAPE_OPERATIONS {
    int32_t (*getDimension)(const S_EMITTER_SHAPE* shape);
    float (*getMeasure)(const S_EMITTER_SHAPE* shape);
    void (*randomPoint)(const S_EMITTER_SHAPE* shape, Math::Vector4* out);
    void (*randomPoints)(const S_EMITTER_SHAPE* shape, uint32_t count, Math::Vector4* out);
    bool (*contains)(const S_EMITTER_SHAPE* shape, const Math::Vector4& point);
    void (*updateCache)(S_EMITTER_SHAPE* shape);
    int32_t (*getFloatCount)(const S_EMITTER_SHAPE* shape);
    int32_t (*getParameterCount)(const S_EMITTER_SHAPE* shape);
    void (*wrap)(const S_EMITTER_SHAPE* shape, Math::Vector4* out, const Math::Vector4& point);
    CResource* (*addRefResources)(S_EMITTER_SHAPE* shape);
    void (*releaseResources)(S_EMITTER_SHAPE* shape);
};
static_assert(sizeof(S_EMITTER_SHAPE_OPERATIONS) == 88, "a row is eleven operations");

extern const S_EMITTER_SHAPE_OPERATIONS EmitterShapeTable[kEmitterShapeKindCount];

struct alignas(16) S_EMITTER_SHAPE {
    int32_t size;
    int32_t kind;
    const S_EMITTER_SHAPE_OPERATIONS* row;
    Math::Matrix44 placement;
    // Parameters and cached values (kind 11: two resource pointers at 80 and
    // 88, a user pointer at 96, then its texture source words).
    float values[20];
};
static_assert(sizeof(S_EMITTER_SHAPE) == kEmitterShapeMaxBytes, "the largest record is 160 bytes");

// Installs the row of the record's kind; a kind outside 0-11 or a record
// size other than the kind's installs none. True when a row was installed.
bool RebindEmitterShape(S_EMITTER_SHAPE* shape);
void ClearEmitterShapeRow(S_EMITTER_SHAPE* shape);
// Writes the kind's record size, kind, row and default values; the placement
// is left alone. False (nothing written) for a kind outside 0-11.
bool InitEmitterShape(S_EMITTER_SHAPE* shape, int32_t kind);

// Length of the first three components of placement row i (0-2); 0 for
// another row.
float GetShapeAxisLength(const S_EMITTER_SHAPE* shape, int32_t row);

// The operations through the installed row (a Point's without one).
int32_t EmitterShapeDimension(const S_EMITTER_SHAPE* shape);
float EmitterShapeMeasure(const S_EMITTER_SHAPE* shape);
void EmitterShapeRandomPoint(const S_EMITTER_SHAPE* shape, Math::Vector4* out);
void EmitterShapeRandomPoints(const S_EMITTER_SHAPE* shape, uint32_t count, Math::Vector4* out);
bool EmitterShapeContains(const S_EMITTER_SHAPE* shape, const Math::Vector4& localPoint);
void EmitterShapeUpdateCache(S_EMITTER_SHAPE* shape);
int32_t EmitterShapeFloatCount(const S_EMITTER_SHAPE* shape);
int32_t EmitterShapeParameterCount(const S_EMITTER_SHAPE* shape);
void EmitterShapeWrap(const S_EMITTER_SHAPE* shape, Math::Vector4* out, const Math::Vector4& localPoint);
CResource* EmitterShapeAddRefResources(S_EMITTER_SHAPE* shape);
void EmitterShapeReleaseResources(S_EMITTER_SHAPE* shape);

}  // namespace qmgl
