#include "qmgl/effect/particle/particle_fields.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "qmgl/effect/particle/particle_chunk.h"
#include "qmgl/effect/particle/particle_emitter.h"

namespace {

using qmgl::ParticleEmitter;

// An emitter whose parameter block gives the stride, with every attribute
// absent until a test places one.
struct FieldsEmitter {
    ParticleEmitter record{};
    alignas(8) uint8_t params[8] = {};

    explicit FieldsEmitter(uint32_t stride)
    {
        for (int32_t& offset : record.attributeOffsets)
            offset = -1;
        std::memcpy(params, &stride, sizeof(stride));
        record.paramsOffset = static_cast<int32_t>(reinterpret_cast<const uint8_t*>(params) -
                                                   reinterpret_cast<const uint8_t*>(&record.paramsOffset));
    }
};

TEST(ParticleFieldsTest, FieldsAreFoundThroughTheAttributeTableAndMustFitTheStride)
{
    struct Case {
        const char* what;
        int32_t slot;
        int32_t offset;
        bool floatFound;
        bool positionFound;
    };
    const Case cases[] = {
        {"inside", qmgl::kAttributePosition, 40, true, true},
        {"the float fits, three do not", qmgl::kAttributePosition, 56, true, false},
        {"past the stride", qmgl::kAttributePosition, 61, false, false},
        {"absent", qmgl::kAttributePosition, -1, false, false},
        {"a size", qmgl::kAttributeSizeX, 60, true, false},
    };
    for (const Case& c : cases) {
        FieldsEmitter emitter(64);
        emitter.record.attributeOffsets[c.slot] = c.offset;
        alignas(16) uint8_t particle[64] = {};
        const float stored[3] = {1.0f, 2.0f, 3.0f};
        if (c.offset >= 0 && c.offset + 12 <= 64)
            std::memcpy(particle + c.offset, stored, sizeof(stored));
        float* value = qmgl::GetParticleFloat(&emitter.record, particle, c.slot);
        EXPECT_EQ(value != nullptr, c.floatFound) << c.what;
        if (value != nullptr) {
            EXPECT_EQ(reinterpret_cast<uint8_t*>(value), particle + c.offset) << c.what;
        }
        float position[3] = {-1.0f, -1.0f, -1.0f};
        EXPECT_EQ(qmgl::GetParticlePosition(&emitter.record, particle, position), c.positionFound) << c.what;
        if (c.positionFound) {
            EXPECT_EQ(position[2], 3.0f) << c.what;
        } else {
            EXPECT_EQ(position[0], -1.0f) << c.what << ": untouched";
        }
    }
    EXPECT_EQ(qmgl::GetParticleFloat(nullptr, nullptr, 0), nullptr);
    FieldsEmitter emitter(64);
    EXPECT_EQ(qmgl::GetParticleFloat(&emitter.record, nullptr, qmgl::kAttributeSlotCount), nullptr)
        << "a slot outside the table";
}

TEST(ParticleFieldsTest, TheFlagsWordIsTheRecordsOwn)
{
    qmgl::S_PARTICLE_RECORD_LINKS record{};
    record.flags = 7;
    uint16_t* flags = qmgl::GetParticleFlags(&record);
    ASSERT_NE(flags, nullptr);
    *flags = 0;
    EXPECT_EQ(record.flags, 0);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(flags) - reinterpret_cast<uint8_t*>(&record), 6);
    EXPECT_EQ(qmgl::GetParticleFlags(nullptr), nullptr);
}

}  // namespace
