#include "qmgl/effect/particle/trail/particle_ribbon_edges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

struct RibbonNode {
    alignas(16) uint8_t bytes[224] = {};
    void Set(uint32_t at, float x, float y, float z)
    {
        const float v[3] = {x, y, z};
        std::memcpy(bytes + at, v, sizeof(v));
    }
    void Get(uint32_t at, float out[3]) const { std::memcpy(out, bytes + at, 12); }
};

qmgl::S_RIBBON_EDGE_STATE FacingState(RibbonNode* first, RibbonNode* second, RibbonNode* third)
{
    qmgl::S_RIBBON_EDGE_STATE state{};
    state.current = first;
    state.next = second;
    state.after = third;
    state.successor = [](void*) -> void* { return nullptr; };
    return state;
}

TEST(RibbonEdgesTest, FacingNormalsKeepTheLastDirectionWhenASegmentPointsAtTheEye)
{
    // Eye on +z; the first segment runs along x (normal (0, -1, 0) from
    // toEye x seg), the second straight at the eye (no cross product).
    RibbonNode a, b, c;
    a.Set(qmgl::kRibbonPositionAt, 0, 0, 0);
    b.Set(qmgl::kRibbonPositionAt, 1, 0, 0);
    c.Set(qmgl::kRibbonPositionAt, 1, 0, 5);
    qmgl::S_RIBBON_EDGE_STATE state = FacingState(&a, &b, &c);
    state.eye[0] = 1.0f;
    state.eye[2] = 10.0f;
    qmgl::RibbonEdgeFacing(&a, &b, &state);
    float side1[3], side2[3];
    a.Get(qmgl::kRibbonSide1At, side1);
    a.Get(qmgl::kRibbonSide2At, side2);
    // (eye - a) = (1, 0, 10), seg = (1, 0, 0): cross = (0, 10, 0).
    EXPECT_FLOAT_EQ(side1[1], 1.0f);
    EXPECT_FLOAT_EQ(side2[1], 1.0f) << "the segment b-c points at the eye: the normal stays";
    EXPECT_EQ(state.current, &b);
    EXPECT_EQ(state.seen, &b);
    EXPECT_EQ(state.next, &c);
    EXPECT_EQ(state.after, nullptr);
}

// A zero side axis keeps the side's previous value instead of dividing by 0.
TEST(RibbonEdgesTest, OwnSidesNormaliseAndKeepAZeroAxis)
{
    RibbonNode a, b;
    a.Set(qmgl::kRibbonSideAxisAt, 0, 3, 4);
    a.Set(qmgl::kRibbonSide2At, 7, 7, 7);
    qmgl::S_RIBBON_EDGE_STATE state{};
    qmgl::RibbonEdgeOwn(&a, &b, &state);
    float side1[3], side2[3];
    a.Get(qmgl::kRibbonSide1At, side1);
    a.Get(qmgl::kRibbonSide2At, side2);
    EXPECT_FLOAT_EQ(side1[1], 0.6f);
    EXPECT_FLOAT_EQ(side1[2], 0.8f);
    for (float c : side2)
        EXPECT_EQ(c, 7.0f);

    state.axis[0] = 0.5f;
    qmgl::kRibbonEdgeFunctions[3](&a, &b, &state);
    a.Get(qmgl::kRibbonSide1At, side1);
    a.Get(qmgl::kRibbonSide2At, side2);
    EXPECT_EQ(side1[0], 0.5f);
    EXPECT_EQ(side2[0], 0.5f);
}

}  // namespace
