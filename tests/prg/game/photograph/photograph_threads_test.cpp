// The photograph manager with its two threads: the render side draws,
// reads back and sets up textures while the update side reads the ring,
// deletes photos and takes and releases display handles.
#include <gtest/gtest.h>

#include <atomic>
#include <semaphore>
#include <thread>
#include <vector>

#include "game/photograph/photograph_manager.h"
#include "game/photograph/photograph_textures.h"
#include "prg/game/photograph/photo_rig.h"

namespace {

using Game::Photograph::PhotoInfo;
using Game::Photograph::TextureContext;

TEST(PhotographThreads, UpdateSideReadsDeletesAndAcquiresWhileTheRenderSideTakesAThousandPhotos)
{
    testsupport::PhotoRig rig;
    Game::Photograph::PhotographManager* manager = rig.manager;
    constexpr int32_t kPhotos = 1000;
    constexpr int32_t kPerFrame = 2;  // what 4 capture targets sustain with a frame of wait
    // One update step per drawn frame; the steps overlap the next frame's drawing.
    std::counting_semaphore<> frames{0};
    std::atomic<bool> done{false};
    std::atomic<int32_t> deleted{0};
    std::atomic<int32_t> badReads{0};

    std::thread update([&] {
        std::vector<TextureContext*> held;
        uint32_t step = 0;
        for (;;) {
            frames.acquire();
            if (done.load(std::memory_order_acquire))
                break;
            ++step;
            const uint64_t count = manager->GetPhotoCount();
            PhotoInfo info;
            for (uint64_t i = 0; i < count; ++i)
                if (manager->GetPhotoInfo(i, &info) && (info.score < 0 || info.score >= kPhotos))
                    badReads.fetch_add(1, std::memory_order_relaxed);
            // The render side never empties the ring, so index 0 still exists.
            if (step % 7 == 0 && count > 0) {
                manager->DeletePhoto(0);
                deleted.fetch_add(1, std::memory_order_relaxed);
            }
            if (step % 3 == 0) {
                if (const Game::Photograph::ImageBuffer* image = manager->GetPhotoImage(0))
                    if (TextureContext* handle = manager->AcquirePhotoTexture(image, static_cast<int32_t>(step % 2)))
                        held.push_back(handle);
            }
            if (held.size() > 8) {
                for (TextureContext* handle : held) {
                    (void)handle->IsReady();
                    handle->Release();
                }
                held.clear();
            }
        }
        for (TextureContext* handle : held)
            handle->Release();
    });

    for (int32_t shot = 0; shot < kPhotos; shot += kPerFrame) {
        for (int32_t k = 0; k < kPerFrame; ++k)
            ASSERT_TRUE(rig.Queue(shot + k));
        rig.DrawFrame();
        rig.queue->ProcessGraphics(&rig.renderer);
        frames.release();
    }
    rig.DrawFrame();
    done.store(true, std::memory_order_release);
    frames.release();
    update.join();
    rig.Pump();

    const Game::Photograph::PhotoDropCounts drops = manager->GetDropCounts();
    EXPECT_EQ(drops.noCaptureTarget + drops.noRequest + drops.failedPush + drops.failedLock, 0);
    EXPECT_EQ(badReads.load(), 0);
    const int32_t inRing = static_cast<int32_t>(manager->GetPhotoCount());
    // Every photo reached the ring: it is there, was recycled or was deleted.
    EXPECT_EQ(inRing + drops.recycled + deleted.load(), kPhotos);
    EXPECT_EQ(manager->GetFreeCaptureTargetCount(), 4);
    EXPECT_EQ(manager->GetFreeRequestCount(), 4);
    EXPECT_EQ(manager->GetFreeHandleCount(), 68);
    EXPECT_EQ(manager->GetFreePixelBufferCount(), 16 - inRing);
    EXPECT_EQ(manager->GetTextureResource()->CountFreeDisplays(0), 4);
    EXPECT_EQ(manager->GetTextureResource()->CountFreeDisplays(1), 64);
}

}  // namespace
