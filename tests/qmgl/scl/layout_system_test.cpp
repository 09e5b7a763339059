#include <gtest/gtest.h>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/resource/layout_resource_handles.h"
#include "qmgl/scl/resource/layout_resource_manager.h"
#include "qmgl/scl/render/layout_display.h"
#include "qmgl/scl/render/layout_draw_list.h"
#include "qmgl/scl/layout_job_queue.h"
#include "qmgl/scl/render/layout_view.h"
#include "qmgl/scl/render/layout_list_renderer.h"
#include "qmgl/scl/layout_system.h"
#include "support/device/device_creation_rig.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"
#include "layout_renderer_rig.h"

namespace {

using qmgl::scl::CLayoutSystem;
using qmgl::scl::S_LAYOUT_SYSTEM_SETTINGS;

CLayoutSystem* Create(qmgl::IMemoryAllocator* parent, const S_LAYOUT_SYSTEM_SETTINGS& settings = {},
                      qmgl::CGraphicsDevice* device = nullptr)
{
    return qmgl::scl::CreateLayoutSystem(device, nullptr, parent, settings);
}

TEST(LayoutSystem, OneSystemAtATime)
{
    testsupport::RecordingAllocator heap;
    CLayoutSystem* first = Create(&heap);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(qmgl::scl::GetCurrentLayoutSystem(), first);
    EXPECT_NE(qmgl::scl::GetGlobalAllocator(), nullptr);
    EXPECT_EQ(Create(&heap), nullptr);
    first->ReleaseReference();
    EXPECT_EQ(qmgl::scl::GetCurrentLayoutSystem(), nullptr);
    EXPECT_EQ(qmgl::scl::GetGlobalAllocator(), nullptr);
    EXPECT_EQ(heap.LiveCount(), 0);
    CLayoutSystem* again = Create(&heap);
    ASSERT_NE(again, nullptr);
    again->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

// Every allocation of creation failing in turn: each attempt gives a system
// or null, and after the release the parent holds nothing (with an engine
// context, so that the sub-allocators are lock-guarded).
TEST(LayoutSystem, AllocationFailureSweepLeavesNothingBehind)
{
    testsupport::EngineContextScope context;
    testsupport::RecordingAllocator heap;
    S_LAYOUT_SYSTEM_SETTINGS settings;
    settings.extendedOptions = 1;
    settings.jobAllocatorSize = 4096;
    settings.layoutDataAllocatorSize = 4096;
    settings.auxiliaryAllocatorSize = 4096;
    settings.extendedAllocatorSize = 4096;
    int32_t made = 0;
    for (int32_t passes = 0; passes < 40; ++passes) {
        heap.FailAfter(passes, 1);
        CLayoutSystem* system = Create(&heap, settings);
        heap.FailNext(0);
        if (system != nullptr) {
            ++made;
            system->ReleaseReference();
        }
        EXPECT_EQ(heap.LiveCount(), 0) << passes;
        EXPECT_EQ(qmgl::scl::GetCurrentLayoutSystem(), nullptr);
    }
    EXPECT_GT(made, 0);
}

TEST(LayoutSystem, VertexFormatFollowsTheBatchingSetting)
{
    testsupport::DeviceCreationRig rig;
    qmgl::CGraphicsDevice* device = rig.Make();
    ASSERT_NE(device, nullptr);
    for (uint8_t batching : {0, 1}) {
        testsupport::RecordingAllocator heap;
        S_LAYOUT_SYSTEM_SETTINGS settings;
        settings.batching = batching;
        CLayoutSystem* system = Create(&heap, settings, device);
        ASSERT_NE(system, nullptr);
        EXPECT_EQ(system->GetVertexStride(), batching != 0 ? 44 : 40);
        ASSERT_NE(system->GetVertexFormat(), nullptr);
        EXPECT_EQ(system->GetVertexFormat()->GetElementCount(), batching != 0 ? 6u : 5u);
        system->ReleaseReference();
        EXPECT_EQ(heap.LiveCount(), 0);
    }
}

TEST(LayoutSystem, SettingsDecideTheSubAllocatorsAndTheBatchSize)
{
    testsupport::RecordingAllocator heap;
    S_LAYOUT_SYSTEM_SETTINGS settings;
    settings.largestBatch = 300;
    CLayoutSystem* system = Create(&heap, settings);
    ASSERT_NE(system, nullptr);
    EXPECT_NE(system->GetSubAllocator(qmgl::scl::kSubAllocatorJob), nullptr);
    EXPECT_NE(system->GetSubAllocator(qmgl::scl::kSubAllocatorLayoutData), nullptr);
    EXPECT_NE(system->GetSubAllocator(qmgl::scl::kSubAllocatorAuxiliary), nullptr);
    EXPECT_EQ(system->GetSubAllocator(qmgl::scl::kSubAllocatorExtended), nullptr);  // no extended flag
    EXPECT_EQ(system->GetSubAllocator(qmgl::scl::kSubAllocatorText), nullptr);      // until fonts come
    EXPECT_EQ(system->GetLargestBatch(), 255);
    // A sub-allocator hands out memory from its own block.
    qmgl::IMemoryAllocator* jobs = system->GetSubAllocator(qmgl::scl::kSubAllocatorJob);
    const int32_t live = heap.LiveCount();
    void* block = jobs->Allocate(100, &qmgl::scl::kLayoutTag);
    EXPECT_NE(block, nullptr);
    EXPECT_EQ(heap.LiveCount(), live);
    jobs->Free(block);
    system->ReleaseReference();

    settings.extendedOptions = 1;
    settings.auxiliaryAllocatorSize = 0;
    settings.largestBatch = -4;
    system = Create(&heap, settings);
    EXPECT_NE(system->GetSubAllocator(qmgl::scl::kSubAllocatorExtended), nullptr);
    EXPECT_EQ(system->GetSubAllocator(qmgl::scl::kSubAllocatorAuxiliary), nullptr);
    EXPECT_EQ(system->GetLargestBatch(), 0);
    system->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

TEST(LayoutSystem, ViewsStartAsScreenProjectionsOfFullHd)
{
    testsupport::RecordingAllocator heap;
    CLayoutSystem* system = Create(&heap);
    for (int32_t i = 0; i < 8; ++i) {
        qmgl::scl::S_LAYOUT_VIEW* view = system->GetView(i);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->mode, 1);
        EXPECT_EQ(view->width, 1920);
        EXPECT_EQ(view->height, 1080);
        EXPECT_FLOAT_EQ(view->camera.projection.r[0].x, 2.0f / 1920.0f);
    }
    EXPECT_EQ(system->GetView(7), system->GetView(0) + 7);
    EXPECT_EQ(system->GetView(8), nullptr);
    EXPECT_EQ(system->GetView(-1), nullptr);
    for (float scale : system->GetRenderView().colorScale)
        EXPECT_FLOAT_EQ(scale, 1.0f);

    qmgl::scl::S_LAYOUT_VIEW* view = system->GetView(3);
    system->SetViewSize(view, 1280, 720);
    EXPECT_EQ(view->mode, 1);
    EXPECT_FLOAT_EQ(view->camera.projection.r[0].x, 2.0f / 1280.0f);
    system->SetViewMode(view, 0);
    EXPECT_EQ(view->width, 1280);
    EXPECT_EQ(view->camera.flags & qmgl::kCameraOrthographic, 0u);
    system->ResetViews();
    EXPECT_EQ(view->mode, 1);
    EXPECT_EQ(view->width, 1920);
    system->ReleaseReference();
}

class NullDrawable final : public qmgl::scl::CSharedLayoutDrawable {
public:
    bool VisitDrawable(qmgl::scl::ILayoutObjectVisitor*) override { return true; }
    void Destroy() override {}
};

// The system's resource manager is the source of resource handles.
TEST(LayoutSystem, ResourceHandlesWrapTheSystemsSharedObjects)
{
    testsupport::RecordingAllocator heap;
    CLayoutSystem* system = Create(&heap);
    ASSERT_NE(system->GetResourceManager(), nullptr);
    NullDrawable drawable;
    system->GetResourceManager()->SetDrawable(&drawable);
    auto* handle = qmgl::scl::CLayoutResourceHandle3::Create(&heap, system->GetResourceManager());
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(drawable.GetReferenceCount(), 2);
    system->ReleaseReference();
    EXPECT_EQ(drawable.GetReferenceCount(), 1);
    handle->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace

namespace {

// Rings made through the system: registered ones are held by the system too,
// only device mode 1 copies items, and the lists take the batching setting.
TEST(LayoutSystem, CreateDrawListRingRegistersAndFollowsTheSettings)
{
    for (int32_t mode : {0, 1}) {
        testsupport::RecordingAllocator heap;
        S_LAYOUT_SYSTEM_SETTINGS settings;
        settings.deviceMode = mode;
        settings.batching = 1;
        settings.largestBatch = 16;
        CLayoutSystem* system = Create(&heap, settings);
        ASSERT_NE(system, nullptr);
        qmgl::scl::S_DRAW_RING_SIZES sizes;
        sizes.snapshotBytes = 4096;
        sizes.extraBytes = 1024;
        sizes.nodesPerList = 16;
        qmgl::scl::CLayoutDisplay* ring = system->CreateDrawListRing(sizes, nullptr, &heap, true);
        ASSERT_NE(ring, nullptr);
        EXPECT_EQ(system->GetRingCount(), 1u);
        EXPECT_EQ(ring->GetDrawListCount(), 4);
        EXPECT_EQ(ring->GetUserData(), &heap);
        EXPECT_EQ(ring->GetJobQueue(), system->GetJobQueue());
        qmgl::scl::CLayoutDrawList* list = ring->AcquireForBuild();
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->CopiesItems(), mode == 1) << mode;
        EXPECT_EQ(list->GetBumpBlock().size, mode == 1 ? 5120u : 1024u) << mode;
        list->Open(-1);
        list->Close();
        EXPECT_EQ(list->GetBatchCount(), 1u);  // batching on: the empty list's record
        ring->ReleaseBuild(true);
        qmgl::scl::CLayoutDisplay* unregistered = system->CreateDrawListRing(sizes, nullptr, nullptr, false);
        ASSERT_NE(unregistered, nullptr);
        EXPECT_EQ(system->GetRingCount(), 1u);
        qmgl::CSafeResource::Release(unregistered);
        system->UnregisterDrawListRing(ring);
        EXPECT_EQ(system->GetRingCount(), 0u);
        qmgl::CSafeResource::Release(ring);
        // A ring still registered when the system goes is released with it.
        qmgl::scl::CLayoutDisplay* kept = system->CreateDrawListRing(sizes, nullptr, nullptr, true);
        ASSERT_NE(kept, nullptr);
        qmgl::CSafeResource::Release(kept);
        EXPECT_EQ(system->GetRingCount(), 1u);
        system->ReleaseReference();
        EXPECT_EQ(heap.LiveCount(), 0) << mode;
    }
}

// With the shared-area setting a ring hands out regions whatever its sizes
// say, inside the renderers' target: a larger area is cut to the target, a
// smaller one kept, a missing one is the whole target. Without the setting
// the ring's sizes decide.
TEST(LayoutSystem, RingsHandOutRegionsOfTheSharedAreaInsideTheTarget)
{
    struct Case {
        const char* name;
        uint8_t setting;
        uint8_t ringSetting;
        int32_t area[2];
        int32_t expected[2];
    } cases[] = {
        {"larger area", 1, 0, {512, 64}, {256, 64}},
        {"smaller area", 1, 1, {100, 50}, {100, 50}},
        {"no area", 1, 0, {0, 0}, {256, 128}},
        {"setting off", 0, 0, {512, 64}, {0, 0}},
        {"setting off, ring's own", 0, 1, {512, 64}, {512, 64}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testsupport::RecordingAllocator heap;
        S_LAYOUT_SYSTEM_SETTINGS settings;
        settings.offscreenText = c.setting;
        settings.offscreenTextWidth = 256;
        settings.offscreenTextHeight = 128;
        CLayoutSystem* system = Create(&heap, settings);
        ASSERT_NE(system, nullptr);
        qmgl::scl::S_DRAW_RING_SIZES sizes;
        sizes.nodesPerList = 4;
        sizes.offscreenText = c.ringSetting;
        sizes.textAreaWidth = c.area[0];
        sizes.textAreaHeight = c.area[1];
        qmgl::scl::CLayoutDisplay* ring = system->CreateDrawListRing(sizes, nullptr, nullptr, false);
        ASSERT_NE(ring, nullptr);
        int32_t area[2] = {-1, -1};
        ring->GetTextAreaSize(area);
        EXPECT_EQ(area[0], c.expected[0]);
        EXPECT_EQ(area[1], c.expected[1]);
        qmgl::scl::CLayoutDrawList* list = ring->AcquireForBuild();
        ASSERT_NE(list, nullptr);
        qmgl::scl::S_TEXT_TEXTURE_REGION region{};
        EXPECT_EQ(list->RequestTextureRegion(50, 20, &region), c.expected[0] > 50);
        // A region as wide as the target never fits (closed bounds).
        EXPECT_EQ(list->RequestTextureRegion(256, 20, &region), c.expected[0] > 256 + 54);
        ring->ReleaseBuild(false);
        qmgl::CSafeResource::Release(ring);
        system->ReleaseReference();
        EXPECT_EQ(heap.LiveCount(), 0);
    }
}

TEST(LayoutSystem, CreateRendererRegistersOnTheSystemsShaderAndScreen)
{
    testsupport::RecordingAllocator heap;
    CLayoutSystem* system = Create(&heap);
    ASSERT_NE(system, nullptr);
    scltest::FakeLayoutShader shader;
    system->SetDrawShader(&shader);
    EXPECT_EQ(shader.GetReferenceCount(), 1);
    qmgl::scl::CLayoutListRenderer* first = system->CreateRenderer(1, nullptr);
    qmgl::scl::CLayoutListRenderer* second = system->CreateRenderer(0, nullptr);
    ASSERT_TRUE(first != nullptr && second != nullptr);
    EXPECT_EQ(system->GetRendererCount(), 2u);
    EXPECT_EQ(first->GetRendererIndex(), 0);
    EXPECT_EQ(second->GetRendererIndex(), 1);
    EXPECT_EQ(first->GetReferenceCount(), 2) << "the system's and the caller's";
    EXPECT_EQ(first->GetDefaultShader(), &shader);
    EXPECT_EQ(second->GetCameraMode(), 0u);
    EXPECT_EQ(first->GetScreenWidth(), system->GetScreenWidth());
    EXPECT_EQ(first->GetScreenHeight(), system->GetScreenHeight());
    EXPECT_EQ(first->GetDefaultFontContext(), nullptr) << "no font yet";
    EXPECT_EQ(shader.GetReferenceCount(), 3);
    first->ReleaseReference();
    second->ReleaseReference();
    system->SetDrawShader(nullptr);
    system->ReleaseReference();
    EXPECT_EQ(shader.GetReferenceCount(), 0);
    EXPECT_EQ(heap.LiveCount(), 0);
}

// With the offscreen-text setting, every renderer gets its own target of
// the set size on the system's device; without a device none can be made,
// and so no renderer is.
TEST(LayoutSystem, CreateRendererMakesTheOffscreenTextTargetWhenSet)
{
    testsupport::RecordingAllocator heap;
    devicetest::DeviceRig rig;
    S_LAYOUT_SYSTEM_SETTINGS settings;
    settings.offscreenText = 1;
    settings.offscreenTextWidth = 256;
    settings.offscreenTextHeight = 128;
    CLayoutSystem* system = Create(&heap, settings, rig.device);
    ASSERT_NE(system, nullptr);
    qmgl::scl::CLayoutListRenderer* renderer = system->CreateRenderer(1, nullptr);
    ASSERT_NE(renderer, nullptr);
    qmgl::CTextureObject* target = renderer->GetOffscreenTextTarget();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->Record().width, 256);
    EXPECT_EQ(target->Record().height, 128);
    renderer->ReleaseReference();
    system->ReleaseReference();

    system = Create(&heap, settings);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->CreateRenderer(1, nullptr), nullptr) << "no device, no target";
    EXPECT_EQ(system->GetRendererCount(), 0u);
    system->ReleaseReference();

    settings.offscreenText = 0;
    system = Create(&heap, settings, rig.device);
    renderer = system->CreateRenderer(1, nullptr);
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetOffscreenTextTarget(), nullptr);
    renderer->ReleaseReference();
    system->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

// The shared auxiliary object: made once, on the first request, from the
// parent allocator with the system's device and screen; the system keeps a
// reference until it goes. Without a creator, or when the creator fails,
// there is none (and a later request tries again).
struct SharedProbe final : qmgl::CResource {
    void Destroy() override { ++destroyed; }
    static int made;
    static int destroyed;
    static int width;
    static qmgl::IMemoryAllocator* allocator;
    static bool fail;
};
int SharedProbe::made = 0;
int SharedProbe::destroyed = 0;
int SharedProbe::width = 0;
qmgl::IMemoryAllocator* SharedProbe::allocator = nullptr;
bool SharedProbe::fail = false;
SharedProbe g_sharedProbe;

qmgl::CResource* MakeSharedProbe(qmgl::IMemoryAllocator* allocator, qmgl::CGraphicsDevice*, qmgl::CResource*,
                                 qmgl::CVertexFormat*, int32_t width, int32_t)
{
    if (SharedProbe::fail)
        return nullptr;
    ++SharedProbe::made;
    SharedProbe::width = width;
    SharedProbe::allocator = allocator;
    g_sharedProbe.AddReference();
    return &g_sharedProbe;
}

TEST(LayoutSystem, TheSharedObjectIsMadeOnceOnFirstRequest)
{
    SharedProbe::made = 0;  // the program may run this test more than once
    SharedProbe::destroyed = 0;
    testsupport::RecordingAllocator heap;
    CLayoutSystem* system = Create(&heap);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->GetSharedObject(), nullptr) << "no creator";
    system->SetSharedObjectCreator(&MakeSharedProbe);
    SharedProbe::fail = true;
    EXPECT_EQ(system->GetSharedObject(), nullptr);
    SharedProbe::fail = false;
    qmgl::CResource* first = system->GetSharedObject();
    qmgl::CResource* second = system->GetSharedObject();
    EXPECT_EQ(first, &g_sharedProbe);
    EXPECT_EQ(second, first);
    EXPECT_EQ(SharedProbe::made, 1);
    EXPECT_EQ(SharedProbe::width, system->GetScreenWidth());
    EXPECT_EQ(SharedProbe::allocator, &heap);
    EXPECT_EQ(g_sharedProbe.GetReferenceCount(), 3) << "the system's and two callers'";
    first->ReleaseReference();
    second->ReleaseReference();
    system->ReleaseReference();
    EXPECT_EQ(g_sharedProbe.GetReferenceCount(), 0);
    EXPECT_EQ(SharedProbe::destroyed, 1);
    EXPECT_EQ(heap.LiveCount(), 0);
}

// A finished job that counts its destruction.
class LayoutSystemCountedJob final : public qmgl::scl::CLayoutJob {
public:
    explicit LayoutSystemCountedJob(int* destroyed) : m_destroyed(destroyed) {}
    int32_t GetJobKind() const override { return 5; }
    int32_t Run(qmgl::scl::ILayoutRenderer*) override { return 0; }
    void Destroy() override
    {
        ++*m_destroyed;
        delete this;
    }

private:
    int* m_destroyed;
};

TEST(LayoutSystem, OpenCopiesTheViewCameraAndDrainsFinishedJobs)
{
    testsupport::RecordingAllocator heap;
    CLayoutSystem* system = Create(&heap);
    ASSERT_NE(system, nullptr);
    system->SetView(system->GetView(2), 1, 800, 600);
    qmgl::scl::S_DRAW_RING_SIZES sizes;
    sizes.snapshotBytes = 4096;
    sizes.extraBytes = 1024;
    sizes.nodesPerList = 16;
    qmgl::scl::CLayoutDisplay* ring = system->CreateDrawListRing(sizes, nullptr, nullptr, false);
    ASSERT_NE(ring, nullptr);
    int destroyed = 0;
    ASSERT_TRUE(system->GetJobQueue()->PostRelease(new LayoutSystemCountedJob(&destroyed)));
    qmgl::scl::CLayoutDrawList* list = ring->AcquireForBuild();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(list->Open(2));
    EXPECT_EQ(destroyed, 1) << "finished jobs go at the next build";
    qmgl::CCamera* camera = list->GetOwnCamera();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(list->GetViewMode(), 1);
    const qmgl::S_CAMERA& view = system->GetView(2)->camera;
    EXPECT_EQ(camera->viewProjection.r[0].x, view.viewProjection.r[0].x);
    EXPECT_EQ(camera->viewProjection.r[1].y, view.viewProjection.r[1].y);
    // The copy stays as it was when the view changes afterwards.
    const float before = camera->viewProjection.r[0].x;
    system->SetView(system->GetView(2), 1, 400, 300);
    EXPECT_EQ(camera->viewProjection.r[0].x, before);
    list->Close();
    for (int32_t index : {-1, 8}) {
        ASSERT_TRUE(list->Open(index));
        EXPECT_EQ(list->GetOwnCamera(), nullptr) << index;
        list->Close();
    }
    ring->ReleaseBuild(false);
    qmgl::CSafeResource::Release(ring);
    system->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
