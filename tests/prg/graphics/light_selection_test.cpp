// Per-model light selection: the partial ranking by strength, the shadow
// partition among the chosen, queues at or below the count left alone, the
// parallel lights' shadow partition and caster, and empty queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <vector>

#include "graphics/render_frame.h"
#include "qmgl/model/light_set.h"
#include "support/recording_allocator.h"

namespace {

using Graphics::ParallelLightEntry;
using Graphics::PointLightEntry;

// Point light at (x, 0, 0) with far distance r and inverse falloff s; its
// record's w component tags it.
PointLightEntry Point(float x, float r, float s, float tag, qmgl::CShadowMapper* mapper = nullptr)
{
    PointLightEntry light;
    light.record[0] = {x, 0.0f, 0.0f, tag};
    light.record[3] = {s, r, 0.0f, 0.0f};
    light.shadowMapper = mapper;
    return light;
}

ParallelLightEntry Parallel(float tag, qmgl::CShadowMapper* mapper = nullptr)
{
    ParallelLightEntry light;
    light.record[0] = {0.0f, -1.0f, 0.0f, tag};
    light.shadowMapper = mapper;
    return light;
}

qmgl::CShadowMapper* Mapper(int tag)
{
    return reinterpret_cast<qmgl::CShadowMapper*>(static_cast<uintptr_t>(0x1000 + 16 * tag));
}

struct SelectionRig {
    testsupport::RecordingAllocator allocator;
    qmgl::CLightSet* set = nullptr;
    Graphics::RenderFrame frame;
    const Math::Vector4 origin{};
    SelectionRig()
    {
        const uint32_t descriptor = Graphics::kFrameLightSetDescriptor;
        set = qmgl::CLightSet::Create(&descriptor, &allocator);
    }
    ~SelectionRig() { set->ReleaseReference(); }
    // Tags of the point records the set holds, in order.
    std::vector<float> PointTags() const
    {
        std::vector<float> tags;
        const auto* records = reinterpret_cast<const Math::Vector4*>(set->GetRecords(1));
        for (uint32_t i = 0; i < set->GetCount(1); ++i)
            tags.push_back(records[4 * i].w);
        return tags;
    }
    std::vector<float> ParallelTags() const
    {
        std::vector<float> tags;
        const auto* records = reinterpret_cast<const Math::Vector4*>(set->GetRecords(0));
        for (uint32_t i = 0; i < set->GetCount(0); ++i)
            tags.push_back(records[2 * i].w);
        return tags;
    }
};

TEST(LightSelection, StrengthFallsOffToZeroAndALightAtThePointCountsZero)
{
    const Math::Vector4 origin{};
    struct Case {
        float x, r, s, expected;
    };
    const Case cases[] = {{1, 10, 0.1f, 0.9f}, {5, 10, 0.1f, 0.5f}, {3, 10, 1, 1}, {12, 10, 0.1f, 0},
                          {0, 10, 0.1f, 0},    {-4, 10, 0.1f, 0.6f}};
    for (const Case& c : cases)
        EXPECT_NEAR(Graphics::PointLightStrength(Point(c.x, c.r, c.s, 0), origin), c.expected, 1e-6f) << c.x;
}

TEST(LightSelection, TheWideProfileTakesTheFourStrongestAndPadsNothingBeyondThem)
{
    SelectionRig rig;
    for (float d : {5.0f, 3.0f, 1.0f, 4.0f, 2.0f})
        rig.frame.pointLights.push_back(Point(d, 10, 0.1f, d));
    EXPECT_EQ(rig.frame.SelectLightsWide(rig.origin, rig.set), nullptr);
    std::vector<float> tags = rig.PointTags();
    ASSERT_EQ(tags.size(), 4u);
    std::sort(tags.begin(), tags.end());
    EXPECT_EQ(tags, (std::vector<float>{1, 2, 3, 4})) << "the one at 5 is left out";
    EXPECT_EQ(rig.frame.pointLights.back().record[0].w, 5.0f);

    // Fewer lights than the profile: the records behind them are zero.
    rig.frame.pointLights.clear();
    rig.frame.pointLights.push_back(Point(2, 10, 0.1f, 7));
    rig.frame.SelectLightsWide(rig.origin, rig.set);
    EXPECT_EQ(rig.PointTags(), (std::vector<float>{7, 0, 0, 0}));
}

TEST(LightSelection, AShadowCasterAmongTheChosenComesFirstAndBecomesTheCandidate)
{
    SelectionRig rig;
    rig.frame.pointLights.push_back(Point(1, 10, 0.1f, 1));
    rig.frame.pointLights.push_back(Point(9, 10, 0.1f, 9));
    rig.frame.pointLights.push_back(Point(2, 10, 0.1f, 2, Mapper(2)));
    EXPECT_EQ(rig.frame.SelectLights(rig.origin, rig.set), Mapper(2));
    EXPECT_EQ(rig.PointTags(), (std::vector<float>{2, 1}));

    // A shadow caster that is not among the chosen stays behind.
    rig.frame.pointLights.clear();
    rig.frame.pointLights.push_back(Point(1, 10, 0.1f, 1));
    rig.frame.pointLights.push_back(Point(2, 10, 0.1f, 2));
    rig.frame.pointLights.push_back(Point(9, 10, 0.1f, 9, Mapper(9)));
    EXPECT_EQ(rig.frame.SelectLights(rig.origin, rig.set), nullptr);
    EXPECT_EQ(rig.frame.pointLights.back().record[0].w, 9.0f);
}

TEST(LightSelection, AQueueOfExactlyTheCountIsNotReordered)
{
    SelectionRig rig;
    rig.frame.pointLights.push_back(Point(8, 10, 0.1f, 8));
    rig.frame.pointLights.push_back(Point(1, 10, 0.1f, 1, Mapper(1)));
    EXPECT_EQ(rig.frame.SelectLights(rig.origin, rig.set), nullptr) << "the first entry's pointer";
    EXPECT_EQ(rig.PointTags(), (std::vector<float>{8, 1}));
    EXPECT_EQ(rig.frame.pointLights[1].shadowMapper, Mapper(1));
}

TEST(LightSelection, ParallelLightsPutShadowCastersFirstAndOneReplacesThePointCandidate)
{
    SelectionRig rig;
    rig.frame.pointLights.push_back(Point(1, 10, 0.1f, 1, Mapper(1)));
    rig.frame.parallelLights.push_back(Parallel(10));
    rig.frame.parallelLights.push_back(Parallel(11));
    rig.frame.parallelLights.push_back(Parallel(12, Mapper(12)));
    rig.frame.parallelLights.push_back(Parallel(13, Mapper(13)));
    EXPECT_EQ(rig.frame.SelectLights(rig.origin, rig.set), Mapper(12));
    EXPECT_EQ(rig.ParallelTags(), (std::vector<float>{12, 13, 10}));
    EXPECT_EQ(rig.frame.parallelLights[3].record[0].w, 11.0f) << "stable: the whole queue is partitioned";

    // Without a shadow-casting parallel light the point candidate stays.
    rig.frame.parallelLights.clear();
    rig.frame.parallelLights.push_back(Parallel(10));
    EXPECT_EQ(rig.frame.SelectLights(rig.origin, rig.set), Mapper(1));
    EXPECT_EQ(rig.ParallelTags(), (std::vector<float>{10, 0, 0}));
}

TEST(LightSelection, ProfilesLeaveTheOtherKindAloneAndEmptyQueuesClearTheirCounts)
{
    SelectionRig rig;
    rig.frame.pointLights.push_back(Point(1, 10, 0.1f, 1));
    rig.frame.pointLights.push_back(Point(2, 10, 0.1f, 2));
    rig.frame.parallelLights.push_back(Parallel(10));
    rig.frame.SelectLights(rig.origin, rig.set);
    ASSERT_EQ(rig.set->GetCount(0), 3u);
    ASSERT_EQ(rig.set->GetCount(1), 2u);

    rig.frame.parallelLights.clear();
    rig.frame.SelectNearestPointLight(rig.origin, rig.set);
    EXPECT_EQ(rig.PointTags(), (std::vector<float>{1}));
    EXPECT_EQ(rig.set->GetCount(0), 3u) << "the parallel count is left as it was";

    rig.frame.pointLights.clear();
    rig.frame.parallelLights.push_back(Parallel(10));
    rig.frame.SelectParallelLights(rig.origin, rig.set);
    EXPECT_EQ(rig.set->GetCount(1), 1u) << "the point count is left as it was";
    EXPECT_EQ(rig.set->GetCount(0), 3u);

    rig.frame.parallelLights.clear();
    EXPECT_EQ(rig.frame.SelectLights(rig.origin, rig.set), nullptr);
    EXPECT_EQ(rig.set->GetCount(0), 0u);
    EXPECT_EQ(rig.set->GetCount(1), 0u);
    EXPECT_EQ(Graphics::SelectModelLights(rig.frame.pointLights, rig.frame.parallelLights, rig.origin,
                                          Graphics::LightSelectionProfile{2, 3}, nullptr),
              nullptr);
}

}  // namespace
