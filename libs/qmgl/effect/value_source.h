// Value sources: the argument record of the set-parameter messages. It holds
// a value (or a pointer to a 16- or 64-byte one) with a code {size in bytes,
// type}, or a producer callback that writes the value on demand. Each reader
// turns a source into one destination type; with a producer set, the reader
// writes its own requested code into the source and lets the producer fill
// the destination, converting nothing.
//
// Narrow integer readers truncate toward zero; a NaN becomes 0 and values
// beyond 64 bits saturate before the low bits are kept, so that no float
// conversion is undefined.
#pragma once
#include <cstdint>

#include "qmgl/core/math/math_types.h"

namespace qmgl {

struct S_EFFECT_VALUE_SOURCE;
using EffectValueProducer = void (*)(S_EFFECT_VALUE_SOURCE* source, void* destination);

struct S_EFFECT_VALUE_SOURCE {
    int32_t kind;  // which parameter; for instance command 6, 0 position / 1 matrix
    uint32_t code;  // bits 0-15 size in bytes, bits 16-31 type (kValueType*)
    union {
        uint64_t raw;
        int32_t i32;
        uint32_t u32;
        float f32;
        const void* pointer;  // to 16 or 64 bytes for the vector and matrix types
    } value;
    EffectValueProducer producer;  // null when the value is held
};
static_assert(sizeof(S_EFFECT_VALUE_SOURCE) == 24, "kind, code, value and producer");

constexpr uint16_t kValueTypeRaw = 0;
constexpr uint16_t kValueTypeFloat = 1;
constexpr uint16_t kValueTypeWord = 2;
constexpr uint16_t kValueTypeFloat4 = 3;
constexpr uint16_t kValueTypeMatrix = 4;
constexpr uint16_t kValueTypeByte = 5;
constexpr uint16_t kValueTypeInt16 = 6;
constexpr uint16_t kValueTypeUInt16 = 7;

constexpr uint32_t MakeValueCode(uint16_t type, uint16_t size) { return (uint32_t{type} << 16) | size; }

// The codes the readers request from a producer.
constexpr uint32_t kValueCodeByte = 0x50001;
constexpr uint32_t kValueCodeInt16 = 0x60002;
constexpr uint32_t kValueCodeUInt16 = 0x70002;
constexpr uint32_t kValueCodeUInt32 = 0x00004;
constexpr uint32_t kValueCodeFloat = 0x10004;
constexpr uint32_t kValueCodeWord = 0x20004;
constexpr uint32_t kValueCodeFloat4 = 0x30010;
constexpr uint32_t kValueCodeMatrix = 0x40040;

// Type 0: the raw low bits; other types: the value read as a float and
// truncated. The colour byte takes float x 255 + 0.5 instead.
void ReadValueSourceByte(S_EFFECT_VALUE_SOURCE* source, uint8_t* out);
void ReadValueSourceColorByte(S_EFFECT_VALUE_SOURCE* source, uint8_t* out);
void ReadValueSourceInt16(S_EFFECT_VALUE_SOURCE* source, int16_t* out);
void ReadValueSourceUInt16(S_EFFECT_VALUE_SOURCE* source, uint16_t* out);
void ReadValueSourceUInt32(S_EFFECT_VALUE_SOURCE* source, uint32_t* out);
// Type 0: the word as a signed integer converted; other types: the word's
// float bits.
void ReadValueSourceFloat(S_EFFECT_VALUE_SOURCE* source, float* out);
// The 32-bit word as it stands.
void ReadValueSourceWord(S_EFFECT_VALUE_SOURCE* source, uint32_t* out);
// 16 or 64 bytes from the pointer in the value; a null pointer leaves *out
// as it was.
void ReadValueSourceFloat4(S_EFFECT_VALUE_SOURCE* source, Math::Vector4* out);
void ReadValueSourceMatrix(S_EFFECT_VALUE_SOURCE* source, Math::Matrix44* out);

// A quad record: four 32-bit values at byte 8 and a type at byte 6.
struct S_EFFECT_VALUE_QUAD {
    int32_t kind;
    uint16_t size;
    uint16_t type;  // 0 integers, 1 floats
    uint32_t values[4];
};
static_assert(sizeof(S_EFFECT_VALUE_QUAD) == 24, "the values start at byte 8");
// Type 0 converts the four signed integers, 1 takes the floats, any other
// type gives (0, 0, 0, 0).
void ReadValueQuad(const S_EFFECT_VALUE_QUAD* quad, Math::Vector4* out);

// A parameter writer: copies an incoming value through `parameter` and
// raises the changed flag.
struct S_EFFECT_PARAMETER_WRITER {
    uint64_t header;
    void* parameter;
    uint8_t* changed;
};
static_assert(sizeof(S_EFFECT_PARAMETER_WRITER) == 24, "parameter at 8, flag at 16");

// Each copies its width through the record's parameter pointer, sets the
// changed byte to 1 and returns the flag pointer.
uint8_t* WriteParameter8(const S_EFFECT_PARAMETER_WRITER* writer, uint8_t value);
uint8_t* WriteParameter16(const S_EFFECT_PARAMETER_WRITER* writer, uint16_t value);
uint8_t* WriteParameter32(const S_EFFECT_PARAMETER_WRITER* writer, uint32_t value);
uint8_t* WriteParameter128(const S_EFFECT_PARAMETER_WRITER* writer, const Math::Vector4& value);
uint8_t* WriteParameter512(const S_EFFECT_PARAMETER_WRITER* writer, const Math::Matrix44& value);

// Clears the 8 bytes at offset 4 of a record; returns 0.
int32_t ResetValueRecord(void* record);

}  // namespace qmgl
