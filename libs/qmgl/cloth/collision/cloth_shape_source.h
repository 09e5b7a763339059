// How the cloth code reads the collision shape records of a model's COLL
// kind-1 groups (112 bytes each): the shape type at 0, the joint id the
// shape follows at 4 (bit 31: a joint of the parent model), and the shape's
// local 4x4 matrix at 32 (its rows the axes scaled to the extents, then the
// position). A group record is {id at 0, shape count at 4, shapes at 8}.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

constexpr uint32_t kClothShapeTypeOffset = 0;
constexpr uint32_t kClothShapeJointOffset = 4;
constexpr uint32_t kClothShapeSizesOffset = 16;  // four floats: radius or half extents
constexpr uint32_t kClothShapeMatrixOffset = 32;
constexpr uint32_t kClothShapeRecordBytes = 112;
// One shape record as a structure, for code that builds shapes of its own
// (the cloth keeps a pointer to the record, not a copy).
struct S_CLOTH_COLLISION {
    int32_t kind = 0;
    int32_t joint = -1;
    int32_t joint2 = -1;
    uint8_t reserved0[4] = {};
    Math::Vector4 scale{};
    Math::Matrix44 matrix{};
    uint8_t reserved1[16] = {};
};
static_assert(sizeof(S_CLOTH_COLLISION) == kClothShapeRecordBytes, "a shape record is 112 bytes");
static_assert(offsetof(S_CLOTH_COLLISION, scale) == kClothShapeSizesOffset, "sizes at 16");
static_assert(offsetof(S_CLOTH_COLLISION, matrix) == kClothShapeMatrixOffset, "matrix at 32");

// The group id with which a part collides from its build on.
constexpr uint32_t kClothDefaultCollisionGroup = 1;

inline uint32_t ClothShapeType(const uint8_t* shape)
{
    uint32_t v;
    std::memcpy(&v, shape + kClothShapeTypeOffset, 4);
    return v;
}

inline int32_t ClothShapeJoint(const uint8_t* shape)
{
    int32_t v;
    std::memcpy(&v, shape + kClothShapeJointOffset, 4);
    return v;
}

inline void ClothShapeSizes(const uint8_t* shape, float out[4])
{
    std::memcpy(out, shape + kClothShapeSizesOffset, 4 * sizeof(float));
}

inline Math::Matrix44 ClothShapeLocalMatrix(const uint8_t* shape)
{
    Math::Matrix44 m;
    std::memcpy(&m, shape + kClothShapeMatrixOffset, sizeof(m));
    return m;
}

// A collision shape group of the model data.
struct ClothShapeGroupView {
    uint32_t id = 0;
    uint32_t count = 0;
    const uint8_t* shapes = nullptr;

    bool Contains(const uint8_t* shape) const
    {
        return shapes != nullptr && shape >= shapes && shape < shapes + uint64_t{count} * kClothShapeRecordBytes;
    }
    const uint8_t* Shape(uint32_t i) const { return shapes + uint64_t{i} * kClothShapeRecordBytes; }
};

// Group `index` of a COLL group table {count, 4 bytes, 16-byte groups};
// false when the table is null or the index is outside it.
inline bool GetClothShapeGroup(const uint8_t* table, int32_t index, ClothShapeGroupView* out)
{
    if (table == nullptr || index < 0)
        return false;
    uint32_t count;
    std::memcpy(&count, table, 4);
    if (static_cast<uint32_t>(index) >= count)
        return false;
    const uint8_t* group = table + 8 + uint64_t(index) * 16;
    std::memcpy(&out->id, group, 4);
    std::memcpy(&out->count, group + 4, 4);
    std::memcpy(&out->shapes, group + 8, sizeof(out->shapes));
    return true;
}

}  // namespace qmgl
