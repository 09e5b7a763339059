#include "qmgl/scl/layout_values.h"

#include <cmath>

#include "qmgl/core/math/quaternion_ops.h"
#include "qmgl/core/memory_allocator.h"
#include "qmgl/scl/container/allocator_holder.h"

namespace qmgl::scl {
namespace {

// The display gamma's inverse, as the layouts' colours expect it.
constexpr float kGammaExponent = 0.454545f;
constexpr float kDegreesToRadians = 0.017453292f;

// Category of each property id: the groups of animated values (transforms,
// colours, texture transforms, ...) that animation code handles alike.
constexpr int8_t kPropertyCategories[kPropertyCount] = {
    0, 0, 0, 0, 0, 0, 0, 0,                          // 0-7
    1, 1,                                            // 8-9
    2, 2, 2, 2, 2, 2, 2, 2, 2, 2,                    // 10-19
    3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3,  // 20-35
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4,     // 36-50
    5, 5, 5,                                         // 51-53
    6,                                               // 54
    4, 4,                                            // 55-56
    2,                                               // 57
    7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7,  // 58-73
    8,                                               // 74
    9,                                               // 75
    10,                                              // 76
};

float RowLength(const Math::Vector4& row)
{
    return std::sqrt(row.x * row.x + row.y * row.y + row.z * row.z);
}

bool HasRoom(CAllocatorHolder* holder, uint64_t size)
{
    if (holder == nullptr || holder->GetAllocator() == nullptr)
        return false;
    const int64_t free = holder->GetAllocator()->GetMaxFreeBlockSize();
    return free > 0 && static_cast<uint64_t>(free) > size;
}

}  // namespace

void UnpackColour(float out[4], uint32_t colour)
{
    for (int i = 0; i < 4; ++i)
        out[i] = static_cast<float>((colour >> (8 * i)) & 0xFF) / 255.0f;
}

uint32_t GammaEncodeColour(uint32_t colour)
{
    uint32_t result = colour & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const float value = static_cast<float>((colour >> shift) & 0xFF) / 255.0f;
        const auto encoded = static_cast<uint32_t>(255.0f * std::pow(value, kGammaExponent));
        result |= (encoded > 255 ? 255 : encoded) << shift;
    }
    return result;
}

void GetDefaultTextureQuad(S_TEXCOORD* topLeft, S_TEXCOORD* topRight, S_TEXCOORD* bottomLeft,
                           S_TEXCOORD* bottomRight)
{
    *topLeft = S_TEXCOORD{0.0f, 0.0f};
    *topRight = S_TEXCOORD{1.0f, 0.0f};
    *bottomLeft = S_TEXCOORD{0.0f, 1.0f};
    *bottomRight = S_TEXCOORD{1.0f, 1.0f};
}

void EulerDegreesToQuaternion(Math::Quaternion* out, const Math::Vector4& degrees)
{
    const Math::Vector4 radians{degrees.x * kDegreesToRadians, degrees.y * kDegreesToRadians,
                                degrees.z * kDegreesToRadians, 0.0f};
    Math::Matrix44 m;
    Math::MatrixFromEulerAngles(&m, radians);
    Math::QuaternionFromMatrix(out, m);
}

void GetAxisScales2D(float out[2], const Math::Matrix44& m)
{
    out[0] = RowLength(m.r[0]);
    out[1] = RowLength(m.r[1]);
}

void GetAxisScales3D(float out[4], const Math::Matrix44& m)
{
    out[0] = RowLength(m.r[0]);
    out[1] = RowLength(m.r[1]);
    out[2] = RowLength(m.r[2]);
    out[3] = 1.0f;
}

void SwapPairHalves(Math::Vector4 pair[2])
{
    const Math::Vector4 first = pair[0];
    pair[0] = pair[1];
    pair[1] = first;
}

int32_t GetPropertyCategory(int32_t propertyId)
{
    // An id outside the table is refused rather than used as an index.
    if (propertyId < 0 || propertyId >= kPropertyCount)
        return -1;
    return kPropertyCategories[propertyId];
}

CAllocatorHolder* ChooseAllocatorHolder(CAllocatorHolder* holder, CAllocatorHolder* other, uint64_t size)
{
    if (HasRoom(holder, size))
        return holder;
    if (HasRoom(other, size))
        return other;
    return nullptr;
}

}  // namespace qmgl::scl
