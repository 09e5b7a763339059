// Effect lights: the box-shaped projected lights that emitters add to a
// render-queue slot as effect records (kind 8, 144 bytes; kind 9, 160
// bytes), and what turns them into clustered lights. The conversions
// themselves are CEffectRenderQueue::ConvertLightRecordsA / B; the effect
// system's CollectLights forms run them together with the extended
// attribute layout the GPU emitters are handed.
//
// Effect record layouts (byte offsets; floats unless marked):
//   both kinds: uint16 kind at 0, uint8 view mask at 2 (bit 0 / bit 1 =
//   visible in view mode 0 / 1), uint8 flags at 3, four uint16 texture
//   rectangle values at 8-14, colour (4 floats) at 16.
//   kind 8: box extents 32, 36, 40; uint16 id 44; texture window left, top,
//   right, bottom 48-60; axis rows (16 bytes each) 64, 80, 96; position
//   (16 bytes) 112; three light values 128, 132, 136.
//   kind 9: uint16 light kind 4 (low four bits kept); cone angles 32, 36;
//   light scalar 40; box extents 48, 52, 56; uint16 id 60; texture window
//   64-76; axis rows 80, 96, 112; position 128; a further value 144. Flag
//   bit 0 and bit 1 are the light's two flag words.
// The axis rows' lengths scale the extents; the frame value is the window
// left rounded down when it is at least 1, else 0.
//
// Thread rules: pure functions, but the conversions (see the queue).
#pragma once
#include <cstddef>
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

class IClusterLightList;

constexpr int16_t kEffectLightRecordKind = 8;        // 144 bytes, 112-byte light records
constexpr int16_t kEffectWideLightRecordKind = 9;    // 160 bytes, 128-byte light records

// Where the conversions put the lights; filled by the caller.
struct S_EFFECT_LIGHT_TARGET {
    IClusterLightList* list;  // receives every light (InsertEffectLight)
    uint16_t* ids;            // one per light index: the record's id
    void* records;            // the GPU light records, one per light index
    int32_t firstIndex;       // light index of the slot's record 0
    int32_t listParameter;    // the light kind handed to InsertEffectLight
    int32_t viewMode;         // 0: mask bit 0, 1: mask bit 1, other: either
    uint8_t mirror;           // non-zero negates the rectangle values
};
static_assert(offsetof(S_EFFECT_LIGHT_TARGET, ids) == 8, "target layout");
static_assert(offsetof(S_EFFECT_LIGHT_TARGET, records) == 16, "target layout");
static_assert(offsetof(S_EFFECT_LIGHT_TARGET, firstIndex) == 24, "target layout");
static_assert(offsetof(S_EFFECT_LIGHT_TARGET, listParameter) == 28, "target layout");
static_assert(offsetof(S_EFFECT_LIGHT_TARGET, viewMode) == 32, "target layout");
static_assert(offsetof(S_EFFECT_LIGHT_TARGET, mirror) == 36, "target layout");

// The extended attribute layout handed to the GPU emitters: the positions
// of X, Z and Y (-1: absent), then the curve code as word 5.
struct S_EFFECT_LIGHT_LAYOUT {
    int32_t x;
    int32_t z;
    int32_t y;
    int32_t reserved[2];
    int32_t curve;
};
static_assert(offsetof(S_EFFECT_LIGHT_LAYOUT, curve) == 20, "the curve code is word 5");

// Modes 0 and 1 (the two light kinds) take the selectors; any other mode
// leaves the positions at -1.
void BuildEffectLightLayout(int32_t mode, int32_t curve, bool occlusion, S_EFFECT_LIGHT_LAYOUT* out);

// Kind 0 and kind 1 reach the list's two insertions; other kinds (and a
// null list) nothing.
void InsertEffectLight(IClusterLightList* list, int32_t kind, uint32_t index, const Math::Vector4& a,
                       const Math::Vector4& b, const Math::Matrix44& matrix);

// The inverse of a box frame with orthogonal axis rows a0-a2 and position
// row t (row-vector convention): column i of the upper 3 x 3 is a_i /
// |a_i|^2, row 3 is (-t.a0 / |a0|^2, -t.a1 / |a1|^2, -t.a2 / |a2|^2, 1),
// column 3 is (0, 0, 0, 1). False (nothing written) for an axis of length 0.
bool BoxFrameInverse(Math::Matrix44* out, const Math::Matrix44& frame);

}  // namespace qmgl
