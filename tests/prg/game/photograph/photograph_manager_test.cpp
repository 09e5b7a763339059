// The photograph manager on the software device: pools, textures, the ring,
// read-back, display handles and the drops.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/photograph/photo_info.h"
#include "game/photograph/photograph_manager.h"
#include "game/photograph/photograph_textures.h"
#include "host/gpu/device.h"
#include "qmgl/device/texture/texture.h"
#include "system/memory/arenas.h"
#include "prg/game/photograph/photo_rig.h"

namespace {

using Game::Photograph::PhotographManager;
using Game::Photograph::PhotoInfo;
using Game::Photograph::TextureContext;
using testsupport::PhotoRig;

void ExpectPoolsFull(PhotographManager* manager, int32_t photos)
{
    EXPECT_EQ(manager->GetFreeCaptureTargetCount(), 4);
    EXPECT_EQ(manager->GetFreeRequestCount(), 4);
    EXPECT_EQ(manager->GetRequestCount(), 0u);
    EXPECT_EQ(manager->GetFreePixelBufferCount(), 16 - photos);
    EXPECT_EQ(manager->GetFreeThumbnailCount(), 16 - photos);
    EXPECT_EQ(manager->GetFreeContainerCount(), 16 - photos);
}

TEST(PhotoInfoRecord, BytesAreTheAlbumLayoutWithReservedBytesZero)
{
    PhotoInfo info;
    info.albumNumber = 0x01020304;
    info.captureTime = 0x1112131415161718ull;
    info.score = 0x21;
    info.damage = 0x22;
    info.targetCount = 0x23;
    info.photoKind = 0x24;
    info.film = 0x25;
    info.lens = 0x26;
    info.characterKind = 0x27;
    info.photoEventId = 0x28;
    info.subjectType = 0x29;
    info.mission = 0x2A;
    info.placeId = 2400000;
    info.locked = 1;
    info.rollAngle = 1.0f;
    info.seriesKind = 0x2B;
    info.seriesNumber = 0x2C;
    uint8_t expected[80] = {0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0x18, 0x17, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11};
    const int32_t words[11] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 2400000};
    for (int i = 0; i < 11; ++i)
        for (int b = 0; b < 4; ++b)
            expected[16 + 4 * i + b] = static_cast<uint8_t>(static_cast<uint32_t>(words[i]) >> (8 * b));
    expected[60] = 1;
    const uint8_t one[4] = {0x00, 0x00, 0x80, 0x3F};  // 1.0f
    std::memcpy(expected + 64, one, 4);
    expected[68] = 0x2B;
    expected[72] = 0x2C;
    uint8_t bytes[80];
    std::memcpy(bytes, &info, sizeof(bytes));
    EXPECT_EQ(std::memcmp(bytes, expected, 80), 0);

    // A copy between records leaves the last reserved word behind.
    PhotoInfo source = info;
    std::memset(source.reserved2, 0xAB, 4);
    PhotoInfo target;
    Game::Photograph::CopyPhotoInfo(source, &target);
    std::memcpy(bytes, &target, sizeof(bytes));
    EXPECT_EQ(std::memcmp(bytes, expected, 80), 0);
}

TEST(PhotographFixAllocator, StridesRoundUpAndTheFreeListRunsOut)
{
    testsupport::ArenaScope arenas;
    Game::Photograph::FixAllocator pool(System::get_photo_allocator());
    ASSERT_TRUE(pool.Initialize(3, 17, 64));
    EXPECT_EQ(pool.GetStride(), 32);
    EXPECT_TRUE(pool.IsReady());
    void* a = pool.Allocate();
    void* b = pool.Allocate();
    void* c = pool.Allocate();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
    EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a), 32);
    EXPECT_EQ(pool.Allocate(), nullptr);
    EXPECT_EQ(pool.GetFreeCount(), 0);
    pool.Free(b);
    int foreign = 0;
    pool.Free(&foreign);  // not the pool's: ignored
    EXPECT_EQ(pool.GetFreeCount(), 1);
    EXPECT_EQ(pool.Allocate(), b);
    pool.Release();
    EXPECT_FALSE(pool.IsReady());
}

TEST(PhotographManager, PoolsAndTexturesAreMadeInTheirArenas)
{
    PhotoRig rig;
    ASSERT_NE(rig.manager, nullptr);
    struct Case {
        const char* name;
        const Game::Photograph::FixAllocator& pool;
        int32_t count;
        uint64_t size;
    } cases[] = {
        {"requests", rig.manager->GetRequestPool(), 4, sizeof(Game::Photograph::EncodeRequest)},
        {"containers", rig.manager->GetContainerPool(), 16, sizeof(Game::Photograph::PhotoDataContainer)},
        {"handles", rig.manager->GetHandlePool(), 68, sizeof(TextureContext)},
        {"pixels", rig.manager->GetPixelPool(), 16, 921600},
        {"thumbnails", rig.manager->GetThumbnailPool(), 16, 14400},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.pool.GetCapacity(), c.count) << c.name;
        EXPECT_EQ(c.pool.GetFreeCount(), c.count) << c.name;
        EXPECT_EQ(static_cast<uint64_t>(c.pool.GetStride()), (c.size + 15) / 16 * 16) << c.name;
        EXPECT_TRUE(c.pool.IsReady()) << c.name;
    }
    // The five pools' blocks are the photograph arena's allocations.
    EXPECT_EQ(System::get_photo_allocator()->GetAllocationCount(), 5);
    EXPECT_EQ(System::get_photo_allocator()->GetUsedSizeOfCategory(48), System::get_photo_allocator()->GetUsedSize());
    EXPECT_GE(System::get_photo_allocator()->GetUsedSize(), 16 * 921600);

    Game::Photograph::PhotographTextureResource* textures = rig.manager->GetTextureResource();
    ASSERT_NE(textures, nullptr);
    EXPECT_GT(System::get_file_handle_allocator()->GetAllocationSize(textures), 0);
    ASSERT_TRUE(textures->IsSetUp());
    std::vector<qmgl::CTexture*> all{textures->GetPhotoTarget()};
    for (int32_t i = 0; i < 4; ++i) {
        all.push_back(textures->GetCaptureTarget(i));
        all.push_back(textures->GetDetailTexture(i));
    }
    for (int32_t i = 0; i < 64; ++i)
        all.push_back(textures->GetGridTexture(i));
    ASSERT_EQ(all.size(), 73u);
    for (size_t i = 0; i < all.size(); ++i) {
        ASSERT_NE(all[i], nullptr) << i;
        EXPECT_EQ(all[i]->Record().width, 576) << i;
        EXPECT_EQ(all[i]->Record().height, 400) << i;
        EXPECT_EQ(all[i]->Record().EngineFormat(), 9) << i;
    }
    EXPECT_NE(textures->GetPhotoTarget()->GetRenderTarget(0), nullptr);
    EXPECT_NE(textures->GetCaptureTarget(3)->GetRenderTarget(0), nullptr);
    EXPECT_EQ(textures->CountFreeDisplays(Game::Photograph::kDetailTexture), 4);
    EXPECT_EQ(textures->CountFreeDisplays(Game::Photograph::kGridTexture), 64);
    EXPECT_EQ(rig.manager->GetFreeCaptureTargetCount(), 4);
    const uint16_t detailWord = textures->GetDetailTexture(0)->Record().sampler0;
    EXPECT_EQ(textures->GetGridTexture(63)->Record().sampler0, Game::Photograph::GridSamplerWord(detailWord));
}

TEST(PhotographManager, GridSamplerWordReplacesTwoFieldsAndKeepsTheRest)
{
    struct Case {
        uint16_t in;
        uint16_t out;
    } cases[] = {{0x0000, 0x1405}, {0xFFFF, 0x17F5}, {0x03F0, 0x17F5}, {0xFC0F, 0x1405}, {0x1415, 0x1415}};
    for (const Case& c : cases)
        EXPECT_EQ(Game::Photograph::GridSamplerWord(c.in), c.out) << std::hex << c.in;
}

TEST(PhotographManager, WithoutASetUpQueueThereAreNoTexturesAndShotsDrop)
{
    PhotoRig rig(false);
    EXPECT_EQ(rig.manager->GetTextureResource(), nullptr);
    ASSERT_TRUE(rig.Queue(1));
    rig.DrawFrame();
    rig.DrawFrame();
    EXPECT_EQ(rig.manager->GetPhotoCount(), 0u);
    EXPECT_EQ(rig.manager->GetDropCounts().noCaptureTarget, 1);
    EXPECT_EQ(rig.manager->AcquirePhotoTexture(nullptr, 0), nullptr);
    EXPECT_EQ(rig.manager->GetFreeHandleCount(), 68);
}

TEST(PhotographManager, APhotoArrivesAfterTheNextDrawnFrame)
{
    PhotoRig rig;
    ASSERT_TRUE(rig.Queue(7));
    rig.DrawFrame();  // frame n: drawn and copied
    EXPECT_EQ(rig.manager->GetPhotoCount(), 0u);
    EXPECT_EQ(rig.manager->GetRequestCount(), 1u);
    EXPECT_EQ(rig.manager->GetFreeCaptureTargetCount(), 3);
    rig.DrawFrame();  // frame n + 1: read back after it
    EXPECT_EQ(rig.Scores(), std::vector<int32_t>{7});
    ExpectPoolsFull(rig.manager, 1);
}

TEST(PhotographManager, ReadBackHoldsTheClearedImage)
{
    PhotoRig rig;
    for (qmgl::CTexture* target : {rig.renderer.GetScreenTarget(), rig.renderer.GetLdrSceneTarget()}) {
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(rig.renderer.PushTarget(target, false, 1, 0xFF000000u));
        rig.renderer.PopTarget();
    }
    ASSERT_TRUE(rig.Queue(1));
    rig.DrawFrame();
    rig.DrawFrame();
    const Game::Photograph::ImageBuffer* image = rig.manager->GetPhotoImage(0);
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(image->IsValid());
    ASSERT_EQ(image->GetSize(), 921600);
    std::vector<uint8_t> expected(921600, 0);
    for (size_t i = 3; i < expected.size(); i += 4)
        expected[i] = 255;
    EXPECT_EQ(std::memcmp(image->GetData(), expected.data(), expected.size()), 0);
    const Game::Photograph::ImageBuffer* thumbnail = rig.manager->GetPhotoThumbnail(0);
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_TRUE(thumbnail->IsValid());
    EXPECT_EQ(thumbnail->GetSize(), 0);
}

TEST(PhotographManager, RingCases)
{
    {
        SCOPED_TRACE("a 17th photo drops the oldest");
        PhotoRig rig;
        std::vector<int32_t> expected;
        for (int32_t i = 0; i < 17; ++i) {
            ASSERT_TRUE(rig.Queue(i));
            rig.DrawFrame();
            if (i >= 1)
                expected.push_back(i);
        }
        rig.DrawFrame();
        EXPECT_EQ(rig.manager->GetPhotoCount(), 16u);
        EXPECT_EQ(rig.Scores(), expected);
        EXPECT_EQ(rig.manager->GetDropCounts().recycled, 1);
        ExpectPoolsFull(rig.manager, 16);
    }
    {
        SCOPED_TRACE("deleting index 0 moves the rest up");
        PhotoRig rig;
        for (int32_t i = 0; i < 3; ++i) {
            ASSERT_TRUE(rig.Queue(i));
            rig.DrawFrame();
        }
        rig.DrawFrame();
        rig.manager->DeletePhoto(0);
        EXPECT_EQ(rig.Scores(), (std::vector<int32_t>{1, 2}));
        Game::Photograph::DeletePhoto(1);
        EXPECT_EQ(rig.Scores(), (std::vector<int32_t>{1}));
        ExpectPoolsFull(rig.manager, 1);
    }
    {
        SCOPED_TRACE("two photos of one frame keep their order");
        PhotoRig rig;
        ASSERT_TRUE(rig.Queue(5));
        ASSERT_TRUE(rig.Queue(6));
        rig.DrawFrame();
        EXPECT_EQ(rig.manager->GetFreeCaptureTargetCount(), 2);
        rig.DrawFrame();
        EXPECT_EQ(rig.Scores(), (std::vector<int32_t>{5, 6}));
        ExpectPoolsFull(rig.manager, 2);
    }
}

TEST(PhotographManager, FiveShotsInOneFrameDropTheOneWithoutACaptureTarget)
{
    PhotoRig rig;
    for (int32_t i = 0; i < 5; ++i)
        ASSERT_TRUE(rig.Queue(i));
    rig.DrawFrame();
    rig.DrawFrame();
    EXPECT_EQ(rig.Scores(), (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(rig.manager->GetDropCounts().noCaptureTarget, 1);
    ExpectPoolsFull(rig.manager, 4);
}

TEST(PhotographManager, IndexPastTheRingAnswersNullAndDeletesNothing)
{
    PhotoRig rig;
    for (int32_t i = 0; i < 16; ++i) {
        ASSERT_TRUE(rig.Queue(i));
        rig.DrawFrame();
    }
    rig.DrawFrame();
    ASSERT_EQ(rig.manager->GetPhotoCount(), 16u);
    // Reads past the ring answer null instead of reading beyond it.
    EXPECT_EQ(rig.manager->GetPhotoInfo(16), nullptr);
    EXPECT_EQ(rig.manager->GetPhotoRecord(16), nullptr);
    EXPECT_EQ(rig.manager->GetPhotoImage(16), nullptr);
    PhotoInfo out;
    EXPECT_FALSE(rig.manager->GetPhotoInfo(16, &out));
    ASSERT_NE(rig.manager->GetPhotoInfo(15), nullptr);
    EXPECT_EQ(rig.manager->GetPhotoInfo(15)->score, 15);
    rig.manager->DeletePhoto(16);
    EXPECT_EQ(rig.manager->GetPhotoCount(), 16u);
    ExpectPoolsFull(rig.manager, 16);
}

TEST(PhotographManager, AFailedReadBackDropsThePhotoWithEveryBufferBack)
{
    PhotoRig rig;
    ASSERT_TRUE(rig.Queue(1));
    rig.DrawFrame();
    rig.DrawFrame(false);
    rig.renderer.GetDevice()->GetHostDevice()->Failures().Inject(host::gpu::Call::Map);
    rig.manager->Update(&rig.renderer);
    EXPECT_EQ(rig.manager->GetPhotoCount(), 0u);
    EXPECT_EQ(rig.manager->GetDropCounts().failedLock, 1);
    ExpectPoolsFull(rig.manager, 0);
}

TEST(PhotographManager, PhotosAllocateNothingOnceTheQueuesHaveGrown)
{
    PhotoRig rig;
    for (int32_t i = 0; i < 20; ++i) {
        ASSERT_TRUE(rig.Queue(i));
        rig.DrawFrame();
    }
    const int32_t photoArena = System::get_photo_allocator()->GetAllocationCount();
    const int32_t handleArena = System::get_file_handle_allocator()->GetAllocationCount();
    const int32_t device = rig.device.allocator.LiveCount();
    for (int32_t i = 0; i < 40; ++i) {
        ASSERT_TRUE(rig.Queue(100 + i));
        if (i % 3 == 0) {
            ASSERT_TRUE(rig.Queue(200 + i));
        }
        rig.DrawFrame();
        if (i % 5 == 0)
            rig.manager->DeletePhoto(0);
    }
    EXPECT_EQ(System::get_photo_allocator()->GetAllocationCount(), photoArena);
    EXPECT_EQ(System::get_file_handle_allocator()->GetAllocationCount(), handleArena);
    EXPECT_EQ(rig.device.allocator.LiveCount(), device);
}

TEST(PhotographManager, DisplayHandlesRunOutBecomeReadyAndGiveTheirTexturesBack)
{
    PhotoRig rig;
    ASSERT_TRUE(rig.Queue(1));
    rig.DrawFrame();
    rig.DrawFrame();
    const Game::Photograph::ImageBuffer* image = rig.manager->GetPhotoImage(0);
    ASSERT_NE(image, nullptr);
    std::vector<TextureContext*> handles;
    for (int32_t i = 0; i < 68; ++i) {
        TextureContext* handle = rig.manager->AcquirePhotoTexture(image, i < 4 ? 0 : 1);
        ASSERT_NE(handle, nullptr) << i;
        EXPECT_FALSE(handle->IsReady());
        EXPECT_EQ(handle->GetTexture(), nullptr);
        handles.push_back(handle);
    }
    EXPECT_EQ(rig.manager->AcquirePhotoTexture(image, 0), nullptr);
    rig.Pump();
    Game::Photograph::PhotographTextureResource* textures = rig.manager->GetTextureResource();
    for (TextureContext* handle : handles)
        EXPECT_TRUE(handle->IsReady());
    EXPECT_EQ(textures->CountFreeDisplays(0), 0);
    EXPECT_EQ(textures->CountFreeDisplays(1), 0);
    // The texture holds the image.
    qmgl::CTexture* shown = handles[0]->GetTexture();
    uint8_t* mapped = nullptr;
    const uint32_t pitch = shown->LockSurface(&mapped, 0, 0);
    ASSERT_NE(mapped, nullptr);
    EXPECT_EQ(std::memcmp(mapped + 399ull * pitch, image->GetData() + 399ull * 2304, 2304), 0);
    shown->UnlockSurface(0);

    handles[0]->Release();
    handles[5]->Release();
    EXPECT_EQ(rig.manager->GetFreeHandleCount(), 2);
    rig.Pump();
    EXPECT_EQ(textures->CountFreeDisplays(0), 1);
    EXPECT_EQ(textures->CountFreeDisplays(1), 1);
    TextureContext* again = rig.manager->AcquirePhotoTexture(image, 1);
    ASSERT_NE(again, nullptr);
    rig.Pump();
    EXPECT_TRUE(again->IsReady());
    EXPECT_EQ(textures->CountFreeDisplays(1), 0);
    again->Release();
    for (size_t i = 1; i < handles.size(); ++i)
        if (i != 5)
            handles[i]->Release();
    rig.Pump();
    EXPECT_EQ(textures->CountFreeDisplays(0), 4);
    EXPECT_EQ(textures->CountFreeDisplays(1), 64);
    EXPECT_EQ(rig.manager->GetFreeHandleCount(), 68);
}

TEST(PhotographManager, AHandleOfADeletedPhotoNeverBecomesReady)
{
    PhotoRig rig;
    ASSERT_TRUE(rig.Queue(1));
    rig.DrawFrame();
    rig.DrawFrame();
    TextureContext* handle = rig.manager->AcquirePhotoTexture(rig.manager->GetPhotoImage(0), 0);
    ASSERT_NE(handle, nullptr);
    rig.manager->DeletePhoto(0);
    rig.Pump();
    EXPECT_FALSE(handle->IsReady());
    EXPECT_EQ(rig.manager->GetTextureResource()->CountFreeDisplays(0), 4);
    handle->Release();
    rig.Pump();
}

}  // namespace
