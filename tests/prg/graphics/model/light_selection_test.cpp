// Per-model light selection: the partial ranking by strength, the shadow
// partition among the chosen, queues at or below the count left alone, the
// parallel lights' shadow partition and caster, and empty queues.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <functional>
#include <random>
#include <vector>

#include "graphics/model/game_model_object.h"
#include "graphics/model/model_light_selection.h"
#include "graphics/frame/render_frame.h"
#include "graphics/model/model_operation_table.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/engine_context_scope.h"
#include "support/model/g1m_model_fixture.h"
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

TEST(LightSelection, TheChosenLightsAreTheStrongestOfRandomQueues)
{
    SelectionRig rig;
    std::mt19937 random(80);
    std::uniform_real_distribution<float> position(-20.0f, 20.0f);
    std::uniform_real_distribution<float> range(1.0f, 20.0f);
    std::uniform_real_distribution<float> falloff(0.01f, 1.0f);
    const Math::Vector4 reference{1.5f, 0.0f, 0.0f, 0.0f};
    for (int trial = 0; trial < 300; ++trial) {
        const int count = static_cast<int>(random() % 13);
        rig.frame.pointLights.clear();
        for (int i = 0; i < count; ++i) {
            PointLightEntry light = Point(position(random), range(random), falloff(random), static_cast<float>(i),
                                          random() % 4 == 0 ? Mapper(i) : nullptr);
            // Some lights sit exactly on the reference point.
            if (random() % 10 == 0)
                light.record[0] = {reference.x, reference.y, reference.z, static_cast<float>(i)};
            rig.frame.pointLights.push_back(light);
        }
        std::vector<float> expected;
        for (const PointLightEntry& light : rig.frame.pointLights)
            expected.push_back(Graphics::PointLightStrength(light, reference));
        std::sort(expected.begin(), expected.end(), std::greater<float>());
        expected.resize(std::min<size_t>(expected.size(), 4));
        const std::deque<PointLightEntry> before = rig.frame.pointLights;

        qmgl::CShadowMapper* caster = rig.frame.SelectLightsWide(reference, rig.set);

        std::vector<float> chosen;
        for (size_t i = 0; i < expected.size(); ++i) {
            const float strength = Graphics::PointLightStrength(rig.frame.pointLights[i], reference);
            ASSERT_FALSE(std::isnan(strength));
            chosen.push_back(strength);
        }
        std::sort(chosen.begin(), chosen.end(), std::greater<float>());
        ASSERT_EQ(chosen, expected) << "trial " << trial;
        // The set holds the first chosen records, in queue order.
        const std::vector<float> tags = rig.PointTags();
        for (size_t i = 0; i < expected.size(); ++i)
            ASSERT_EQ(tags[i], rig.frame.pointLights[i].record[0].w);
        if (count <= 4) {
            for (int i = 0; i < count; ++i)
                ASSERT_EQ(rig.frame.pointLights[i].record[0].w, before[i].record[0].w) << "not reordered";
        }
        ASSERT_EQ(caster, count > 0 ? rig.frame.pointLights.front().shadowMapper : nullptr);
    }
}

TEST(LightSelection, AModelIsLitAtTheCentreOfItsJointsAndGetsTheCaster)
{
    testsupport::EngineContextScope engine;
    SelectionRig rig;
    testsupport::RecordingAllocator modelAllocator;
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(2), &modelAllocator);
    ASSERT_NE(data, nullptr);
    Graphics::ModelObjectHandle model = Graphics::CreateModelObject(&modelAllocator, data, nullptr, nullptr, nullptr);
    ASSERT_NE(model.object, nullptr);
    Math::Matrix44 joint = Math::IdentityMatrix();
    joint.r[3] = {2.0f, 0.0f, 0.0f, 1.0f};
    model.control->setJointMatrix(model.object, 0, joint);
    joint.r[3] = {6.0f, 4.0f, 0.0f, 1.0f};
    model.control->setJointMatrix(model.object, 1, joint);
    const Math::Vector4 centre = Graphics::ModelLightReference(model.object);
    EXPECT_EQ(centre.x, 4.0f);
    EXPECT_EQ(centre.y, 2.0f);
    EXPECT_EQ(centre.w, 0.0f);

    // Without a light set nothing is selected.
    rig.frame.pointLights.push_back(Point(4, 10, 0.1f, 1, Mapper(1)));
    EXPECT_EQ(Graphics::SelectModelLightsFor(rig.frame, &Graphics::RenderFrame::SelectLights, model.object), nullptr);
    {
        // A model queued with its frame record is lit by the record's set:
        // the character draw prepares its lights there, not on the model.
        Graphics::RenderFrame queued;
        queued.pointLights = rig.frame.pointLights;
        Graphics::ModelFrameRecord record;
        record.lightSet = rig.set;
        queued.QueueModel(model.object, &record);
        EXPECT_EQ(Graphics::SelectModelLightsFor(queued, &Graphics::RenderFrame::SelectLights, model.object),
                  Mapper(1));
        EXPECT_EQ(model.object->lightSet, nullptr) << "the model keeps no frame-allocated set";
    }
    model.object->SetLightSet(rig.set);
    // The one light is chosen and its shadow map becomes the caster.
    EXPECT_EQ(Graphics::SelectModelLightsFor(rig.frame, &Graphics::RenderFrame::SelectLights, model.object), Mapper(1));
    const Graphics::ModelDrawCallbacks* callbacks = Graphics::GetModelDrawCallbacks(model.object);
    EXPECT_EQ(callbacks->getShadowCaster(model.object), Mapper(1));
    rig.frame.pointLights.clear();
    EXPECT_EQ(Graphics::SelectModelLightsFor(rig.frame, &Graphics::RenderFrame::SelectLights, model.object), nullptr);
    EXPECT_EQ(callbacks->getShadowCaster(model.object), nullptr);
    Graphics::DestroyModelObject(&model);
    data->ReleaseReference();
}

TEST(LightSelection, BeginFrameSelectsForEachQueuedModelByTheProfileOfItsQueue)
{
    testsupport::EngineContextScope engine;
    SelectionRig rig;
    testsupport::RecordingAllocator modelAllocator;
    qmgl::CG1MModel* data = testsupport::LoadModelImage(testsupport::JointModelFile(2), &modelAllocator);
    ASSERT_NE(data, nullptr);
    struct Case {
        Graphics::ModelQueueId queue;
        uint32_t points;
        uint32_t parallels;
    };
    // Four point lights and one parallel light are there to choose from; a
    // profile's parallel slots are all filled, those without a light zeroed.
    const Case cases[] = {
        {Graphics::kDeferredQueue, 2, 3},      {Graphics::kGhostQueue, 1, 0},
        {Graphics::kWaterQueue, 4, 2},         {Graphics::kWaterSurfaceQueue, 0, 3},
        {Graphics::kTranslucencyQueue, 2, 3},  {Graphics::kStageShadowQueue, 0, 0},
        {Graphics::kContactShadowQueue, 0, 0},
    };
    std::vector<Graphics::ModelObjectHandle> models;
    std::vector<qmgl::CLightSet*> sets;
    const uint32_t descriptor = Graphics::kFrameLightSetDescriptor;
    for (const Case& c : cases) {
        models.push_back(Graphics::CreateModelObject(&modelAllocator, data, nullptr, nullptr, nullptr));
        ASSERT_NE(models.back().object, nullptr);
        sets.push_back(qmgl::CLightSet::Create(&descriptor, &rig.allocator));
        models.back().object->SetLightSet(sets.back());
        rig.frame.modelQueues[c.queue].push_back(models.back().object);
    }
    for (int i = 0; i < 4; ++i)
        rig.frame.pointLights.push_back(Point(static_cast<float>(i), 10, 0.1f, static_cast<float>(i)));
    rig.frame.parallelLights.push_back(Parallel(9));
    rig.frame.BeginFrame(nullptr);
    for (size_t i = 0; i < models.size(); ++i) {
        EXPECT_EQ(sets[i]->GetCount(1), cases[i].points) << "queue " << cases[i].queue;
        EXPECT_EQ(sets[i]->GetCount(0), cases[i].parallels) << "queue " << cases[i].queue;
    }
    for (size_t i = 0; i < models.size(); ++i) {
        Graphics::DestroyModelObject(&models[i]);
        sets[i]->ReleaseReference();
    }
    data->ReleaseReference();
}

}  // namespace
