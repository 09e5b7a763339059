#include "qmgl/effect/value_source.h"

#include <cmath>
#include <cstring>

namespace qmgl {
namespace {

uint16_t SourceType(const S_EFFECT_VALUE_SOURCE* source)
{
    return static_cast<uint16_t>(source->code >> 16);
}

float SourceFloat(const S_EFFECT_VALUE_SOURCE* source)
{
    return source->value.f32;
}

// Truncation toward zero that is defined for every float: NaN gives 0 and
// values beyond 64 bits saturate; the caller keeps the low bits it needs.
int64_t TruncateToInt64(float value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 9.2233720e18f)
        return INT64_MAX;
    if (value <= -9.2233720e18f)
        return INT64_MIN;
    return static_cast<int64_t>(value);
}

// With a producer set: records the request and lets it write. True when it
// did, so the caller converts nothing.
bool ProduceValue(S_EFFECT_VALUE_SOURCE* source, uint32_t code, void* out)
{
    if (source->producer == nullptr)
        return false;
    source->code = code;
    source->producer(source, out);
    return true;
}

}  // namespace

void ReadValueSourceByte(S_EFFECT_VALUE_SOURCE* source, uint8_t* out)
{
    if (ProduceValue(source, kValueCodeByte, out))
        return;
    *out = SourceType(source) == kValueTypeRaw ? static_cast<uint8_t>(source->value.u32)
                                           : static_cast<uint8_t>(TruncateToInt64(SourceFloat(source)));
}

void ReadValueSourceColorByte(S_EFFECT_VALUE_SOURCE* source, uint8_t* out)
{
    if (ProduceValue(source, kValueCodeByte, out))
        return;
    *out = SourceType(source) == kValueTypeRaw ? static_cast<uint8_t>(source->value.u32)
                                           : static_cast<uint8_t>(TruncateToInt64(SourceFloat(source) * 255.0f + 0.5f));
}

void ReadValueSourceInt16(S_EFFECT_VALUE_SOURCE* source, int16_t* out)
{
    if (ProduceValue(source, kValueCodeInt16, out))
        return;
    *out = SourceType(source) == kValueTypeRaw ? static_cast<int16_t>(source->value.u32)
                                           : static_cast<int16_t>(TruncateToInt64(SourceFloat(source)));
}

void ReadValueSourceUInt16(S_EFFECT_VALUE_SOURCE* source, uint16_t* out)
{
    if (ProduceValue(source, kValueCodeUInt16, out))
        return;
    *out = SourceType(source) == kValueTypeRaw ? static_cast<uint16_t>(source->value.u32)
                                           : static_cast<uint16_t>(TruncateToInt64(SourceFloat(source)));
}

void ReadValueSourceUInt32(S_EFFECT_VALUE_SOURCE* source, uint32_t* out)
{
    if (ProduceValue(source, kValueCodeUInt32, out))
        return;
    *out = SourceType(source) == kValueTypeRaw ? source->value.u32 : static_cast<uint32_t>(TruncateToInt64(SourceFloat(source)));
}

void ReadValueSourceFloat(S_EFFECT_VALUE_SOURCE* source, float* out)
{
    if (ProduceValue(source, kValueCodeFloat, out))
        return;
    *out = SourceType(source) == kValueTypeRaw ? static_cast<float>(source->value.i32) : SourceFloat(source);
}

void ReadValueSourceWord(S_EFFECT_VALUE_SOURCE* source, uint32_t* out)
{
    if (ProduceValue(source, kValueCodeWord, out))
        return;
    *out = source->value.u32;
}

void ReadValueSourceFloat4(S_EFFECT_VALUE_SOURCE* source, Math::Vector4* out)
{
    if (ProduceValue(source, kValueCodeFloat4, out))
        return;
    if (source->value.pointer != nullptr)
        std::memcpy(out, source->value.pointer, sizeof(*out));
}

void ReadValueSourceMatrix(S_EFFECT_VALUE_SOURCE* source, Math::Matrix44* out)
{
    if (ProduceValue(source, kValueCodeMatrix, out))
        return;
    if (source->value.pointer != nullptr)
        std::memcpy(out, source->value.pointer, sizeof(*out));
}

void ReadValueQuad(const S_EFFECT_VALUE_QUAD* quad, Math::Vector4* out)
{
    float lanes[4] = {};
    if (quad->type == 0) {
        for (int i = 0; i < 4; ++i)
            lanes[i] = static_cast<float>(static_cast<int32_t>(quad->values[i]));
    } else if (quad->type == 1) {
        std::memcpy(lanes, quad->values, sizeof(lanes));
    }
    *out = Math::Vector4{lanes[0], lanes[1], lanes[2], lanes[3]};
}

namespace {

uint8_t* WriteThrough(const S_EFFECT_PARAMETER_WRITER* writer, const void* value, size_t size)
{
    std::memcpy(writer->parameter, value, size);
    *writer->changed = 1;
    return writer->changed;
}

}  // namespace

uint8_t* WriteParameter8(const S_EFFECT_PARAMETER_WRITER* writer, uint8_t value)
{
    return WriteThrough(writer, &value, sizeof(value));
}

uint8_t* WriteParameter16(const S_EFFECT_PARAMETER_WRITER* writer, uint16_t value)
{
    return WriteThrough(writer, &value, sizeof(value));
}

uint8_t* WriteParameter32(const S_EFFECT_PARAMETER_WRITER* writer, uint32_t value)
{
    return WriteThrough(writer, &value, sizeof(value));
}

uint8_t* WriteParameter128(const S_EFFECT_PARAMETER_WRITER* writer, const Math::Vector4& value)
{
    return WriteThrough(writer, &value, sizeof(value));
}

uint8_t* WriteParameter512(const S_EFFECT_PARAMETER_WRITER* writer, const Math::Matrix44& value)
{
    return WriteThrough(writer, &value, sizeof(value));
}

int32_t ResetValueRecord(void* record)
{
    std::memset(static_cast<uint8_t*>(record) + 4, 0, 8);
    return 0;
}

}  // namespace qmgl
