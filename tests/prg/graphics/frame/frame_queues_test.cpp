// The frame record's model queues: transparency routing, stage object
// flags and their light sets, and the submission of a queue to the scene
// coordinators (culling, clamped depth keys, second-pass sets).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "graphics/model/custom_scene_coordinator.h"
#include "graphics/model/game_model_object.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/collision/shape/collision_frustum.h"
#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/core/math/math_constants.h"
#include "qmgl/model/g1m/g1m_loader.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "qmgl/model/light_set.h"
#include "support/arena_scope.h"
#include "support/model/g1m_model_fixture.h"
#include "support/recording_allocator.h"
#include "system/memory/arenas.h"

namespace {

using Graphics::RenderFrame;

struct QueueRig {
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator allocator;
    qmgl::CG1MModel* data = nullptr;
    std::vector<Graphics::ModelObjectHandle> models;
    RenderFrame frame;

    QueueRig()
    {
        EXPECT_TRUE(arenas.IsComplete());
        data = testsupport::LoadModelImage(testsupport::JointModelFile(1), &allocator);
        EXPECT_NE(data, nullptr);
    }
    ~QueueRig()
    {
        frame.Reset();
        for (Graphics::ModelObjectHandle& handle : models)
            Graphics::DestroyModelObject(&handle);
        if (data != nullptr)
            data->ReleaseReference();
    }
    qmgl::CModelObject* Model(float transparency = 1.0f)
    {
        models.push_back(Graphics::CreateModelObject(&allocator, data, nullptr, nullptr, nullptr));
        qmgl::CModelObject* model = models.back().object;
        EXPECT_NE(model, nullptr);
        Graphics::GetGhostOperator(model)->transparency = transparency;
        return model;
    }
};

TEST(FrameQueues, TransparencyBelowOneGoesToTheTransparentQueues)
{
    QueueRig rig;
    struct Case {
        float transparency;
        Graphics::ModelQueueId queue;
        Graphics::ModelQueueId forward;
    } cases[] = {{1.0f, Graphics::kDeferredQueue, Graphics::kForwardQueue},
                 {0.999f, Graphics::kTransparentQueue, Graphics::kTranslucencyQueue},
                 {std::nanf(""), Graphics::kDeferredQueue, Graphics::kForwardQueue},
                 {0.0f, Graphics::kTransparentQueue, Graphics::kTranslucencyQueue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.transparency);
        rig.frame.Reset();
        qmgl::CModelObject* model = rig.Model(c.transparency);
        rig.frame.QueueModel(model);
        rig.frame.QueueForwardModel(model);
        rig.frame.QueueModel(nullptr);
        for (int32_t q = 0; q < Graphics::kModelQueueCount; ++q) {
            const size_t expected = q == c.queue || q == c.forward ? 1 : 0;
            EXPECT_EQ(rig.frame.modelQueues[q].size(), expected) << "queue " << q;
        }
    }
}

TEST(FrameQueues, StageObjectFlagsPickTheQueuesAndEachGetsALightSet)
{
    QueueRig rig;
    using Q = Graphics::ModelQueueId;
    struct Case {
        uint32_t flags;
        std::vector<Q> queues;
        uint32_t descriptor;
    } cases[] = {
        {0x4 | 0x20, {Graphics::kWaterQueue}, 0x9142},
        {0x20, {Graphics::kMirrorQueue}, 0x9123},
        {0x0, {Graphics::kStageQueue}, 0x9123},
        {0x10000000, {Graphics::kStageQueue, Graphics::kWaterSurfaceQueue}, 0x9123},
        {0x2000000, {Graphics::kStageQueue, Graphics::kStageShadowQueue}, 0x9123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        rig.frame.Reset();
        qmgl::CModelObject* model = rig.Model();
        rig.frame.QueueStageObjectModel(model, c.flags);
        for (int32_t q = 0; q < Graphics::kModelQueueCount; ++q) {
            bool listed = false;
            for (Q want : c.queues)
                listed = listed || want == q;
            EXPECT_EQ(rig.frame.modelQueues[q].size(), listed ? 1u : 0u) << "queue " << q;
        }
        ASSERT_NE(model->lightSet, nullptr);
        // The last set given is the one the model holds; its mode bits are clear.
        EXPECT_EQ(model->lightSet->GetInUse() & qmgl::kLightSetModeMask, 0u);
        if (c.queues.size() == 1) {
            EXPECT_EQ(model->lightSet->GetDescriptor(), c.descriptor);
        }
    }
}

TEST(FrameQueues, AStageModelWithoutALightSetIsNotQueued)
{
    QueueRig rig;
    qmgl::CModelObject* model = rig.Model();
    // The graphics arena, where stage light sets come from, runs dry.
    qmgl::IMemoryAllocator* arena = System::get_graphics_allocator();
    ASSERT_NE(arena, nullptr);
    std::vector<void*> taken;
    for (uint64_t size = uint64_t{1} << 26; size >= 16;) {
        void* block = arena->Allocate(size, nullptr);
        if (block != nullptr)
            taken.push_back(block);
        else
            size /= 2;
    }
    EXPECT_FALSE(rig.frame.QueueStageModel(model));
    EXPECT_FALSE(rig.frame.QueueWaterModel(model));
    EXPECT_FALSE(rig.frame.QueueMirrorModel(model));
    EXPECT_FALSE(rig.frame.QueueWaterSurfaceModel(model));
    rig.frame.QueueStageObjectModel(model, 0x10000000 | 0x2000000);
    for (int32_t q = 0; q < Graphics::kModelQueueCount; ++q) {
        if (q != Graphics::kStageShadowQueue) {
            EXPECT_TRUE(rig.frame.modelQueues[q].empty()) << "queue " << q;
        }
    }
    EXPECT_EQ(model->lightSet, nullptr);
    for (void* block : taken)
        arena->Free(block);
}

// Main sets: one first-range part per model; second-pass sets only for the
// model tagged in `g_secondPass`.
const Graphics::CustomPrimitive kPart[] = {{0, 0, 0, nullptr}};
const qmgl::CModelObject* g_secondPass = nullptr;
Graphics::CustomPrimitiveSet QueueParts(const qmgl::CModelObject* model, uint8_t kind, uint8_t)
{
    if (kind == 1 && model != g_secondPass)
        return {};
    return {kPart, 1};
}

// A main set of one part and a second-pass set of three.
const Graphics::CustomPrimitive kThreeParts[] = {{0, 0, 0, nullptr}, {1, 0, 0, nullptr}, {2, 0, 1, nullptr}};
Graphics::CustomPrimitiveSet WideSecondPass(const qmgl::CModelObject*, uint8_t kind, uint8_t)
{
    return kind == 1 ? Graphics::CustomPrimitiveSet{kThreeParts, 3} : Graphics::CustomPrimitiveSet{kPart, 1};
}

void Place(qmgl::CModelObject* model, float x, float z)
{
    Graphics::ModelBounds& bounds = *Graphics::GetModelDrawCallbacks(model)->getBounds(model);
    bounds.minimum = {x - 1.0f, -1.0f, z - 0.1f, 0.0f};
    bounds.maximum = {x + 1.0f, 1.0f, z + 0.1f, 0.0f};
}

TEST(FrameQueues, SubmissionCullsAndKeysModelsByClampedDepth)
{
    QueueRig rig;
    Graphics::SetPrimitiveSetSource(&QueueParts);
    // Clip space is world space (z / w = z); the frustum spans +-1000 in x
    // and y and -500 to 500 in z.
    rig.frame.mainCamera.viewProjection = Math::IdentityMatrix();
    Math::Matrix44 cull = Math::IdentityMatrix();
    cull.r[0].x = cull.r[1].y = cull.r[2].z = 1e-3f;
    cull.r[3].z = 0.5f;
    qmgl::CCollisionFrustum frustum;
    frustum.SetFromMatrix(cull, false, qmgl::kFrustumDepthZeroToOne);

    qmgl::CModelObject* near = rig.Model();
    qmgl::CModelObject* far = rig.Model();
    qmgl::CModelObject* outside = rig.Model();
    qmgl::CModelObject* middle = rig.Model();
    Place(near, 0.0f, -0.5f);
    Place(far, 0.0f, 1.5f);
    Place(outside, 5000.0f, 0.25f);
    Place(middle, 0.0f, 0.25f);
    g_secondPass = middle;
    const std::vector<qmgl::CModelObject*> queue = {far, near, outside, middle};

    Graphics::CustomSceneCoordinator main(nullptr, &rig.frame);
    Graphics::CustomSceneCoordinator secondPass(nullptr, &rig.frame);
    EXPECT_EQ(rig.frame.SubmitModelQueue(nullptr, queue, frustum, &main, &secondPass), 4u);

    ASSERT_EQ(main.GetFirstTotal(), 3u) << "the model outside is culled";
    const Graphics::PrimitiveEntry* placed = main.GetPrimitives();
    EXPECT_EQ(placed[0].draw->model, near);
    EXPECT_EQ(placed[0].draw->key, 0.0f) << "z / w below 0 is 0";
    EXPECT_EQ(placed[1].draw->model, middle);
    EXPECT_FLOAT_EQ(placed[1].draw->key, 0.25f);
    EXPECT_EQ(placed[2].draw->model, far);
    EXPECT_EQ(placed[2].draw->key, 1.0f) << "z / w of 1 or more is 1";
    ASSERT_EQ(secondPass.GetFirstTotal(), 1u);
    EXPECT_EQ(secondPass.GetPrimitives()[0].draw->model, middle);

    // An empty queue still leaves both coordinators sorted and empty.
    EXPECT_EQ(rig.frame.SubmitModelQueue(nullptr, {}, frustum, &main, nullptr), 0u);
    EXPECT_EQ(main.GetFirstTotal(), 0u);
    EXPECT_EQ(main.GetItemCount(), -1);
    Graphics::SetPrimitiveSetSource(nullptr);
    g_secondPass = nullptr;
}

// The second coordinator has room for every part of the second-pass sets,
// however many more than the main sets have.
TEST(FrameQueues, TheSecondPassSetsAreSizedByTheirOwnParts)
{
    QueueRig rig;
    Graphics::SetPrimitiveSetSource(&WideSecondPass);
    rig.frame.mainCamera.viewProjection = Math::IdentityMatrix();
    qmgl::CCollisionFrustum frustum;
    frustum.SetFromMatrix(Math::IdentityMatrix(), false, qmgl::kFrustumDepthZeroToOne);
    qmgl::CModelObject* model = rig.Model();
    Place(model, 0.0f, 0.5f);
    Graphics::CustomSceneCoordinator main(nullptr, &rig.frame);
    Graphics::CustomSceneCoordinator secondPass(nullptr, &rig.frame);
    EXPECT_EQ(rig.frame.SubmitModelQueue(nullptr, {model}, frustum, &main, &secondPass), 1u);
    EXPECT_EQ(main.GetFirstTotal(), 1u);
    EXPECT_EQ(secondPass.GetFirstTotal(), 2u);
    EXPECT_EQ(secondPass.GetSecondTotal(), 1u);
    Graphics::SetPrimitiveSetSource(nullptr);
}

}  // namespace
