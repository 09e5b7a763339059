#include "character/motion/animation/motion_chance_curves.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Character::EvaluateParamCurve;

struct CurveCase {
    int32_t id;
    float x;
    float expected;
};

TEST(MotionChanceCurves, ValuesAlongTheGivenCurves)
{
    const CurveCase cases[] = {
        {0, 2.2f, 150.0f},            // on the plateau
        {0, 2.55f, 115.0f},           // halfway down from 150 to 80
        {0, 1.6f, 65.0f},             // between (1.4, 50) and (1.8, 80)
        {0, 1.4f, 50.0f},             // a point's own x: its y
        {0, 0.5f, 0.0f},              // before the first point: its y
        {0, 9.0f, 0.0f},              // past the last point: its y
        {1, 4.0f, 75.0f},
        {1, 7.0f, 100.0f},
        {11, 0.1f, 10.0f},
        {11, 0.0f, 0.0f},
        {143, 2.75f, 110.0f},         // between (2.5, 100) and (3.0, 120)
        {143, 100.0f, 0.0f},
        {5, 1.0f, 0.0f},              // a curve without content
        {-1, 2.2f, 0.0f},
        {144, 2.2f, 0.0f},
        {INT32_MIN, 0.0f, 0.0f},
    };
    for (const CurveCase& c : cases)
        EXPECT_NEAR(EvaluateParamCurve(&c.id, c.x), c.expected, 1e-3f) << "curve " << c.id << " at " << c.x;
    EXPECT_EQ(EvaluateParamCurve(nullptr, 2.2f), 0.0f);
}

// Every curve of the table ends with its mark, gives each point's y at the
// point's x, and holds its end values before the first and past the last.
TEST(MotionChanceCurves, EveryCurveIsEndedAndItsPointsReadBack)
{
    for (int32_t id = 0; id < Character::kChanceCurveCount; ++id) {
        const Character::CurvePoint* curve = Character::GetChanceCurve(id);
        ASSERT_NE(curve, nullptr) << id;
        int32_t n = 0;
        while (curve[n].x >= 0.0f) {
            EXPECT_NEAR(EvaluateParamCurve(&id, curve[n].x), curve[n].y, 1e-3f) << id << " point " << n;
            ASSERT_LT(++n, 32) << "curve " << id << " has no end mark";
        }
        EXPECT_EQ(curve[n].y, 0.0f) << id;
        if (n > 0) {
            EXPECT_EQ(EvaluateParamCurve(&id, curve[n - 1].x + 50.0f), curve[n - 1].y) << id;
            EXPECT_EQ(EvaluateParamCurve(&id, curve[0].x - 0.25f), curve[0].y) << id;
        }
    }
    EXPECT_EQ(Character::GetChanceCurve(-1), nullptr);
    EXPECT_EQ(Character::GetChanceCurve(144), nullptr);
}

TEST(MotionChanceCurves, ATestCurveCanBeInstalledAndPutBack)
{
    static const Character::CurvePoint kSteep[] = {{0.0f, 0.0f}, {1.0f, 1000.0f}, {-1.0f, 0.0f}};
    constexpr int32_t kId = 7;
    const Character::CurvePoint* previous = Character::ReplaceChanceCurve(kId, kSteep);
    ASSERT_NE(previous, nullptr);
    EXPECT_EQ(Character::EvaluateParamCurve(&kId, 0.75f), 750.0f);
    EXPECT_EQ(Character::ReplaceChanceCurve(kId, previous), kSteep);
    EXPECT_EQ(Character::EvaluateParamCurve(&kId, 0.75f), 0.0f);
    // Outside the table, or without points, nothing changes.
    EXPECT_EQ(Character::ReplaceChanceCurve(144, kSteep), nullptr);
    EXPECT_EQ(Character::ReplaceChanceCurve(-1, kSteep), nullptr);
    EXPECT_EQ(Character::ReplaceChanceCurve(kId, nullptr), nullptr);
    EXPECT_EQ(Character::GetChanceCurve(kId), previous);
}

}  // namespace
