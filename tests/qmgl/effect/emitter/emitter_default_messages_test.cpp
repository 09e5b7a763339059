#include "qmgl/effect/emitter/emitter_default_messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "qmgl/effect/particle/particle_emitter.h"
#include "qmgl/effect/module/particle_modifier.h"
#include "qmgl/effect/particle/particle_type_operations.h"
#include "qmgl/effect/value_source.h"
#include "support/effect/effect_data_writer.h"

namespace {

using qmgl::S_DRAW_STATE_DESCRIPTION;

struct EmitterDefaultMessagesRecord {
    uint8_t bytes[qmgl::kDrawStateRecordBytes] = {};
    explicit EmitterDefaultMessagesRecord(uint16_t kind = 0, uint16_t mode = 0)
    {
        std::memcpy(bytes, &kind, 2);
        std::memcpy(bytes + 10, &mode, 2);
        bytes[2] = 0x5A;  // flags, never touched
    }
    uint16_t Mode() const
    {
        uint16_t mode = 0;
        std::memcpy(&mode, bytes + 10, 2);
        return mode;
    }
};

S_DRAW_STATE_DESCRIPTION Describe(int32_t mode, float fraction, int32_t integer)
{
    S_DRAW_STATE_DESCRIPTION d{};
    d.drawMode = mode;
    d.fractionalParameter = fraction;
    d.integerParameter = integer;
    d.blendCode = 5;
    d.firstTexture = 7;
    d.byteC = 9;
    return d;
}

TEST(DrawStateTest, FractionsAndIntegersRoundTrip)
{
    for (int32_t i = 0; i <= 20; ++i) {
        EmitterDefaultMessagesRecord record;
        const float fraction = static_cast<float>(i) / 10.0f;
        const auto in = Describe(23, fraction, 99);
        qmgl::SetDrawState(record.bytes, &in);
        EXPECT_EQ(record.bytes[14], qmgl::kDrawFractionTable[i]) << i;
        S_DRAW_STATE_DESCRIPTION out{};
        qmgl::GetDrawState(&out, record.bytes);
        EXPECT_EQ(out.fractionalParameter, fraction) << i;
        EXPECT_EQ(out.integerParameter, 0);
    }
    for (int32_t integer = -16; integer <= 239; ++integer) {
        EmitterDefaultMessagesRecord record;
        const auto in = Describe(1, 0.5f, integer);
        qmgl::SetDrawState(record.bytes, &in);
        S_DRAW_STATE_DESCRIPTION out{};
        qmgl::GetDrawState(&out, record.bytes);
        EXPECT_EQ(out.integerParameter, integer);
        EXPECT_EQ(out.fractionalParameter, 1.0f);
        EXPECT_EQ(out.blendCode, 5);
        EXPECT_EQ(out.firstTexture, 7);
        EXPECT_EQ(out.byteC, 9);
        EXPECT_EQ(record.bytes[2], 0x5A);
    }
}

TEST(DrawStateTest, FractionEdges)
{
    struct Case {
        int32_t mode;
        float fraction;
        uint8_t packed;
        float readBack;
    };
    const Case cases[] = {
        {23, 0.25f, 25, 0.2f}, {23, 2.5f, 255, 2.0f}, {23, -0.3f, 0, 0.0f}, {146, 0.5f, 64, 0.5f},
        {0x192, 1.0f, 128, 1.0f}, {23, NAN, 0, 0.0f}, {60, 1e30f, 255, 2.0f},
    };
    for (const Case& c : cases) {
        EmitterDefaultMessagesRecord record;
        const auto in = Describe(c.mode, c.fraction, 0);
        qmgl::SetDrawState(record.bytes, &in);
        EXPECT_EQ(record.bytes[14], c.packed) << c.fraction;
        S_DRAW_STATE_DESCRIPTION out{};
        qmgl::GetDrawState(&out, record.bytes);
        EXPECT_FLOAT_EQ(out.fractionalParameter, c.readBack) << c.fraction;
    }
    // A packed byte with no table entry reads back as 1.0.
    EmitterDefaultMessagesRecord odd(0, 23);
    odd.bytes[14] = 13;
    S_DRAW_STATE_DESCRIPTION out{};
    qmgl::GetDrawState(&out, odd.bytes);
    EXPECT_EQ(out.fractionalParameter, 1.0f);
}

TEST(DrawStateTest, ByteFormKindsKeepTheHighByte)
{
    for (uint16_t kind : {6, 10}) {
        EmitterDefaultMessagesRecord record(kind, 0x0300);
        const auto in = Describe(0x1A5, 1.0f, 0);
        qmgl::SetDrawState(record.bytes, &in);
        EXPECT_EQ(record.Mode(), 0x03A5) << kind;
        S_DRAW_STATE_DESCRIPTION out{};
        qmgl::GetDrawState(&out, record.bytes);
        EXPECT_EQ(out.drawMode, 0xA5) << kind;
    }
    EmitterDefaultMessagesRecord other(5, 0x0300);
    const auto in = Describe(0x1A5, 1.0f, 0);
    qmgl::SetDrawState(other.bytes, &in);
    EXPECT_EQ(other.Mode(), 0x01A5);
}

// An emitter record (type 0) with a second modifier list of one alpha
// modifier, laid out behind it.
struct ModifierRig {
    qmgl::ParticleEmitter record{};
    int32_t table[1] = {};
    alignas(16) uint8_t modifier[128] = {};
    ModifierRig()
    {
        const auto bytes = testsupport::BuildLinkModifier(34, 0, 0, 0, {});
        std::memcpy(modifier, bytes.data(), bytes.size());
        table[0] = static_cast<int32_t>(modifier - reinterpret_cast<uint8_t*>(table));
        record.SetTypeField<int32_t>(532, 1);
        const auto* field = reinterpret_cast<uint8_t*>(&record) + 536;
        record.SetTypeField<int32_t>(536, static_cast<int32_t>(reinterpret_cast<uint8_t*>(table) - field));
    }
};

TEST(EmitterDefaultMessagesTest, SecondModifiersBeginOnceAndBindTheEmitter)
{
    ModifierRig rig;
    qmgl::BeginSecondModifiers(&rig.record);
    qmgl::BeginSecondModifiers(&rig.record);
    auto* modifier = reinterpret_cast<qmgl::S_PARTICLE_MODIFIER*>(rig.modifier);
    EXPECT_EQ(modifier->begun, 1);
    int32_t link = 0;
    std::memcpy(&link, rig.modifier + 16, 4);
    EXPECT_EQ(rig.modifier + 16 + link, reinterpret_cast<uint8_t*>(&rig.record));
}

TEST(EmitterDefaultMessagesTest, LinkCommandWithAnUnknownSubCommandDoesNothing)
{
    qmgl::ParticleEmitter record{};
    qmgl::S_PARTICLE_MESSAGE_PAYLOAD payload{3, &record};
    void* cell = &payload;
    EXPECT_EQ(qmgl::HandleCommonEmitterMessage(&record, 10, &cell), 0u);
}

TEST(TemplateColourTest, SourceKindsWriteTheirByteWordOrTextureIndexInEachLayout)
{
    struct Case {
        int32_t kind;
        uint32_t value;
        uint32_t colourByte;  // B, G, R, A order; 4 = the whole word, 5 = the texture index, 6 = nothing
    };
    const Case cases[] = {{11, 0x1A, 2}, {12, 0x2B, 1}, {13, 0x3C, 0}, {14, 0x4D, 3},
                          {15, 0x11223344, 4}, {16, 0xBEEF, 5}, {10, 0x77, 6}, {17, 0x77, 6}};
    for (const uint32_t colourAt :
         {qmgl::kTemplateColourStandard, qmgl::kTemplateColourLayoutB, qmgl::kTemplateColourLayoutC}) {
        for (const Case& c : cases) {
            uint8_t bytes[160];
            std::memset(bytes, 0xEE, sizeof(bytes));
            uint8_t expected[160];
            std::memcpy(expected, bytes, sizeof(bytes));
            if (c.colourByte < 4)
                expected[colourAt + c.colourByte] = static_cast<uint8_t>(c.value);
            else if (c.colourByte == 4)
                std::memcpy(expected + colourAt, &c.value, 4);
            else if (c.colourByte == 5)
                std::memcpy(expected + qmgl::kTemplateFirstTextureAt, &c.value, 2);
            qmgl::S_EFFECT_VALUE_SOURCE source{};
            source.kind = c.kind;
            source.code = qmgl::MakeValueCode(qmgl::kValueTypeRaw, 4);
            source.value.u32 = c.value;
            qmgl::SetTemplateColour(bytes, colourAt, &source);
            EXPECT_EQ(std::memcmp(bytes, expected, sizeof(bytes)), 0)
                << "colour at " << colourAt << ", kind " << c.kind;
        }
    }
}

}  // namespace
