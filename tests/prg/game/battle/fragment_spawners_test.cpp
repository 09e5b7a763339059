// The release patterns' spawn records against references drawn from the same
// seeded generator, and the live limit.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/battle/fragment_spawners.h"
#include "qmgl/core/math/trig.h"
#include "qmx/math/random.h"

namespace {

using namespace Game::Battle;

using Math::kPi;
constexpr float kDeg = kPi / 180.0f;
constexpr float kJitter[8] = {30.1f, -20.08f, -15.04f, 45.06f, -60.12f, 32.05f, -58.03f, 10.04f};
constexpr float kRadius[8] = {100, 134, 150, 180, 124, 180, 152, 82};
constexpr float kDivA[8] = {1.0f, -0.8f, 2.1f, 0.4f, -1.4f, 0.9f, 0.3f, -0.2f};
constexpr float kDelayA[8] = {0.0f, 0.5f, 0.17f, 0.8f, 0.6f, 0.3f, 0.4f, 0.2f};
constexpr float kDelayB[8] = {0.0f, 0.25f, 0.085f, 0.4f, 0.3f, 0.15f, 0.2f, 0.1f};
constexpr int32_t kSeed = 12345;

class RecordingSink final : public FragmentSpawnSink {
public:
    int32_t GetLiveFragmentCount() override { return live; }
    void CreateFragment(const FragmentSpawnDesc& desc) override
    {
        records.push_back(desc);
        ++live;
    }
    bool GetInverseViewRotation(Math::Vector4 out[3]) override
    {
        if (!hasView)
            return false;
        for (int i = 0; i < 3; ++i)
            out[i] = rows[i];
        return true;
    }
    int32_t PickRandomJoint(Character::CharacterObject*) override
    {
        ++jointPicks;
        return pickedJoint;
    }
    Math::Vector4 GetJointPoint(Character::CharacterObject*, int32_t, int32_t) override { return jointPoint; }

    int32_t live = 0;
    std::vector<FragmentSpawnDesc> records;
    bool hasView = false;
    Math::Vector4 rows[3] = {};
    int32_t jointPicks = 0;
    int32_t pickedJoint = 12;
    Math::Vector4 jointPoint{0.0f, 3.0f, 0.0f, 1.0f};
};

// The draws a call will make, in order, from the seed.
std::vector<float> Draws(int32_t n)
{
    qmx::math::SetRandomSeed(kSeed);
    std::vector<float> r;
    for (int32_t i = 0; i < n; ++i)
        r.push_back(qmx::math::RandomFloat());
    qmx::math::SetRandomSeed(kSeed);
    return r;
}

int32_t JitterStart(float r)
{
    return std::min(static_cast<int32_t>(8.0f * r), 7);
}

float Angle(int32_t i, int32_t count, int32_t k)
{
    float a = 0.0f;
    for (int32_t j = 0; j <= i; ++j)
        a += 2.0f * kPi / static_cast<float>(count);
    return a + kJitter[(k * i) % 8] * kDeg;
}

void ExpectOffset(const FragmentSpawnDesc& d, float x, float y, float z, int i)
{
    EXPECT_NEAR(d.offset.x, x, 1e-3f) << i;
    EXPECT_NEAR(d.offset.y, y, 1e-3f) << i;
    EXPECT_NEAR(d.offset.z, z, 1e-3f) << i;
    EXPECT_FLOAT_EQ(d.offset.w, 1.0f) << i;
}

FragmentSpawnRequest Request(int32_t pattern, int32_t count, int32_t type)
{
    FragmentSpawnRequest request;
    request.pattern = pattern;
    request.count = count;
    request.type = type;
    request.joint = 7;
    request.position = {10.0f, 20.0f, 30.0f, 1.0f};
    request.stayTime = 12.0f;
    return request;
}

TEST(FragmentSpawners, CameraRingWithoutAViewUsesTheWorldAxes)
{
    RecordingSink sink;  // no active view
    const std::vector<float> r = Draws(1);
    const int32_t k = JitterStart(r[0]);
    SpawnFragments(Request(0, 9, 0), &sink);
    ASSERT_EQ(sink.records.size(), 9u);
    const float c45 = std::cos(45.0f * kDeg);
    for (int32_t i = 0; i < 9; ++i) {
        const FragmentSpawnDesc& d = sink.records[i];
        const float phi = Angle(i, 9, k);
        const float R = kRadius[i % 8];
        ExpectOffset(d, -R * c45 * std::sin(phi), R * c45 * std::cos(phi), -R * c45, i);
        EXPECT_FLOAT_EQ(d.approachDivisor, kDivA[i % 8] + 4.0f) << i;
        EXPECT_FLOAT_EQ(d.startDelay, kDelayA[i % 8]) << i;
        EXPECT_EQ(d.controlKind, 0);
        EXPECT_EQ(d.controlFlag, 0);
        EXPECT_EQ(d.type, 0);
        EXPECT_FLOAT_EQ(d.stayTime, 12.0f);
        EXPECT_EQ(d.targetJoint, 7);
        EXPECT_FLOAT_EQ(d.origin.y, 20.0f);
        EXPECT_EQ(d.hasTarget, 0);
        EXPECT_FLOAT_EQ(d.controlValue, 100.0f);
        EXPECT_EQ(d.gatherJoint, -1);
    }
    // Index 8 repeats index 0's radius, divisor and delay.
    EXPECT_FLOAT_EQ(sink.records[8].approachDivisor, sink.records[0].approachDivisor);
}

TEST(FragmentSpawners, CameraRingTurnsWithTheViewAndForcedFragmentsUseTableB)
{
    RecordingSink sink;
    sink.hasView = true;
    sink.rows[0] = {0, 0, -1, 0};
    sink.rows[1] = {0, 1, 0, 0};
    sink.rows[2] = {1, 0, 0, 0};
    const std::vector<float> r = Draws(1);
    const int32_t k = JitterStart(r[0]);
    SpawnFragments(Request(12, 3, 3), &sink);
    ASSERT_EQ(sink.records.size(), 3u);
    const float c45 = std::cos(45.0f * kDeg);
    for (int32_t i = 0; i < 3; ++i) {
        const float phi = Angle(i, 3, k);
        const float R = kRadius[i];
        const float x = -R * c45 * std::sin(phi);
        const float y = R * c45 * std::cos(phi);
        const float z = -R * c45;
        ExpectOffset(sink.records[i], z, y, -x, i);
        EXPECT_FLOAT_EQ(sink.records[i].startDelay, kDelayB[i]) << i;
        EXPECT_EQ(sink.records[i].controlKind, 12);
    }
}

TEST(FragmentSpawners, BarrierRingIsTypeTwoAtRadiusFifty)
{
    RecordingSink sink;
    FragmentSpawnRequest request = Request(13, 4, 0);
    request.stayTime = -1.0f;
    SpawnFragments(request, &sink);
    ASSERT_EQ(sink.records.size(), 4u);
    for (const FragmentSpawnDesc& d : sink.records) {
        EXPECT_EQ(d.type, 2);
        EXPECT_FLOAT_EQ(d.stayTime, -1.0f);
        EXPECT_EQ(d.controlFlag, 0);
        EXPECT_EQ(d.controlKind, 13);
        EXPECT_NEAR(std::sqrt(d.offset.x * d.offset.x + d.offset.y * d.offset.y + d.offset.z * d.offset.z), 50.0f,
                    1e-3f);
        EXPECT_NEAR(d.offset.z, -50.0f * std::sin(45.0f * kDeg), 1e-3f);
    }
}

TEST(FragmentSpawners, GatherRingPicksOneJointPerCall)
{
    {
        RecordingSink sink;
        SpawnFragments(Request(4, 3, 0), &sink);
        ASSERT_EQ(sink.records.size(), 3u);
        EXPECT_EQ(sink.jointPicks, 1);
        for (const FragmentSpawnDesc& d : sink.records) {
            EXPECT_EQ(d.gatherJoint, 12);
            EXPECT_EQ(d.controlFlag, 1);
            EXPECT_FLOAT_EQ(d.extra1, 0.0f);
        }
    }
    {
        RecordingSink sink;
        FragmentSpawnDesc kept;
        kept.gatherJoint = 18;
        FragmentSpawnRequest request = Request(10, 2, 0);
        request.templateDesc = &kept;
        const std::vector<float> r = Draws(3);  // k, then one extra per fragment
        SpawnFragments(request, &sink);
        ASSERT_EQ(sink.records.size(), 2u);
        EXPECT_EQ(sink.jointPicks, 0);
        EXPECT_EQ(sink.records[0].gatherJoint, 18);
        EXPECT_FLOAT_EQ(sink.records[0].extra1, 3.0f + 2.0f * r[1]);
        EXPECT_FLOAT_EQ(sink.records[1].extra1, 3.0f + 2.0f * r[2]);
    }
}

TEST(FragmentSpawners, TiltedRingDrawsItsShapeOnceAndTiltsEachFragment)
{
    RecordingSink sink;
    const int32_t count = 2;
    const std::vector<float> r = Draws(6 + count);
    const float R = 50.0f + 50.0f * r[0];
    const float R2 = 50.0f + 50.0f * r[1];
    float psi = (30.0f + 30.0f * r[2]) * kDeg;
    const float speed = kPi / 6.0f + (kPi / 12.0f) * r[3];
    if (static_cast<int32_t>(2.0f * r[4]) != 0)
        psi = -psi;
    const int32_t k = JitterStart(r[5]);
    SpawnFragments(Request(1, count, 0), &sink);
    ASSERT_EQ(sink.records.size(), 2u);
    for (int32_t i = 0; i < count; ++i) {
        const FragmentSpawnDesc& d = sink.records[i];
        const float phi = Angle(i, count, k);
        const float alpha = (10.0f * r[6 + i] - 5.0f) * kDeg;
        const float vx = R * std::sin(phi);
        const float vy = -R * std::cos(phi) * std::sin(alpha);
        const float vz = R * std::cos(phi) * std::cos(alpha);
        ExpectOffset(d, vx * std::cos(psi) - vy * std::sin(psi), vx * std::sin(psi) + vy * std::cos(psi), vz, i);
        EXPECT_FLOAT_EQ(d.angle1, psi);
        EXPECT_FLOAT_EQ(d.controlValue, R2);
        EXPECT_FLOAT_EQ(d.angularSpeed, speed);
        EXPECT_EQ(d.controlKind, 1);
        EXPECT_FLOAT_EQ(d.approachDivisor, kDivA[i] + 4.0f);
        EXPECT_FLOAT_EQ(d.startDelay, kDelayA[i]);
    }
}

TEST(FragmentSpawners, YawSetRingAndItsTemplate)
{
    constexpr float kYaw[6] = {-60, -30, -15, 20, 40, 65};
    {
        RecordingSink sink;
        const std::vector<float> r = Draws(3 + 1);
        const float R = 50.0f + 50.0f * r[0];
        const float psi = kYaw[std::min(static_cast<int32_t>(6.0f * r[1]), 5)] * kDeg;
        const int32_t k = JitterStart(r[2]);
        SpawnFragments(Request(2, 1, 0), &sink);
        ASSERT_EQ(sink.records.size(), 1u);
        const FragmentSpawnDesc& d = sink.records[0];
        const float phi = Angle(0, 1, k);
        const float alpha = (10.0f * r[3] - 5.0f) * kDeg;
        const float vx = R * std::sin(phi);
        const float vy = -R * std::cos(phi) * std::sin(alpha);
        ExpectOffset(d, vx * std::cos(psi) - vy * std::sin(psi), vx * std::sin(psi) + vy * std::cos(psi),
                     R * std::cos(phi) * std::cos(alpha), 0);
        EXPECT_FLOAT_EQ(d.approachDivisor, 4.0f);
        EXPECT_FLOAT_EQ(d.startDelay, 0.0f);
        EXPECT_FLOAT_EQ(d.controlValue, 100.0f);
        EXPECT_FLOAT_EQ(d.angularSpeed, 0.7853982f);
    }
    {
        RecordingSink sink;
        FragmentSpawnDesc kept;
        kept.angle1 = 1.0f;
        kept.controlKind = 2;
        kept.controlValue = 77.0f;
        kept.type = 0;
        FragmentSpawnRequest request = Request(2, 1, 0);
        request.templateDesc = &kept;
        SpawnFragments(request, &sink);
        ASSERT_EQ(sink.records.size(), 1u);
        EXPECT_FLOAT_EQ(sink.records[0].angle1, 1.0f);
        EXPECT_FLOAT_EQ(sink.records[0].controlValue, 77.0f);
    }
}

TEST(FragmentSpawners, UprightRingAndBoundFragments)
{
    RecordingSink sink;
    sink.jointPoint = {0.0f, 3.0f, 0.0f, 1.0f};
    const std::vector<float> r = Draws(2);
    const float R = 50.0f + 50.0f * r[0];
    const int32_t k = JitterStart(r[1]);
    FragmentSpawnRequest request = Request(3, 2, 1);
    request.position = {0.0f, 0.0f, 0.0f, 1.0f};
    SpawnFragments(request, &sink);
    ASSERT_EQ(sink.records.size(), 2u);
    for (int32_t i = 0; i < 2; ++i) {
        const float phi = Angle(i, 2, k);
        // Bound fragments start from their joint point.
        ExpectOffset(sink.records[i], R * std::cos(phi), R * std::sin(phi) + 3.0f, 0.0f, i);
        EXPECT_FLOAT_EQ(sink.records[i].approachDivisor, std::max(4.0f, R * 4.0f / 100.0f)) << i;
        EXPECT_EQ(sink.records[i].controlKind, 3);
        EXPECT_EQ(sink.records[i].type, 1);
    }
}

TEST(FragmentSpawners, ACountOfZeroDrawsOnlyThePerCallNumbers)
{
    struct Case {
        int32_t pattern;
        int32_t draws;
    } cases[] = {{0, 1}, {13, 1}, {3, 2}, {1, 6}, {6, 7}, {8, 9}, {2, 3}, {9, 6}};
    for (const Case& c : cases) {
        RecordingSink sink;
        qmx::math::SetRandomSeed(kSeed);
        for (int32_t i = 0; i < c.draws; ++i)
            qmx::math::RandomFloat();
        const uint32_t after = qmx::math::GetRandomSeed();
        qmx::math::SetRandomSeed(kSeed);
        SpawnFragments(Request(c.pattern, 0, 0), &sink);
        EXPECT_TRUE(sink.records.empty()) << c.pattern;
        EXPECT_EQ(qmx::math::GetRandomSeed(), after) << c.pattern;
    }
}

TEST(FragmentSpawners, TheLiveLimitCutsABurstShort)
{
    RecordingSink sink;
    sink.live = 49;
    SpawnFragments(Request(0, 5, 0), &sink);
    EXPECT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.live, 50);
}

}  // namespace
