// Shape data of the game's model objects: while a shape is bound the model
// draws its own copy of the model data, the shape's weights reach only that
// copy, a re-bind gives the shared model data back, a clone draws its
// source's copy, and a released model's shape waits out the render side of
// the resource setup queue and goes on its update side, while the render
// side's drops of the package's holds on the same shape and buffers count.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <latch>
#include <thread>
#include <vector>

#include "graphics/model/game_model_object.h"
#include "qmgl/device/buffer/buffers.h"
#include "qmgl/model/morph/g1h_resource.h"
#include "qmgl/model/g1m/g1m_model.h"
#include "support/graphics/shape_model_rig.h"
#include "system/resource/resource_setup_queue.h"

namespace {

using Graphics::ModelObjectHandle;
using testsupport::ShapeRig;

TEST(ModelShapeData, AShapedModelDrawsItsOwnCopyAndARebindGivesTheSharedDataBack)
{
    ShapeRig rig;
    ASSERT_TRUE(rig.Ready());
    ModelObjectHandle handle = rig.Create(rig.shape);
    ASSERT_NE(handle.object, nullptr);
    const Graphics::ModelControlTable& control = *handle.control;
    Graphics::GameModelState* state = Graphics::GetGameModelState(handle.object);
    ASSERT_NE(state, nullptr);
    qmgl::CG1MModel* copy = control.getModelData(handle.object);
    ASSERT_NE(copy, rig.base);
    EXPECT_EQ(copy, state->modelDataCopy);
    EXPECT_EQ(copy->GetSource(), rig.base) << "the copy keeps the shared model data";
    EXPECT_EQ(state->shapeData, rig.shape);
    ASSERT_NE(state->shapeInstance, nullptr);
    EXPECT_NE((*copy->GetVertexBuffers())[0].buffer, (*rig.base->GetVertexBuffers())[0].buffer)
        << "the deformed stream is the model's own";

    // The weights (0, 1, 0) move the copy's vertices by (0, 2, 0), never the shared ones.
    control.driveShape(handle.object, Graphics::ModelShapeAnimation{rig.weights, nullptr}, 0.0f);
    EXPECT_FLOAT_EQ(rig.Vertex(copy, 2)[1], 2.0f);
    EXPECT_FLOAT_EQ(rig.Vertex(copy, 2)[0], 2.0f);
    EXPECT_FLOAT_EQ(rig.Vertex(rig.base, 2)[1], 0.0f);

    // Re-bound to nothing: the shared data again, the shape's references given back.
    ASSERT_TRUE(Graphics::SetShapeData(handle.object, nullptr));
    EXPECT_EQ(control.getModelData(handle.object), rig.base);
    EXPECT_EQ(state->modelDataCopy, nullptr);
    EXPECT_EQ(state->shapeInstance, nullptr);
    EXPECT_EQ(rig.shape->GetReferenceCount(), 1u);
    control.driveShape(handle.object, Graphics::ModelShapeAnimation{rig.weights, nullptr}, 0.0f);
    EXPECT_FLOAT_EQ(rig.Vertex(rig.base, 2)[1], 0.0f) << "without a shape nothing is driven";

    // Bound again, then released without a setup queue: all of it goes at once.
    ASSERT_TRUE(Graphics::SetShapeData(handle.object, rig.shape));
    EXPECT_NE(control.getModelData(handle.object), rig.base);
    Graphics::DestroyModelObject(&handle);
}

TEST(ModelShapeData, AModelWithoutShapeDataKeepsTheSharedModelData)
{
    ShapeRig rig;
    ASSERT_TRUE(rig.Ready());
    ModelObjectHandle handle = rig.Create(nullptr);
    ASSERT_NE(handle.object, nullptr);
    EXPECT_EQ(handle.control->getModelData(handle.object), rig.base);
    const Graphics::GameModelState* state = Graphics::GetGameModelState(handle.object);
    EXPECT_EQ(state->shapeData, nullptr);
    EXPECT_EQ(state->modelDataCopy, nullptr);
    Graphics::DestroyModelObject(&handle);
    qmgl::CModelObject plain;
    EXPECT_FALSE(Graphics::SetShapeData(&plain, rig.shape)) << "not a factory-made model";
}

TEST(ModelShapeData, ACloneDrawsItsSourcesShapeAndBindsNoneOfItsOwn)
{
    ShapeRig rig;
    ASSERT_TRUE(rig.Ready());
    ModelObjectHandle original = rig.Create(rig.shape);
    ASSERT_NE(original.object, nullptr);
    const uint32_t bound = rig.shape->GetReferenceCount();
    ModelObjectHandle clone = original.control->clone(original.object, &rig.objects, nullptr);
    ASSERT_NE(clone.object, nullptr);
    qmgl::CG1MModel* originalCopy = original.control->getModelData(original.object);
    EXPECT_EQ(clone.control->getModelData(clone.object), originalCopy) << "the clone draws the source's copy";
    const Graphics::GameModelState* state = Graphics::GetGameModelState(clone.object);
    EXPECT_EQ(state->shapeData, nullptr);
    EXPECT_EQ(state->shapeInstance, nullptr);
    EXPECT_EQ(state->modelDataCopy, nullptr);
    EXPECT_EQ(rig.shape->GetReferenceCount(), bound) << "a clone holds nothing of the shape";
    // The source's weights show in what the clone draws.
    original.control->driveShape(original.object, Graphics::ModelShapeAnimation{rig.weights, nullptr}, 0.0f);
    EXPECT_FLOAT_EQ(rig.Vertex(clone.control->getModelData(clone.object), 2)[1], 2.0f);
    // The clone goes first (a frame's draw copy): the source draws on.
    Graphics::DestroyModelObject(&clone);
    EXPECT_EQ(original.control->getModelData(original.object), originalCopy);
    EXPECT_FLOAT_EQ(rig.Vertex(originalCopy, 2)[1], 2.0f);
    Graphics::DestroyModelObject(&original);
}

TEST(ModelShapeData, AReleasedModelsShapeWaitsOutTheRenderSideAndGoesOnTheUpdateSide)
{
    ShapeRig rig;
    ASSERT_TRUE(rig.Ready());
    ASSERT_TRUE(rig.arenas.IsComplete());
    struct QueueScope {
        System::ResourceSetupQueue* queue;
        ~QueueScope()
        {
            if (queue != nullptr)
                queue->Flush();
        }
    } scope{System::ResourceSetupQueue::Create(rig.arenas.Context())};
    System::ResourceSetupQueue* queue = scope.queue;
    ASSERT_NE(queue, nullptr);
    ModelObjectHandle handle = rig.Create(rig.shape);
    ASSERT_NE(handle.object, nullptr);
    const uint32_t held = rig.shape->GetReferenceCount();
    ASSERT_GT(held, 1u);
    // A re-bind draws the shared data at once; the old copy waits as well.
    ASSERT_TRUE(Graphics::SetShapeData(handle.object, rig.shape));
    EXPECT_EQ(queue->CountGraphicsDestroys(), 1);
    EXPECT_NE(handle.control->getModelData(handle.object), rig.base);
    Graphics::DestroyModelObject(&handle);
    EXPECT_EQ(queue->CountGraphicsDestroys(), 2);
    const uint32_t perBinding = held - 1;
    EXPECT_EQ(rig.shape->GetReferenceCount(), 1 + 2 * perBinding) << "a frame in flight may still draw either copy";
    // The render side's passes let nothing go: the shapes' memory belongs
    // to the update side, whose pass does.
    for (int pass = 0; pass < 16 && queue->CountGraphicsDestroys() > 0; ++pass)
        queue->ProcessGraphics(nullptr);
    EXPECT_EQ(queue->CountGraphicsDestroys(), 0);
    EXPECT_EQ(rig.shape->GetReferenceCount(), 1 + 2 * perBinding);
    queue->ProcessData();
    queue->ProcessData();
    EXPECT_EQ(rig.shape->GetReferenceCount(), 1u);
}

// A package lets go of its shape and its model's buffers on the render
// side while the update side binds shapes (the model's clone takes and drops
// the shared buffers), releases the models and lets their shapes go in its
// destruction pass. Every drop must count, whichever thread makes it: the
// render side's are many here so that they overlap the update side's.
TEST(ModelShapeData, TheRenderSidesDropsAndTheUpdateSidesShapeWorkAllCount)
{
    constexpr int kModels = 16;           // shaped models the update side binds and releases
    constexpr int kRenderDrops = 100000;  // holds the render side gives back meanwhile
    ShapeRig rig;
    ASSERT_TRUE(rig.Ready());
    ASSERT_TRUE(rig.arenas.IsComplete());
    struct QueueScope {
        System::ResourceSetupQueue* queue;
        ~QueueScope()
        {
            if (queue != nullptr)
                queue->Flush();
        }
    } scope{System::ResourceSetupQueue::Create(rig.arenas.Context())};
    System::ResourceSetupQueue* queue = scope.queue;
    ASSERT_NE(queue, nullptr);
    qmgl::CVertexBuffer* shared = (*rig.base->GetVertexBuffers())[0].buffer;
    ASSERT_NE(shared, nullptr);
    const int32_t sharedBefore = shared->GetReferenceCount();
    for (int i = 0; i < kRenderDrops; ++i) {
        rig.shape->AddReference();
        shared->AddReference();
    }
    std::latch start(2);
    std::thread render([&] {
        start.arrive_and_wait();
        for (int i = 0; i < kRenderDrops; ++i) {
            rig.shape->ReleaseReference();
            shared->ReleaseReference();
        }
    });
    start.arrive_and_wait();
    for (int i = 0; i < kModels; ++i) {
        ModelObjectHandle handle = rig.Create(rig.shape);
        EXPECT_NE(handle.object, nullptr);
        Graphics::DestroyModelObject(&handle);
    }
    // The render side's passes (run here: only their count matters), then the
    // update side's, which lets the shapes go.
    for (int pass = 0; pass < 16 && queue->CountGraphicsDestroys() > 0; ++pass)
        queue->ProcessGraphics(nullptr);
    queue->ProcessData();
    queue->ProcessData();
    render.join();
    EXPECT_EQ(queue->CountGraphicsDestroys(), 0);
    EXPECT_EQ(rig.shape->GetReferenceCount(), 1) << "a drop of either side was lost";
    EXPECT_EQ(shared->GetReferenceCount(), sharedBefore) << "a drop of either side was lost";
}

// Control-table entry 10: the mesh group of a set at the model's index.
TEST(ModelShapeData, TheModelRecordOfASetIsItsMeshGroupAtTheModelsIndex)
{
    ShapeRig rig;
    ASSERT_TRUE(rig.Ready());
    ModelObjectHandle handle = rig.Create(nullptr);
    ASSERT_NE(handle.object, nullptr);
    const qmgl::S_G1M_MESH_DIRECTORY* directory = rig.base->GetMeshGroups();
    ASSERT_NE(directory, nullptr);
    ASSERT_GE(directory->listCount[0], 1u);
    EXPECT_EQ(handle.control->getModelRecord(handle.object, 0), directory->firstGroup[0][0]);
    for (int32_t row : {-1, 2, 3})
        EXPECT_EQ(handle.control->getModelRecord(handle.object, row), nullptr) << row;
    if (directory->listCount[1] == 0) {
        EXPECT_EQ(handle.control->getModelRecord(handle.object, 1), nullptr);
    }
    handle.object->skeletonIndex = static_cast<int32_t>(directory->listCount[0]);
    EXPECT_EQ(handle.control->getModelRecord(handle.object, 0), nullptr) << "an index past the set";
    handle.object->skeletonIndex = -1;
    EXPECT_EQ(handle.control->getModelRecord(handle.object, 0), nullptr);
    handle.object->skeletonIndex = 0;
    Graphics::DestroyModelObject(&handle);
}

}  // namespace
