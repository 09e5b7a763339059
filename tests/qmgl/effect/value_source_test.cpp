#include "qmgl/effect/value_source.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>

namespace {

using qmgl::S_EFFECT_VALUE_SOURCE;

S_EFFECT_VALUE_SOURCE ValueSourceFloat(float value)
{
    S_EFFECT_VALUE_SOURCE source{};
    source.code = qmgl::MakeValueCode(qmgl::kValueTypeFloat, 4);
    source.value.f32 = value;
    return source;
}

S_EFFECT_VALUE_SOURCE Raw(uint32_t bits)
{
    S_EFFECT_VALUE_SOURCE source{};
    source.code = qmgl::MakeValueCode(qmgl::kValueTypeRaw, 4);
    source.value.u32 = bits;
    return source;
}

TEST(ValueSource, ConversionsByTypeHalf)
{
    struct Row {
        const char* reader;
        S_EFFECT_VALUE_SOURCE source;
        uint64_t expected;  // the destination's bits
    };
    const Row rows[] = {
        {"byte", Raw(0x1234), 0x34},
        {"byte", ValueSourceFloat(200.9f), 200},
        {"byte", ValueSourceFloat(0.5f), 0},
        {"colour", Raw(0x1FF), 0xFF},
        {"colour", ValueSourceFloat(0.5f), 128},
        {"colour", ValueSourceFloat(1.0f), 255},
        {"int16", Raw(0x18001), 0x8001},
        {"int16", ValueSourceFloat(-3.7f), static_cast<uint16_t>(-3)},
        {"uint16", Raw(0xABCD1234), 0x1234},
        {"uint16", ValueSourceFloat(65535.0f), 65535},
        {"uint32", Raw(0xFFFFFFFF), 0xFFFFFFFF},
        {"uint32", ValueSourceFloat(3.99f), 3},
        {"float", Raw(3), 0x40400000},                              // integer 3 converted
        {"float", Raw(static_cast<uint32_t>(-2)), 0xC0000000},      // signed
        {"float", ValueSourceFloat(3.0f), 0x40400000},                         // the bits of 3.0
        {"word", Raw(0xCAFEF00D), 0xCAFEF00D},
        {"word", ValueSourceFloat(1.0f), 0x3F800000},
        // A NaN or a value beyond every width truncates without fault.
        {"byte", ValueSourceFloat(std::nanf("")), 0},
        {"uint32", ValueSourceFloat(1e30f), 0xFFFFFFFF},
    };
    for (const Row& row : rows) {
        S_EFFECT_VALUE_SOURCE source = row.source;
        const std::string reader = row.reader;
        uint64_t bits = 0;
        if (reader == "byte") {
            uint8_t out = 0;
            qmgl::ReadValueSourceByte(&source, &out);
            bits = out;
        } else if (reader == "colour") {
            uint8_t out = 0;
            qmgl::ReadValueSourceColorByte(&source, &out);
            bits = out;
        } else if (reader == "int16") {
            int16_t out = 0;
            qmgl::ReadValueSourceInt16(&source, &out);
            bits = static_cast<uint16_t>(out);
        } else if (reader == "uint16") {
            uint16_t out = 0;
            qmgl::ReadValueSourceUInt16(&source, &out);
            bits = out;
        } else if (reader == "uint32") {
            uint32_t out = 0;
            qmgl::ReadValueSourceUInt32(&source, &out);
            bits = out;
        } else if (reader == "float") {
            float out = 0;
            qmgl::ReadValueSourceFloat(&source, &out);
            uint32_t word;
            std::memcpy(&word, &out, 4);
            bits = word;
        } else if (reader == "word") {
            uint32_t out = 0;
            qmgl::ReadValueSourceWord(&source, &out);
            bits = out;
        }
        EXPECT_EQ(bits, row.expected) << reader << " of " << std::hex << row.source.value.u32;
        EXPECT_EQ(source.code, row.source.code) << "no producer: the code stays";
    }
}

TEST(ValueSource, ProducerWritesTheDestinationUnderTheRequestedCode)
{
    static uint32_t seenCode;
    auto producer = [](S_EFFECT_VALUE_SOURCE* source, void* destination) {
        seenCode = source->code;
        std::memset(destination, 0x5A, source->code & 0xFFFF);
    };
    struct Row {
        const char* reader;
        uint32_t code;
    };
    const Row rows[] = {{"byte", 0x50001},   {"colour", 0x50001}, {"int16", 0x60002},  {"uint16", 0x70002},
                        {"uint32", 0x00004}, {"float", 0x10004},  {"word", 0x20004},   {"float4", 0x30010},
                        {"matrix", 0x40040}};
    for (const Row& row : rows) {
        S_EFFECT_VALUE_SOURCE source = ValueSourceFloat(0.5f);
        source.producer = producer;
        alignas(16) uint8_t destination[64] = {};
        const std::string reader = row.reader;
        if (reader == "byte")
            qmgl::ReadValueSourceByte(&source, destination);
        else if (reader == "colour")
            qmgl::ReadValueSourceColorByte(&source, destination);
        else if (reader == "int16")
            qmgl::ReadValueSourceInt16(&source, reinterpret_cast<int16_t*>(destination));
        else if (reader == "uint16")
            qmgl::ReadValueSourceUInt16(&source, reinterpret_cast<uint16_t*>(destination));
        else if (reader == "uint32")
            qmgl::ReadValueSourceUInt32(&source, reinterpret_cast<uint32_t*>(destination));
        else if (reader == "float")
            qmgl::ReadValueSourceFloat(&source, reinterpret_cast<float*>(destination));
        else if (reader == "word")
            qmgl::ReadValueSourceWord(&source, reinterpret_cast<uint32_t*>(destination));
        else if (reader == "float4")
            qmgl::ReadValueSourceFloat4(&source, reinterpret_cast<Math::Vector4*>(destination));
        else
            qmgl::ReadValueSourceMatrix(&source, reinterpret_cast<Math::Matrix44*>(destination));
        EXPECT_EQ(source.code, row.code) << reader;
        EXPECT_EQ(seenCode, row.code) << reader;
        const size_t size = row.code & 0xFFFF;
        EXPECT_EQ(destination[size - 1], 0x5A) << reader << ": written by the producer, not converted";
        if (size < sizeof(destination)) {
            EXPECT_EQ(destination[size], 0) << reader;
        }
    }
}

TEST(ValueSource, VectorsMatricesAndQuads)
{
    const Math::Vector4 vector{1, 2, 3, 4};
    S_EFFECT_VALUE_SOURCE source{};
    source.code = qmgl::MakeValueCode(qmgl::kValueTypeFloat4, 16);
    source.value.pointer = &vector;
    Math::Vector4 out;
    qmgl::ReadValueSourceFloat4(&source, &out);
    EXPECT_EQ(out.w, 4.0f);
    source.value.pointer = nullptr;
    out = {9, 9, 9, 9};
    qmgl::ReadValueSourceFloat4(&source, &out);
    EXPECT_EQ(out.x, 9.0f) << "a null value pointer leaves the destination";

    const struct {
        uint16_t type;
        uint32_t values[4];
        Math::Vector4 expected;
    } quads[] = {
        {0, {1, static_cast<uint32_t>(-2), 3, 0}, {1, -2, 3, 0}},
        {1, {0x3F800000, 0x40000000, 0, 0xBF800000}, {1, 2, 0, -1}},
        {2, {0x3F800000, 1, 2, 3}, {0, 0, 0, 0}},
    };
    for (const auto& q : quads) {
        qmgl::S_EFFECT_VALUE_QUAD quad{};
        quad.type = q.type;
        std::memcpy(quad.values, q.values, sizeof(quad.values));
        qmgl::ReadValueQuad(&quad, &out);
        EXPECT_EQ(out.x, q.expected.x) << q.type;
        EXPECT_EQ(out.y, q.expected.y) << q.type;
        EXPECT_EQ(out.w, q.expected.w) << q.type;
    }
}

TEST(ParameterWriter, WritesItsWidthAndRaisesTheFlag)
{
    uint8_t parameter[16] = {};
    uint8_t changed = 0;
    const qmgl::S_EFFECT_PARAMETER_WRITER writer{0, parameter, &changed};
    EXPECT_EQ(qmgl::WriteParameter16(&writer, 0xBEEF), &changed);
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(parameter[0], 0xEF);
    EXPECT_EQ(parameter[1], 0xBE);
    EXPECT_EQ(parameter[2], 0) << "only two bytes";
    changed = 0;
    qmgl::WriteParameter128(&writer, Math::Vector4{1, 2, 3, 4});
    EXPECT_EQ(changed, 1);
    float last;
    std::memcpy(&last, parameter + 12, 4);
    EXPECT_EQ(last, 4.0f);

    uint8_t record[16];
    std::memset(record, 0xFF, sizeof(record));
    EXPECT_EQ(qmgl::ResetValueRecord(record), 0);
    EXPECT_EQ(record[3], 0xFF);
    EXPECT_EQ(record[4], 0);
    EXPECT_EQ(record[11], 0);
    EXPECT_EQ(record[12], 0xFF);
}

}  // namespace
