// The GPU records the clustered light and decal lists keep in their
// buffers, and their writers. Each writer places record `index` of an array
// at `index` x the record's size in `destination`; the caller sized the
// array. Angles are radians; cosines are the engine's fast cosine.
//
// Light attribute records (what the light shaders read per light):
// - 112 bytes, variant A: three float4 holding the first three columns of
//   the light's matrix, the light's two float4, an int32 and three floats,
//   the two cone cosines, a float and a flag word (16 when flag bit 0 is set).
// - 128 bytes, variant A: the three matrix columns, a float4, three groups
//   (int32 + three floats, int32 + two floats + 0, int32 + three floats),
//   the two cone cosines, a float and a flag word: bits 4-7 the light kind's
//   low four bits, bit 8 and bit 9 bit 0 of the two flag words.
// - variant B of both sizes comes from a description of 32-bit words and
//   folds a balance value into a pair (BalancePair).
// Light position records are 64 bytes; decal bounding records 48 bytes.
//
// Thread rules: pure functions.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

constexpr uint32_t kClusterAttributeRecordBytes = 112;
constexpr uint32_t kClusterWideAttributeRecordBytes = 128;
constexpr uint32_t kClusterPositionRecordBytes = 64;
constexpr uint32_t kDecalBoundsRecordBytes = 48;

// The source of a 112-byte variant A record.
struct S_EFFECT_LIGHT_A {
    float matrix[16];  // row-major 4 x 4
    float first[4];
    float second[4];
    int32_t value;
    float values[3];
    float coneAngles[2];
    float scalar;
    uint32_t flags;  // bit 0 sets the record's flag 16
};
static_assert(sizeof(S_EFFECT_LIGHT_A) == 128, "the 112-byte record's source is 32 words");

// The source of a 128-byte variant A record.
struct S_EFFECT_LIGHT_B {
    float matrix[16];  // row-major 4 x 4
    float vector[4];
    uint32_t kind;  // low four bits reach the flag word
    int32_t firstValue;
    float first[3];
    int32_t secondValue;
    float second[2];
    int32_t thirdValue;
    float third[3];
    float coneAngles[2];
    float scalar;
    uint32_t flags;        // bit 0 -> flag bit 8
    uint32_t secondFlags;  // bit 0 -> flag bit 9
};
static_assert(sizeof(S_EFFECT_LIGHT_B) == 148, "the 128-byte record's source is 37 words");

// Record flag bits.
constexpr uint32_t kLightRecordFlagA = 16;             // 112-byte record, flag bit 0 set
constexpr uint32_t kLightRecordKindShift = 4;          // 128-byte record, kind in bits 4-7
constexpr uint32_t kLightRecordFlagBit = 1u << 8;      // 128-byte record, first flag
constexpr uint32_t kLightRecordSecondFlagBit = 1u << 9;  // 128-byte record, second flag

void PackEffectLightA(void* destination, uint32_t index, const S_EFFECT_LIGHT_A& light);
void PackEffectLightB(void* destination, uint32_t index, const S_EFFECT_LIGHT_B& light);

// {1, 0} for v within 1.2e-5 of 0.5; above it {1, -(v - 0.5) x 2}; below
// it {1 - (0.5 - v) x 2, (0.5 - v) x 2}.
void BalancePair(float v, float out[2]);

// Variant B from description words d0 .. d31 (112 bytes) or d0 .. d34
// (128 bytes); see the writers for the word order.
void PackAttributeRecord112B(void* destination, uint32_t index, const uint32_t* words);
void PackAttributeRecord128B(void* destination, uint32_t index, const uint32_t* words);

// 64-byte position records: words 0-6 of the description, then zeros;
// variant B also carries d7 and d8 at words 8 and 9.
void PackPositionRecordA(void* destination, uint32_t index, const uint32_t* words);
void PackPositionRecordB(void* destination, uint32_t index, const uint32_t* words);

// Decal bounding records (three float4 rows) from a position, full extents
// and rotation rows 0-2 of `rotation`. Projection 0 is a box, 1 a sphere
// with two axes; false (nothing written) for any other type.
constexpr int32_t kDecalProjectionBox = 0;
constexpr int32_t kDecalProjectionSphere = 1;
bool PackDecalBounds(void* destination, uint32_t index, int32_t projection, const Math::Vector4& position,
                     const Math::Vector4& size, const Math::Matrix44& rotation);
// The same with a unit quaternion for the rotation.
bool PackDecalBoundsRotated(void* destination, uint32_t index, int32_t projection, const Math::Vector4& position,
                            const Math::Vector4& size, const Math::Quaternion& rotation);

}  // namespace qmgl
