#include "qmgl/device/pending_release_queue.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/render_target.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/buffer/vertex_format.h"

namespace {

// Records the order in which it is destroyed.
class Marker final : public qmgl::CResource {
public:
    Marker(std::vector<int>* log, int id) : m_log(log), m_id(id) {}
    void Destroy() override { m_log->push_back(m_id); }

private:
    std::vector<int>* m_log;
    int m_id;
};

TEST(PendingReleaseQueue, DrainsInOrderAndDropsUnknownKinds)
{
    devicetest::DeviceRig rig;
    std::vector<int> log;
    Marker first(&log, 1);
    Marker second(&log, 2);
    Marker unknown(&log, 3);
    rig.device->QueueRelease(17, &first);
    rig.device->QueueRelease(19, &unknown);
    rig.device->QueueRelease(12, &second);
    EXPECT_EQ(rig.device->GetPendingReleaseCount(), 3u);
    EXPECT_TRUE(log.empty());
    rig.device->DrainPendingReleases();
    EXPECT_EQ(log, (std::vector<int>{1, 2}));
    EXPECT_EQ(rig.device->GetPendingReleaseCount(), 0u);
}

TEST(PendingReleaseQueue, QueuedObjectsKeepTheirCountsUntilTheDrain)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* texture = rig.device->CreateTexture2D(8, 8, 1, 0, 0);
    ASSERT_NE(texture, nullptr);
    texture->SetReferenceCount(0);
    rig.device->QueueRelease(qmgl::kReleaseTexture, texture);
    EXPECT_EQ(rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), 256);
    rig.device->DrainPendingReleases();
    EXPECT_EQ(rig.device->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), 0);

    // A texture's own target comes back with one reference.
    qmgl::CTexture* target = rig.device->CreateRenderTarget(8, 8, 1, 0, 0, false);
    ASSERT_NE(target, nullptr);
    qmgl::CRenderTarget* surface = target->GetRenderTarget(0);
    surface->SetReferenceCount(0);
    rig.device->QueueRelease(qmgl::kReleaseRenderTarget, surface);
    rig.device->DrainPendingReleases();
    EXPECT_EQ(surface->GetReferenceCount(), 1);
    target->ReleaseReference();
}

TEST(PendingReleaseQueue, ReacquiredVertexFormatSurvivesTheDrain)
{
    devicetest::DeviceRig rig;
    const qmgl::S_VERTEX_ELEMENT element{0, 0, 2, 0, 0, 0};
    qmgl::CVertexFormat* format = rig.device->AcquireVertexFormat(&element, 1);
    ASSERT_NE(format, nullptr);
    format->SetReferenceCount(0);
    rig.device->QueueRelease(qmgl::kReleaseVertexFormat, format);
    // Someone holding the pointer takes it again before the drain.
    format->SetReferenceCount(1);
    rig.device->DrainPendingReleases();
    EXPECT_EQ(format->GetReferenceCount(), 1);
    qmgl::CSafeResource::Release(format);
}

TEST(PendingReleaseQueue, GrowsInStepsAndDestroysAtOnceWhenItCannot)
{
    devicetest::DeviceRig rig;
    std::vector<int> log;
    // Resources are never deleted, so the markers live in place in a deque.
    std::deque<Marker> markers;
    for (int index = 0; index < 1100; ++index)
        markers.emplace_back(&log, index);
    for (Marker& marker : markers)
        rig.device->QueueRelease(16, &marker);
    EXPECT_EQ(rig.device->GetPendingReleaseCount(), 1100u);
    rig.device->DrainPendingReleases();
    ASSERT_EQ(log.size(), 1100u);
    EXPECT_EQ(log.front(), 0);
    EXPECT_EQ(log.back(), 1099);

    qmgl::CPendingReleaseQueue queue;
    queue.SetAllocator(&rig.allocator);
    log.clear();
    rig.allocator.FailNext(1);
    queue.Push(16, &markers[5]);
    EXPECT_EQ(log, std::vector<int>{5});
    EXPECT_EQ(queue.GetCount(), 0u);
    queue.Push(16, &markers[6]);
    EXPECT_EQ(queue.GetCapacity(), qmgl::CPendingReleaseQueue::kInitialCapacity);
    queue.Drain();
    queue.Free();
    EXPECT_EQ(log, (std::vector<int>{5, 6}));
}

}  // namespace
