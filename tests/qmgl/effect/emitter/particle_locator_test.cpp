#include "qmgl/effect/emitter/particle_locator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qmgl/effect/effect_instance.h"
#include "support/effect/fake_model_attachment.h"

namespace {

using Math::Matrix44;
using testsupport::FakeModelAttachment;

void ExpectMatrix(const Matrix44& actual, const Matrix44& expected, const char* what)
{
    for (int i = 0; i < 4; ++i) {
        const float* a = &actual.r[i].x;
        const float* e = &expected.r[i].x;
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(a[j], e[j], 1e-5f) << what << " [" << i << "][" << j << "]";
    }
}

// A rotation of a quarter turn about z, scaled by 2, at (1, 2, 3).
Matrix44 Turned()
{
    Matrix44 m;
    m.r[0] = {0, 2, 0, 0};
    m.r[1] = {-2, 0, 0, 0};
    m.r[2] = {0, 0, 2, 0};
    m.r[3] = {1, 2, 3, 1};
    return m;
}

struct Locator {
    qmgl::S_PARTICLE_LOCATOR l;
    Locator(int16_t kind, uint16_t mode) { qmgl::InitParticleLocator(&l, kind, mode); }
};

TEST(ParticleLocatorTest, ModeWordZeroIsTheIdentity)
{
    FakeModelAttachment a;
    a.Set(0, Turned());
    Locator loc(qmgl::kLocatorTargetComposite, 0);
    qmgl::SetParticleLocatorTarget(&loc.l, &a);
    ExpectMatrix(loc.l.localToWorld, FakeModelAttachment::Identity(), "mode 0");
    EXPECT_EQ(a.Reads(), 1u) << "B is not fetched when nothing uses it";
}

TEST(ParticleLocatorTest, CompositeModesPickRotationScaleAndPosition)
{
    FakeModelAttachment a;
    FakeModelAttachment b;
    a.Set(0, Turned());
    b.Set(3, FakeModelAttachment::Translation(7, 8, 9));
    struct Case {
        uint16_t mode;
        Matrix44 expected;
    };
    Matrix44 unitTurned = Turned();
    unitTurned.r[0] = {0, 1, 0, 0};
    unitTurned.r[1] = {-1, 0, 0, 0};
    unitTurned.r[2] = {0, 0, 1, 0};
    Matrix44 rotOnly = unitTurned;
    rotOnly.r[3] = {0, 0, 0, 1};
    Matrix44 scaledAtB = Turned();
    scaledAtB.r[3] = {7, 8, 9, 1};
    Matrix44 flat = unitTurned;
    flat.r[3] = {1, 0, 3, 1};
    Matrix44 mixed = FakeModelAttachment::Identity();
    mixed.r[3] = {1, 8, 3, 1};
    const Case cases[] = {
        {0x010, rotOnly},    // rotation from A, normalised
        {0x111, Turned()},   // A copied whole
        {0x211, scaledAtB},  // A's rotation and scale at B's position
        {0x310, flat},       // A's position on the ground plane
        {0x400, mixed},      // A's x and z, B's height
    };
    for (const Case& c : cases) {
        Locator loc(qmgl::kLocatorTargetComposite, c.mode);
        loc.l.targetB = &b;
        loc.l.jointB = 3;
        qmgl::SetParticleLocatorTarget(&loc.l, &a);
        ExpectMatrix(loc.l.localToWorld, c.expected, "composite");
        Matrix44 product = Math::MatrixMultiply(loc.l.localToWorld, loc.l.worldToLocal);
        ExpectMatrix(product, FakeModelAttachment::Identity(), "the inverse");
    }
}

TEST(ParticleLocatorTest, AimKeepsOrTurnsTheRotation)
{
    FakeModelAttachment a;
    FakeModelAttachment b;
    a.Set(0, FakeModelAttachment::Translation(1, 0, 0));
    // B on A's z axis: A's rotation stays, distance 5.
    b.Set(0, FakeModelAttachment::Translation(1, 0, 5));
    Locator ahead(qmgl::kLocatorTargetComposite, 0x130);
    ahead.l.targetB = &b;
    qmgl::SetParticleLocatorTarget(&ahead.l, &a);
    Matrix44 expected = FakeModelAttachment::Translation(1, 0, 0);
    ExpectMatrix(ahead.l.localToWorld, expected, "ahead");
    EXPECT_FLOAT_EQ(ahead.l.distance, 5.0f);

    // Opposite: a half turn about y.
    b.Set(0, FakeModelAttachment::Translation(1, 0, -5));
    Locator behind(qmgl::kLocatorTargetComposite, 0x130);
    behind.l.targetB = &b;
    qmgl::SetParticleLocatorTarget(&behind.l, &a);
    expected.r[0] = {-1, 0, 0, 0};
    expected.r[2] = {0, 0, -1, 0};
    ExpectMatrix(behind.l.localToWorld, expected, "behind");

    // To the side (+x): z turns onto x, y stays.
    b.Set(0, FakeModelAttachment::Translation(4, 0, 0));
    Locator side(qmgl::kLocatorTargetComposite, 0x130);
    side.l.targetB = &b;
    qmgl::SetParticleLocatorTarget(&side.l, &a);
    expected.r[0] = {0, 0, -1, 0};
    expected.r[1] = {0, 1, 0, 0};
    expected.r[2] = {1, 0, 0, 0};
    ExpectMatrix(side.l.localToWorld, expected, "side");
    EXPECT_FLOAT_EQ(side.l.distance, 3.0f);

    // Turn about y toward the same point gives the same frame.
    Locator turn(qmgl::kLocatorTargetComposite, 0x140);
    turn.l.targetB = &b;
    qmgl::SetParticleLocatorTarget(&turn.l, &a);
    ExpectMatrix(turn.l.localToWorld, expected, "turn");
    EXPECT_FLOAT_EQ(turn.l.distance, 3.0f);

    // The same target twice: distance 0, A's rotation.
    Locator same(qmgl::kLocatorTargetComposite, 0x130);
    same.l.targetB = &a;
    same.l.distance = 9.0f;
    qmgl::SetParticleLocatorTarget(&same.l, &a);
    EXPECT_EQ(same.l.distance, 0.0f);
}

TEST(ParticleLocatorTest, RateFollowsAMovingMatrix)
{
    Locator loc(qmgl::kLocatorMatrixCopy, 0);
    Matrix44 frame = FakeModelAttachment::Translation(0, 0, 0);
    qmgl::SetParticleLocatorMatrix(&loc.l, &frame, 0.5f);
    ExpectMatrix(loc.l.rate, Matrix44{}, "the first call");
    EXPECT_EQ(loc.l.targetA, &frame);
    // Moving at velocity (2, 0, -4): rate row 3 is the velocity.
    for (int step = 1; step <= 3; ++step) {
        frame = FakeModelAttachment::Translation(1.0f * static_cast<float>(step), 0, -2.0f * static_cast<float>(step));
        qmgl::SetParticleLocatorMatrix(&loc.l, &frame, 0.5f);
        EXPECT_NEAR(loc.l.rate.r[3].x, 2.0f, 1e-5f) << step;
        EXPECT_NEAR(loc.l.rate.r[3].z, -4.0f, 1e-5f) << step;
        EXPECT_NEAR(loc.l.rate.r[0].x, 0.0f, 1e-5f) << step;
    }
    // dt 0 clears the rate; a kind-1 update copies the target.
    qmgl::SetParticleLocatorMatrix(&loc.l, &frame, 0.0f);
    ExpectMatrix(loc.l.rate, Matrix44{}, "dt 0");
    frame = FakeModelAttachment::Translation(9, 9, 9);
    qmgl::UpdateParticleLocator(&loc.l, 0.0f);
    ExpectMatrix(loc.l.localToWorld, frame, "matrix copy");
}

TEST(ParticleLocatorTest, BindReadsContextSlotsAndReportsChange)
{
    FakeModelAttachment camera;
    camera.Set(0, FakeModelAttachment::Translation(0, 5, 0));
    qmgl::CEffectInstance instance;
    instance.SetContext(1, static_cast<qmgl::IModelAttachment*>(&camera));
    Locator loc(qmgl::kLocatorTargetComposite, 0x100);
    loc.l.slotA = 1;
    loc.l.slotB = 40;  // outside the slots: none
    EXPECT_TRUE(qmgl::BindParticleLocator(&loc.l, &instance));
    EXPECT_EQ(loc.l.targetA, static_cast<const void*>(static_cast<qmgl::IModelAttachment*>(&camera)));
    EXPECT_EQ(loc.l.targetB, nullptr);
    EXPECT_FLOAT_EQ(loc.l.localToWorld.r[3].y, 5.0f);
    camera.Set(0, FakeModelAttachment::Translation(0, 7, 0));
    EXPECT_FALSE(qmgl::BindParticleLocator(&loc.l, &instance));
    EXPECT_FLOAT_EQ(loc.l.localToWorld.r[3].y, 5.0f) << "unchanged pointers leave the matrices";
}

TEST(ParticleLocatorTest, ValidationChecksSizeAlignmentAndKind)
{
    alignas(16) uint8_t data[512] = {};
    EXPECT_TRUE(qmgl::ValidateParticleLocator(data, 240));
    EXPECT_FALSE(qmgl::ValidateParticleLocator(data, 239));
    EXPECT_FALSE(qmgl::ValidateParticleLocator(data + 4, 300));
    data[4] = 2;
    EXPECT_FALSE(qmgl::ValidateParticleLocator(data, 240));
}

}  // namespace
