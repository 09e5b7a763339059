#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "qmgl/cloth/collision/cloth_collider_list.h"
#include "qmgl/cloth/debug/cloth_debug_text.h"
#include "qmgl/cloth/cloth_fixed_step.h"
#include "qmgl/cloth/cloth_global_overrides.h"
#include "qmgl/cloth/part/cloth_parameters.h"
#include "qmgl/cloth/cloth_scratch_buffer.h"
#include "qmgl/cloth/solver/cloth_spline.h"
#include "qmgl/cloth/strand/strand_grid.h"
#include "qmgl/core/math/math_constants.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::ClothScratchBuffer;
using testsupport::RecordingAllocator;

TEST(ClothScratchBuffer, GrowsToTheFloorThenToExactlyWhatIsAsked)
{
    RecordingAllocator allocator;
    {
        ClothScratchBuffer scratch(&allocator);
        ASSERT_TRUE(scratch.EnsureCapacity(100));
        EXPECT_EQ(scratch.GetCapacity(), 65536u);
        EXPECT_EQ(allocator.GetAllocationSize(scratch.GetBuffer()), 65536);
        EXPECT_EQ(scratch.cursor, scratch.GetBuffer());
        uint8_t* first = scratch.GetBuffer();
        ASSERT_TRUE(scratch.EnsureCapacity(65536));
        EXPECT_EQ(scratch.GetBuffer(), first);
        ASSERT_TRUE(scratch.EnsureCapacity(70000));
        EXPECT_EQ(scratch.GetCapacity(), 70000u);
        EXPECT_EQ(allocator.GetAllocationSize(scratch.GetBuffer()), 70000);
        EXPECT_EQ(allocator.LiveCount(), 1);
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

// Every set keeps pushing onto the buffer it has when a larger one cannot
// be had, instead of onto null.
TEST(ClothScratchBuffer, FailedGrowthKeepsTheOldBlock)
{
    RecordingAllocator allocator;
    ClothScratchBuffer scratch(&allocator);
    ASSERT_TRUE(scratch.EnsureCapacity(100));
    uint8_t* block = scratch.GetBuffer();
    allocator.FailNext(1);
    EXPECT_FALSE(scratch.EnsureCapacity(100000));
    EXPECT_EQ(scratch.GetBuffer(), block);
    EXPECT_EQ(scratch.cursor, block);
    EXPECT_EQ(scratch.GetCapacity(), 65536u);
    EXPECT_EQ(allocator.LiveCount(), 1);
    EXPECT_TRUE(scratch.EnsureCapacity(100000));
}

TEST(ClothScratchBuffer, SetAllocatorMovesTheBufferAndReleaseForgetsIt)
{
    RecordingAllocator first;
    RecordingAllocator second;
    ClothScratchBuffer scratch(&first);
    scratch.AddReference();
    ASSERT_TRUE(scratch.EnsureCapacity(100));
    EXPECT_TRUE(scratch.SetAllocator(&first, 0));  // same allocator, same size: nothing
    EXPECT_EQ(first.LiveCount(), 1);
    ASSERT_TRUE(scratch.SetAllocator(&second, 0));
    EXPECT_EQ(first.LiveCount(), 0);
    EXPECT_EQ(second.LiveCount(), 1);
    EXPECT_EQ(scratch.GetCapacity(), 65536u);
    scratch.Release();
    EXPECT_EQ(second.LiveCount(), 0);
    EXPECT_EQ(scratch.GetBuffer(), nullptr);
    EXPECT_EQ(scratch.GetAllocator(), nullptr);
}

TEST(ClothScratchBuffer, TheInstanceTakesTheEngineAllocator)
{
    testsupport::EngineContextScope context;
    ClothScratchBuffer* scratch = ClothScratchBuffer::GetInstance();
    EXPECT_EQ(scratch, ClothScratchBuffer::GetInstance());
    EXPECT_EQ(scratch->GetAllocator(), context.Get()->GetAllocator());
    ASSERT_TRUE(scratch->EnsureCapacity(100));
    ClothScratchBuffer::ReleaseInstance();  // drops its own reference and one of ours
    scratch->Release();
    EXPECT_EQ(scratch->GetReferenceCount(), 0u);
    EXPECT_EQ(scratch->GetBuffer(), nullptr);
    EXPECT_EQ(scratch->GetAllocator(), nullptr);
}

class CountedObject final : public qmgl::CResource {
public:
    void Destroy() override { ++destroyed; }
    int destroyed = 0;
};

TEST(ClothColliderList, GrowsByDoublingAndBalancesReferences)
{
    RecordingAllocator allocator;
    qmgl::CClothColliderList* list = qmgl::CClothColliderList::Create(5, &allocator);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetReferenceCount(), 1);
    CountedObject objects[6];
    for (CountedObject& o : objects)
        o.SetReferenceCount(1);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(list->Add(&objects[i]));
    EXPECT_EQ(list->GetCapacity(), 5u);
    ASSERT_TRUE(list->Add(&objects[5]));
    EXPECT_EQ(list->GetCapacity(), 10u);
    EXPECT_EQ(list->GetCount(), 6u);
    EXPECT_EQ(list->Get(5), &objects[5]);
    EXPECT_EQ(objects[5].GetReferenceCount(), 2);

    // An object held twice in a row goes with both entries.
    ASSERT_TRUE(list->Add(&objects[0]));
    EXPECT_EQ(objects[0].GetReferenceCount(), 3);
    ASSERT_TRUE(list->Remove(&objects[0]));
    EXPECT_EQ(objects[0].GetReferenceCount(), 1);
    EXPECT_EQ(list->GetCount(), 5u);
    EXPECT_EQ(list->Get(0), &objects[1]);
    EXPECT_FALSE(list->Remove(&objects[0]));

    // A failed growth changes nothing.
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(list->Add(&objects[0]));
    allocator.FailNext(1);
    EXPECT_FALSE(list->Add(&objects[1]));
    EXPECT_EQ(list->GetCount(), 10u);

    list->ReleaseReference();
    for (CountedObject& o : objects) {
        EXPECT_EQ(o.GetReferenceCount(), 1);
        EXPECT_EQ(o.destroyed, 0);
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(ClothColliderList, FailedCreationAllocatesNothing)
{
    RecordingAllocator allocator;
    allocator.FailNext(1);
    EXPECT_EQ(qmgl::CClothColliderList::Create(5, &allocator), nullptr);
    // Without an array the list still works: its first Add makes one.
    allocator.FailAfter(1, 1);
    qmgl::CClothColliderList* list = qmgl::CClothColliderList::Create(5, &allocator);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetCapacity(), 0u);
    CountedObject object;
    ASSERT_TRUE(list->Add(&object));
    list->ReleaseReference();
    EXPECT_EQ(allocator.LiveCount(), 0);
    EXPECT_EQ(object.GetReferenceCount(), 0);
}

float Evaluate(const qmgl::ClothSplineAxis& s, float t)
{
    return s.a + t * (s.b + t * (s.c + t * s.d));
}

TEST(ClothSpline, NaturalSplineThroughThePoints)
{
    qmgl::ClothSplinePoint two[2];
    two[0].axis[0].a = 1.0f;
    two[1].axis[0].a = 3.0f;
    qmgl::BuildNaturalCubicSpline(two, 2);
    EXPECT_EQ(two[0].axis[0].c, 0.0f);
    EXPECT_EQ(two[1].axis[0].c, 0.0f);
    EXPECT_EQ(two[0].axis[0].d, 0.0f);
    EXPECT_FLOAT_EQ(two[0].axis[0].b, 2.0f);

    const float values[5][3] = {{0, 1, 2}, {1, 3, -1}, {4, 0, 0}, {2, 2, 5}, {0, 1, 1}};
    qmgl::ClothSplinePoint points[5];
    for (int i = 0; i < 5; ++i)
        for (int k = 0; k < 3; ++k)
            points[i].axis[k].a = values[i][k];
    qmgl::BuildNaturalCubicSpline(points, 5);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(points[0].axis[k].c, 0.0f);
        const qmgl::ClothSplineAxis& last = points[3].axis[k];
        EXPECT_NEAR(2.0f * last.c + 6.0f * last.d, 0.0f, 1e-4f);  // no curvature at the end
        for (int i = 0; i < 4; ++i) {
            const qmgl::ClothSplineAxis& s = points[i].axis[k];
            const qmgl::ClothSplineAxis& n = points[i + 1].axis[k];
            EXPECT_NEAR(Evaluate(s, 1.0f), n.a, 1e-4f);
            if (i < 3) {
                EXPECT_NEAR(s.b + 2.0f * s.c + 3.0f * s.d, n.b, 1e-4f);  // slope
                EXPECT_NEAR(s.c + 3.0f * s.d, n.c, 1e-4f);               // curvature
            }
        }
    }
}

TEST(StrandGrid, ASingularMatrixKeepsTheOldInverse)
{
    qmgl::CStrandGrid grid;
    Math::Matrix44 m = Math::IdentityMatrix();
    m.r[0].x = 2.0f;
    m.r[3] = Math::Vector4{4, 0, 0, 1};
    grid.SetTransform(m);
    EXPECT_FLOAT_EQ(grid.GetInverseMatrix().r[0].x, 0.5f);
    EXPECT_FLOAT_EQ(grid.GetInverseMatrix().r[3].x, -2.0f);
    Math::Matrix44 flat = Math::IdentityMatrix();
    flat.r[1] = Math::Vector4{};
    grid.SetTransform(flat);
    EXPECT_FLOAT_EQ(grid.GetPreviousMatrix().r[0].x, 2.0f);
    EXPECT_FLOAT_EQ(grid.GetMatrix().r[1].y, 0.0f);
    EXPECT_FLOAT_EQ(grid.GetInverseMatrix().r[0].x, 0.5f);
    EXPECT_FLOAT_EQ(grid.GetInverseMatrix().r[3].x, -2.0f);
}

TEST(ClothGlobalOverrides, LoadDefaultsCopiesTheEngineDefaults)
{
    qmgl::ClothGlobalOverrides overrides;
    overrides.LoadDefaults();
    EXPECT_EQ(overrides.teleportLimits[0], 129599995904.0f);
    EXPECT_EQ(overrides.teleportLimits[1], 31977518.0f);
    EXPECT_EQ(overrides.accelerationScales[0], 51840000.0f);
    EXPECT_EQ(overrides.accelerationScales[1], 15791.368f);
    EXPECT_EQ(overrides.stepDisplacementLimit, 3.5530581f);
    EXPECT_EQ(overrides.teleportEnabled, 0);
}

TEST(ClothFixedStep, CountsRoundedStepsAndRefusesRatesThatAreNotPositive)
{
    struct Case {
        const char* name;
        float rate;
        float accumulator;
        float dt;
        uint32_t steps;
        float accumulatorAfter;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"one step", 30.0f, 0.0f, 1.0f / 30.0f, 1, 0.0f},
        {"half a step rounds up", 30.0f, 0.0f, 1.0f / 60.0f, 1, -1.0f / 60.0f},
        {"less than half", 30.0f, 0.0f, 1.0f / 90.0f, 0, 1.0f / 90.0f},
        {"three steps", 60.0f, 0.0f, 0.05f, 3, 0.0f},
        {"rate 0", 0.0f, 0.25f, 1.0f / 30.0f, 0, 0.25f},
        {"negative rate", -30.0f, 0.25f, 1.0f / 30.0f, 0, 0.25f},
        {"NaN rate", nan, 0.25f, 1.0f / 30.0f, 0, 0.25f},
        {"infinite rate", inf, 0.25f, 1.0f / 30.0f, 0, 0.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        float acc = c.accumulator;
        EXPECT_EQ(qmgl::ClothFixedStepCount(c.rate, &acc, c.dt), c.steps);
        EXPECT_NEAR(acc, c.accumulatorAfter, 1e-6f);
    }
}

TEST(ClothParameters, DerivedValuesAndTheWetBlend)
{
    qmgl::ClothParameters dry;
    dry.gravityScale = 1.0f;
    dry.totalDrag = 0.5f;
    dry.tangentialDrag = 0.2f;
    dry.windNoiseAmplitude = 3.0f;
    dry.stepsPerSecond = 60.0f;
    dry.constraintIterations = 2;
    qmgl::ClothParameters wet = dry;
    wet.gravityScale = 3.0f;
    wet.constraintIterations = 7;
    wet.windAttenuation = 0.5f;

    qmgl::ClothDerivedParameters derived;
    qmgl::DeriveClothParameters(dry, &derived);
    EXPECT_FLOAT_EQ(derived.normalDrag, 9.0f);
    EXPECT_FLOAT_EQ(derived.tangentialDrag, 6.0f);
    EXPECT_FLOAT_EQ(derived.windNoiseAmplitude, 1.0f);
    EXPECT_FLOAT_EQ(derived.gravity.y, -980.0f);
    EXPECT_EQ(derived.gravity.w, 0.0f);

    qmgl::ClothParameters blended;
    qmgl::BlendClothParameters(dry, wet, 0.25f, &blended);
    EXPECT_FLOAT_EQ(blended.gravityScale, 1.5f);
    EXPECT_EQ(blended.constraintIterations, 2);
    EXPECT_EQ(blended.windAttenuation, 0.0f);
    qmgl::BlendClothParameters(dry, wet, 0.5f, &blended);
    EXPECT_EQ(blended.constraintIterations, 7);
}

}  // namespace

namespace {

class RecordingDebugWriter final : public qmgl::IClothDebugWriter {
public:
    bool OpenRecord(uint32_t kind, const void*) override
    {
        lines.push_back("open " + std::to_string(kind));
        return true;
    }
    void AddNumber(const char* name, int64_t value) override
    {
        lines.push_back(std::string(name) + "=" + std::to_string(value));
    }
    void AddString(const char* name, const char* value) override { lines.push_back(std::string(name) + "=" + value); }
    void CloseRecord() override { lines.push_back("close"); }
    std::vector<std::string> lines;
};

TEST(ClothDebugText, TheSolverPartRecordNamesItsGravityAxis)
{
    RecordingDebugWriter writer;
    qmgl::ClothDebugSummary summary;
    summary.nodeCount = 12;
    summary.iterationCount = 3;
    summary.distanceIterations = 2;
    summary.bendIterations = 1;
    summary.collisionIterations = 4;
    summary.localGravity = 5;
    qmgl::WriteClothDebugText(nullptr, true, nullptr, summary);
    qmgl::WriteClothDebugText(&writer, false, nullptr, summary);
    EXPECT_TRUE(writer.lines.empty());
    qmgl::WriteClothDebugText(&writer, true, nullptr, summary);
    const std::vector<std::string> expected = {"open 6", "NodeNum=12", "ConstraintIter=3", "DistConstraintCount=2",
                                               "BendConstraintCount=1", "CollConstraintCount=4",
                                               "LocalGravityDir=Z+", "close"};
    EXPECT_EQ(writer.lines, expected);
    const char* const names[] = {"INVALID", "X+", "X-", "Y+", "Y-", "Z+", "Z-", "INVALID"};
    for (uint32_t code = 0; code < 8; ++code)
        EXPECT_STREQ(qmgl::ClothGravityDirectionName(code), names[code]) << code;
}

}  // namespace
