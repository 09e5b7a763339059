#include "qmgl/effect/particle/particle_runtime_tables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

template <typename T>
T StateGet(const uint8_t* state, uint32_t at)
{
    T value;
    std::memcpy(&value, state + at, sizeof(T));
    return value;
}

TEST(ChildEmitterTransformTest, InitWritesTheHeadAndIdentities)
{
    alignas(16) uint8_t state[qmgl::kChildTransformStateBytes];
    std::memset(state, 0xCD, sizeof(state));
    qmgl::InitChildEmitterTransform(state);
    EXPECT_EQ(StateGet<uint32_t>(state, 0), 224u);
    EXPECT_EQ(StateGet<uint16_t>(state, 4), 1u);
    EXPECT_EQ(StateGet<uint32_t>(state, 8), 1u);
    EXPECT_EQ(StateGet<float>(state, 12), 0.0f);
    for (uint32_t i = 0; i < 16; ++i) {
        const float identity = i % 5 == 0 ? 1.0f : 0.0f;
        EXPECT_EQ(StateGet<float>(state, 16 + 4 * i), identity) << "matrix " << i;
        EXPECT_EQ(StateGet<float>(state, 80 + 4 * i), identity) << "inverse " << i;
        EXPECT_EQ(StateGet<float>(state, 144 + 4 * i), 0.0f) << "rate " << i;
    }
    EXPECT_EQ(StateGet<uint64_t>(state, 208), 0u);
    EXPECT_EQ(state[216], 0xCD) << "the last 8 bytes are not initialised";
}

// A particle that moved by (1, 0, 0) in 0.5 s: rate row 3 is (2, 0, 0, 0);
// the matrix and its inverse follow; the head words that child particles
// count on stay as they were.
TEST(ChildEmitterTransformTest, UpdateKeepsTheHeadAndWritesRateAndInverse)
{
    alignas(16) uint8_t state[qmgl::kChildTransformStateBytes];
    qmgl::InitChildEmitterTransform(state);
    const uint16_t released = 2;
    const uint32_t uses = 5;
    std::memcpy(state + 4, &released, sizeof(released));
    std::memcpy(state + 8, &uses, sizeof(uses));
    const float moved[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 1};
    qmgl::UpdateChildEmitterTransform(state, moved, 0.5f);
    EXPECT_EQ(StateGet<uint32_t>(state, 0), 224u);
    EXPECT_EQ(StateGet<uint16_t>(state, 4), 2u);
    EXPECT_EQ(StateGet<uint32_t>(state, 8), 5u);
    const float row3[4] = {StateGet<float>(state, 144 + 48), StateGet<float>(state, 144 + 52),
                           StateGet<float>(state, 144 + 56), StateGet<float>(state, 144 + 60)};
    EXPECT_EQ(row3[0], 2.0f);
    EXPECT_EQ(row3[1], 0.0f);
    EXPECT_EQ(row3[2], 0.0f);
    EXPECT_EQ(row3[3], 0.0f);
    EXPECT_EQ(StateGet<float>(state, 16 + 48), 1.0f) << "matrix kept";
    EXPECT_EQ(StateGet<float>(state, 80 + 48), -1.0f) << "its inverse moves back";

    // dt 0 keeps the rate.
    const float again[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 7, 0, 0, 1};
    qmgl::UpdateChildEmitterTransform(state, again, 0.0f);
    EXPECT_EQ(StateGet<float>(state, 144 + 48), 2.0f);
    EXPECT_EQ(StateGet<float>(state, 16 + 48), 7.0f);
}

}  // namespace
