#include "qmgl/scl/animation/animation_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "qmgl/scl/container/allocator_holder.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CAnimationCurve;
using qmgl::scl::S_ANIMATION_KEY;

S_ANIMATION_KEY Key(float time, float inValue, float outValue, int8_t kind)
{
    S_ANIMATION_KEY key{};
    key.time = time;
    key.inValue = inValue;
    key.outValue = outValue;
    key.kind = kind;
    return key;
}

// A curve straight from a heap (arena in allocator mode).
struct CurveRig {
    CurveRig()
    {
        arena.Bind(nullptr, &heap);
        holder = qmgl::scl::CAllocatorHolder::Create(&heap, &heap);
    }
    ~CurveRig() { qmgl::scl::CAllocatorHolder::Drop(holder); }
    CurveRig(const CurveRig&) = delete;
    CurveRig& operator=(const CurveRig&) = delete;

    CAnimationCurve* Make(const std::vector<S_ANIMATION_KEY>& keys, float end, float minimum, float maximum,
                          float fallback = 0.0f)
    {
        CAnimationCurve* curve = CAnimationCurve::Create(&arena, true);
        curve->ReserveKeys(holder, static_cast<uint32_t>(keys.size()));
        for (const S_ANIMATION_KEY& key : keys)
            EXPECT_TRUE(curve->Add(key));
        curve->SetEndTime(end);
        curve->SetLimits(minimum, maximum);
        curve->SetDefaultValue(fallback);
        return curve;
    }

    testsupport::RecordingAllocator heap;
    qmgl::scl::LayoutArena arena;
    qmgl::scl::CAllocatorHolder* holder = nullptr;
};

TEST(AnimationCurve, SamplesTheTableOfCases)
{
    S_ANIMATION_KEY straightA = Key(0, 0, 0, qmgl::scl::kSegmentBezier);
    straightA.outHandleTime = 10.0f;
    straightA.outHandleValue = 10.0f / 3.0f;
    S_ANIMATION_KEY straightB = Key(30, 10, 10, qmgl::scl::kSegmentLinear);
    straightB.inHandleTime = -10.0f;
    straightB.inHandleValue = -10.0f / 3.0f;
    const float nan = std::numeric_limits<float>::quiet_NaN();

    const struct {
        const char* name;
        std::vector<S_ANIMATION_KEY> keys;
        float end, minimum, maximum, fallback;
        double time;
        double expected;
    } cases[] = {
        {"no keys: default clamped", {}, 10, 0, 3, 5, 1.0, 3.0},
        {"new curve: every limit 0", {}, 0, 0, 0, 0, 4.0, 0.0},
        {"linear middle", {Key(0, 0, 1, 2), Key(10, 3, 0, 2)}, 10, -100, 100, 0, 5.0, 2.0},
        {"before the start", {Key(0, 0, 1, 2), Key(10, 3, 0, 2)}, 10, -100, 100, 0, -4.0, 1.0},
        {"at the end", {Key(0, 0, 1, 2), Key(10, 3, 0, 2)}, 10, -100, 100, 0, 10.0, 3.0},
        {"past the end", {Key(0, 0, 1, 2), Key(10, 3, 0, 2)}, 10, -100, 100, 0, 25.0, 3.0},
        {"nan time: the start", {Key(0, 0, 1, 2), Key(10, 3, 0, 2)}, 10, -100, 100, 0, nan, 1.0},
        {"value above the maximum", {Key(0, 0, 1, 2), Key(10, 3, 0, 2)}, 10, -100, 1.5, 0, 5.0, 1.5},
        {"value below the minimum", {Key(0, 0, 1, 2), Key(10, 3, 0, 2)}, 10, 2.5, 100, 0, 5.0, 2.5},
        {"straight bezier", {straightA, straightB}, 30, -100, 100, 0, 15.0, 5.0},
        {"step", {Key(0, 0, 2, 1), Key(10, 6, 0, 2)}, 10, -100, 100, 0, 5.0, 2.0},
        {"jump: before the key", {Key(0, 0, 0, 2), Key(10, 4, 8, 2), Key(20, 8, 0, 2)}, 20, -100, 100, 0, 9.999,
         3.9996},
        {"jump: at the key", {Key(0, 0, 0, 2), Key(10, 4, 8, 2), Key(20, 8, 0, 2)}, 20, -100, 100, 0, 10.0, 8.0},
        {"segment kind 0", {Key(0, 0, 5, 0), Key(10, 5, 0, 2)}, 10, -100, 100, 0, 5.0, 0.0},
        {"segment kind 0 clamped", {Key(0, 0, 5, 0), Key(10, 5, 0, 2)}, 10, 1, 100, 0, 5.0, 1.0},
        {"equal key times: the later key", {Key(0, 0, 0, 2), Key(5, 1, 1, 1), Key(5, 7, 7, 2), Key(10, 9, 0, 2)},
         10, -100, 100, 0, 5.0, 7.0},
    };
    for (const auto& c : cases) {
        CurveRig rig;
        CAnimationCurve* curve = rig.Make(c.keys, c.end, c.minimum, c.maximum, c.fallback);
        EXPECT_NEAR(curve->Sample(c.time), c.expected, 1e-3) << c.name;
        curve->ReleaseReference();
        EXPECT_EQ(rig.heap.LiveCount(), 1) << c.name;
    }
}

// X(s) and Y(s) of the segment's control points.
double Bezier(double p0, double p1, double p2, double p3, double s)
{
    const double r = 1.0 - s;
    return r * r * r * p0 + 3.0 * r * r * s * p1 + 3.0 * r * s * s * p2 + s * s * s * p3;
}

TEST(AnimationCurve, BezierSegmentsAgreeWithBisection)
{
    std::mt19937 rng(2024);
    auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
    int worst = 0;
    for (int i = 0; i < 10000; ++i) {
        const auto a = static_cast<float>(uniform(0, 50));
        const auto c = static_cast<float>(a + uniform(1, 60));
        double u1 = uniform(0, 1);
        double u2 = uniform(0, 1);
        if (u1 > u2)
            std::swap(u1, u2);
        // Every tenth segment has its handles on the thirds or the ends.
        if (i % 10 == 3) {
            u1 = 1.0 / 3.0;
            u2 = 2.0 / 3.0;
        } else if (i % 10 == 7) {
            u1 = 0.0;
            u2 = 1.0;
        }
        S_ANIMATION_KEY first = Key(a, 0, static_cast<float>(uniform(-100, 100)), qmgl::scl::kSegmentBezier);
        S_ANIMATION_KEY second = Key(c, static_cast<float>(uniform(-100, 100)), 0, qmgl::scl::kSegmentLinear);
        first.outHandleTime = static_cast<float>(u1 * (c - a));
        first.outHandleValue = static_cast<float>(uniform(-100, 100));
        second.inHandleTime = static_cast<float>(-(1.0 - u2) * (c - a));
        second.inHandleValue = static_cast<float>(uniform(-100, 100));

        const double p0x = first.time;
        const double p1x = p0x + first.outHandleTime;
        const double p3x = second.time;
        const double p2x = p3x + second.inHandleTime;
        const double p0y = first.outValue;
        const double p1y = p0y + first.outHandleValue;
        const double p3y = second.inValue;
        const double p2y = p3y + second.inHandleValue;
        const double x = uniform(p0x, p3x);

        double lo = 0.0;
        double hi = 1.0;
        for (int step = 0; step < 80; ++step) {
            const double mid = 0.5 * (lo + hi);
            (Bezier(p0x, p1x, p2x, p3x, mid) < x ? lo : hi) = mid;
        }
        const double expected = Bezier(p0y, p1y, p2y, p3y, 0.5 * (lo + hi));
        const double range = std::fmax(std::fmax(p0y, p1y), std::fmax(p2y, p3y)) -
                             std::fmin(std::fmin(p0y, p1y), std::fmin(p2y, p3y));

        double parameter = -1.0;
        double value = 0.0;
        ASSERT_TRUE(qmgl::scl::EvaluateCurveSegment(nullptr, &parameter, &value, x, first, second));
        EXPECT_GE(parameter, 0.0);
        EXPECT_LE(parameter, 1.0);
        if (!(std::fabs(value - expected) <= 1e-4 * range)) {
            ADD_FAILURE() << "segment " << i << ": " << value << " vs " << expected << " (handles at " << u1 << ", "
                          << u2 << ")";
            if (++worst > 10)
                return;
        }
    }
}

TEST(AnimationCurve, AddAndCloneRefuseNonFiniteKeys)
{
    CurveRig rig;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    CAnimationCurve* curve = rig.Make({Key(0, 0, 1, 2), Key(10, 2, 0, 2)}, 10, -100, 100);
    EXPECT_FALSE(curve->Add(Key(nan, 0, 0, 2)));
    EXPECT_FALSE(curve->Add(Key(20, inf, 0, 2)));
    S_ANIMATION_KEY handle = Key(20, 0, 0, 3);
    handle.outHandleTime = nan;
    EXPECT_FALSE(curve->Add(handle));
    EXPECT_EQ(curve->GetKeyCount(), 2u);

    curve->GetMutableKey(1)->time = nan;  // patched past Add
    EXPECT_EQ(CAnimationCurve::Clone(&rig.arena, *curve, rig.holder), nullptr);
    curve->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(AnimationCurve, ClonesAreIndependent)
{
    for (bool ownStorage : {true, false}) {
        CurveRig rig;
        CAnimationCurve* source = CAnimationCurve::Create(&rig.arena, ownStorage);
        source->ReserveKeys(rig.holder, 2);
        ASSERT_TRUE(source->Add(Key(0, 0, 1, 2)));
        ASSERT_TRUE(source->Add(Key(10, 5, 0, 2)));
        source->SetEndTime(10);
        source->SetLimits(-50, 50);
        source->SetDefaultValue(4);

        CAnimationCurve* clone = CAnimationCurve::Clone(&rig.arena, *source, rig.holder);
        ASSERT_NE(clone, nullptr);
        EXPECT_EQ(clone->GetReferenceCount(), 1);
        EXPECT_EQ(clone->HasOwnStorage(), ownStorage);
        EXPECT_EQ(clone->GetKeyCount(), 2u);
        EXPECT_EQ(clone->GetDefaultValue(), 4.0f);
        EXPECT_DOUBLE_EQ(clone->Sample(5), 3.0);
        clone->GetMutableKey(1)->inValue = 9;
        clone->ScaleValues(2.0f);
        EXPECT_DOUBLE_EQ(source->Sample(5), 3.0);
        EXPECT_DOUBLE_EQ(clone->Sample(5), 10.0);
        EXPECT_NE(clone->GetKey(0), source->GetKey(0));

        clone->ReleaseReference();
        source->ReleaseReference();
        EXPECT_EQ(rig.heap.LiveCount(), 1) << ownStorage;
    }
}

TEST(AnimationCurve, ScaleValuesLeavesTinyValuesAlone)
{
    CurveRig rig;
    S_ANIMATION_KEY key = Key(0, 1.0e-5f, -1.1920929e-5f, 3);
    key.outHandleValue = 2.0f;
    key.inHandleValue = 1.2e-5f;
    key.outHandleTime = 3.0f;
    CAnimationCurve* curve = rig.Make({key}, 0, -1, 1);
    curve->ScaleValues(10.0f);
    const S_ANIMATION_KEY* scaled = curve->GetKey(0);
    EXPECT_EQ(scaled->inValue, 1.0e-5f);
    EXPECT_EQ(scaled->outValue, -1.1920929e-5f);
    EXPECT_EQ(scaled->outHandleValue, 20.0f);
    EXPECT_FLOAT_EQ(scaled->inHandleValue, 1.2e-4f);
    EXPECT_EQ(scaled->outHandleTime, 3.0f);
    curve->ReleaseReference();
}

TEST(AnimationCurve, AttachedKeyBlocks)
{
    CurveRig rig;
    CAnimationCurve* curve = CAnimationCurve::Create(&rig.arena, false);
    ASSERT_NE(curve, nullptr);
    curve->SetEndTime(10);
    curve->ReserveKeys(rig.holder, 0);  // nothing to reserve
    EXPECT_EQ(curve->GetKeyCapacity(), 0u);
    curve->ReserveKeys(rig.holder, 2);
    EXPECT_EQ(curve->GetKeyCapacity(), 2u);
    EXPECT_TRUE(curve->Add(Key(0, 0, 1, 2)));
    EXPECT_TRUE(curve->Add(Key(5, 1, 1, 2)));
    EXPECT_FALSE(curve->Add(Key(9, 1, 1, 2)));  // the block does not grow
    // A second reservation replaces the block instead of leaking it.
    curve->ReserveKeys(rig.holder, 3);
    EXPECT_EQ(curve->GetKeyCapacity(), 3u);
    EXPECT_EQ(curve->GetEndTime(), 10.0f);
    EXPECT_EQ(rig.heap.LiveCount(), 3);  // holder, curve, block

    curve->Clear();
    EXPECT_EQ(curve->GetKeyCount(), 0u);
    EXPECT_EQ(curve->GetKeyCapacity(), 3u);
    curve->Reset();
    EXPECT_TRUE(curve->HasOwnStorage());
    EXPECT_EQ(rig.heap.LiveCount(), 2);
    curve->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(AnimationCurve, KeysGoToTheFallbackWhenTheHolderIsFull)
{
    CurveRig rig;
    qmgl::scl::CAllocatorHolder* small = qmgl::scl::CAllocatorHolder::CreatePool(&rig.heap, 64);
    ASSERT_NE(small, nullptr);
    CAnimationCurve* curve = CAnimationCurve::Create(&rig.arena, false);
    curve->ReserveKeys(small, 8);  // no room and no fallback: no storage
    EXPECT_EQ(curve->GetKeyCapacity(), 0u);
    EXPECT_FALSE(curve->Add(Key(0, 0, 0, 2)));

    qmgl::scl::SetGlobalAllocator(rig.holder);
    curve->ReserveKeys(small, 8);
    EXPECT_EQ(curve->GetKeyCapacity(), 8u);
    EXPECT_TRUE(curve->Add(Key(0, 0, 0, 2)));
    curve->ReleaseReference();
    qmgl::scl::SetGlobalAllocator(nullptr);
    qmgl::scl::CAllocatorHolder::Drop(small);
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

TEST(AnimationCurve, CreationFailsWithoutMemory)
{
    CurveRig rig;
    rig.heap.FailNext(1);
    EXPECT_EQ(CAnimationCurve::Create(&rig.arena, true), nullptr);
    EXPECT_EQ(CAnimationCurve::Create(nullptr, true), nullptr);
    CAnimationCurve* source = rig.Make({Key(0, 0, 1, 2)}, 1, 0, 1);
    rig.heap.FailNext(1);
    EXPECT_EQ(CAnimationCurve::Clone(&rig.arena, *source, rig.holder), nullptr);
    source->ReleaseReference();
    EXPECT_EQ(rig.heap.LiveCount(), 1);

    // Curves carved from a block give the block's count back.
    qmgl::scl::CLayoutMemoryBlock* block = qmgl::scl::CLayoutMemoryBlock::Create(&rig.heap, 1024, 16);
    qmgl::scl::LayoutArena arena;
    arena.Bind(block, &rig.heap);
    block->ReleaseReference();
    CAnimationCurve* carved = CAnimationCurve::Create(&arena, true);
    ASSERT_NE(carved, nullptr);
    EXPECT_TRUE(block->Owns(carved));
    EXPECT_EQ(block->GetReferenceCount(), 2);
    carved->ReleaseReference();
    EXPECT_EQ(block->GetReferenceCount(), 1);
    arena.Release();
    EXPECT_EQ(rig.heap.LiveCount(), 1);
}

}  // namespace
