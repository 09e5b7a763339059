#include "qmgl/shader/accessory/cluster_records.h"

#include <cmath>
#include <cstring>

#include "qmgl/core/math/fast_trig.h"
#include "qmgl/core/math/quaternion_ops.h"

namespace qmgl {

namespace {

// The band around 0.5 that counts as an even balance.
constexpr float kBalanceLow = 0.49998808f;
constexpr float kBalanceHigh = 0.5000119f;
constexpr uint32_t kKindBits = 0xF;
constexpr uint32_t kVariantBMarker = 1;  // the last word of both variant B records

// Words are written one by one: the destination has no alignment promise.
class RecordWriter {
public:
    RecordWriter(void* destination, uint32_t index, uint32_t bytes)
        : m_at(static_cast<uint8_t*>(destination) + uint64_t{index} * bytes)
    {
    }
    void Word(uint32_t word)
    {
        std::memcpy(m_at, &word, 4);
        m_at += 4;
    }
    void Float(float value)
    {
        std::memcpy(m_at, &value, 4);
        m_at += 4;
    }
    void Int(int32_t value)
    {
        std::memcpy(m_at, &value, 4);
        m_at += 4;
    }
    void Floats(const float* values, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            Float(values[i]);
    }
    // Columns 0-2 of a row-major 4 x 4 matrix, each as its four rows.
    void MatrixColumns(const float* m)
    {
        for (uint32_t column = 0; column < 3; ++column)
            for (uint32_t row = 0; row < 4; ++row)
                Float(m[row * 4 + column]);
    }
    void Words(const uint32_t* words, uint32_t count)
    {
        for (uint32_t i = 0; i < count; ++i)
            Word(words[i]);
    }

private:
    uint8_t* m_at;
};

float ClusterAsFloat(uint32_t word)
{
    float value = 0.0f;
    std::memcpy(&value, &word, sizeof(value));
    return value;
}

// Variant B starts with the even matrix words, then the odd word d1 and one more.
void WriteEvenMatrixWords(RecordWriter& out, const uint32_t* d)
{
    for (uint32_t i = 0; i < 16; i += 2)
        out.Word(d[i]);
}

void WriteBalance(RecordWriter& out, uint32_t word)
{
    float pair[2];
    BalancePair(ClusterAsFloat(word), pair);
    out.Floats(pair, 2);
}

}  // namespace

void PackEffectLightA(void* destination, uint32_t index, const S_EFFECT_LIGHT_A& light)
{
    RecordWriter out(destination, index, kClusterAttributeRecordBytes);
    out.MatrixColumns(light.matrix);
    out.Floats(light.first, 4);
    out.Floats(light.second, 4);
    out.Int(light.value);
    out.Floats(light.values, 3);
    out.Float(FastCos(light.coneAngles[0]));
    out.Float(FastCos(light.coneAngles[1]));
    out.Float(light.scalar);
    out.Word((light.flags & 1) != 0 ? kLightRecordFlagA : 0);
}

void PackEffectLightB(void* destination, uint32_t index, const S_EFFECT_LIGHT_B& light)
{
    RecordWriter out(destination, index, kClusterWideAttributeRecordBytes);
    out.MatrixColumns(light.matrix);
    out.Floats(light.vector, 4);
    out.Int(light.firstValue);
    out.Floats(light.first, 3);
    out.Int(light.secondValue);
    out.Floats(light.second, 2);
    out.Float(0.0f);
    out.Int(light.thirdValue);
    out.Floats(light.third, 3);
    out.Float(FastCos(light.coneAngles[0]));
    out.Float(FastCos(light.coneAngles[1]));
    out.Float(light.scalar);
    out.Word((light.kind & kKindBits) << kLightRecordKindShift | ((light.flags & 1) != 0 ? kLightRecordFlagBit : 0) |
             ((light.secondFlags & 1) != 0 ? kLightRecordSecondFlagBit : 0));
}

void BalancePair(float v, float out[2])
{
    if (v >= kBalanceLow && v <= kBalanceHigh) {
        out[0] = 1.0f;
        out[1] = 0.0f;
    } else if (v > 0.5f) {
        out[0] = 1.0f;
        out[1] = -(v - 0.5f) * 2.0f;
    } else {
        out[0] = 1.0f - (0.5f - v) * 2.0f;
        out[1] = (0.5f - v) * 2.0f;
    }
}

void PackAttributeRecord112B(void* destination, uint32_t index, const uint32_t* d)
{
    RecordWriter out(destination, index, kClusterAttributeRecordBytes);
    WriteEvenMatrixWords(out, d);
    out.Word(d[1]);
    out.Word(d[24]);
    WriteBalance(out, d[30]);
    out.Words(d + 16, 8);
    out.Float(1.0f);
    out.Word(d[25]);
    out.Float(1.0f);
    out.Word(d[26]);
    out.Float(FastCos(ClusterAsFloat(d[27])));
    out.Float(FastCos(ClusterAsFloat(d[28])));
    out.Word(d[29]);
    out.Word(kVariantBMarker);
}

void PackAttributeRecord128B(void* destination, uint32_t index, const uint32_t* d)
{
    RecordWriter out(destination, index, kClusterWideAttributeRecordBytes);
    WriteEvenMatrixWords(out, d);
    out.Word(d[1]);
    out.Word(d[28]);
    WriteBalance(out, d[34]);
    out.Words(d + 16, 4);
    out.Words(d + 21, 4);
    out.Words(d + 25, 3);
    out.Word(0);
    out.Float(1.0f);
    out.Word(d[29]);
    out.Float(1.0f);
    out.Word(d[30]);
    out.Float(FastCos(ClusterAsFloat(d[31])));
    out.Float(FastCos(ClusterAsFloat(d[32])));
    out.Word(d[33]);
    out.Word((d[20] & kKindBits) << kLightRecordKindShift | kVariantBMarker);
}

void PackPositionRecordA(void* destination, uint32_t index, const uint32_t* d)
{
    RecordWriter out(destination, index, kClusterPositionRecordBytes);
    out.Words(d, 7);
    for (uint32_t i = 7; i < 16; ++i)
        out.Word(0);
}

void PackPositionRecordB(void* destination, uint32_t index, const uint32_t* d)
{
    RecordWriter out(destination, index, kClusterPositionRecordBytes);
    out.Words(d, 7);
    out.Word(0);
    out.Words(d + 7, 2);
    for (uint32_t i = 10; i < 16; ++i)
        out.Word(0);
}

bool PackDecalBounds(void* destination, uint32_t index, int32_t projection, const Math::Vector4& position,
                     const Math::Vector4& size, const Math::Matrix44& rotation)
{
    if (projection != kDecalProjectionBox && projection != kDecalProjectionSphere)
        return false;
    const float half[3] = {size.x * 0.5f, size.y * 0.5f, size.z * 0.5f};
    const Math::Vector4* r = rotation.r;
    RecordWriter out(destination, index, kDecalBoundsRecordBytes);
    auto axis = [&](uint32_t row, float scale, float w) {
        out.Float(r[row].x * scale);
        out.Float(r[row].y * scale);
        out.Float(r[row].z * scale);
        out.Float(w);
    };
    if (projection == kDecalProjectionBox) {
        axis(0, half[0], position.x);
        axis(1, half[1], position.y);
        axis(2, half[2], position.z);
        return true;
    }
    out.Float(position.x);
    out.Float(position.y);
    out.Float(position.z);
    out.Float(std::sqrt(half[0] * half[0] + half[1] * half[1] + half[2] * half[2]));
    axis(0, half[0], half[2] / (half[1] * half[0]));
    axis(1, half[1], 0.0f);
    return true;
}

bool PackDecalBoundsRotated(void* destination, uint32_t index, int32_t projection, const Math::Vector4& position,
                            const Math::Vector4& size, const Math::Quaternion& rotation)
{
    Math::Matrix44 rows;
    Math::MatrixFromQuaternion(&rows, rotation);
    return PackDecalBounds(destination, index, projection, position, size, rows);
}

}  // namespace qmgl
