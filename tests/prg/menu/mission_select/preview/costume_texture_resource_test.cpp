// The preview's render target: ready only once its set-up step on the
// render side made both targets, 576 x 846 with one level; a second set-up
// replaces the targets; the setup queue destroys it when the last
// reference goes.
#include "menu/mission_select/preview/costume_texture_resource.h"

#include <gtest/gtest.h>

#include "graphics/renderer.h"
#include "host/gpu/resource/resource.h"
#include "qmgl/device/texture/texture.h"
#include "support/arena_scope.h"
#include "support/device/device_creation_rig.h"
#include "system/resource/resource_setup_queue.h"

namespace {

TEST(CostumeTextureResource, ItIsReadyOnlyOnceTheRenderSideMadeBothTargets)
{
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig device;
    Graphics::Renderer renderer{nullptr, device.window, &device.allocator};
    System::ResourceSetupQueue* queue = System::ResourceSetupQueue::Create(arenas.Context());
    ASSERT_NE(queue, nullptr);

    Menu::CostumeTextureResource* texture = Menu::CostumeTextureResource::Create();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->IsThreadSafe());
    System::ResourceSetupQueue::PushGraphicsSetup(texture);
    EXPECT_FALSE(texture->IsReady());
    EXPECT_EQ(texture->GetColourTarget(), nullptr);
    for (int32_t pass = 0; pass < 8; ++pass)
        queue->ProcessGraphics(nullptr);
    EXPECT_TRUE(texture->IsSetUp());
    EXPECT_FALSE(texture->IsReady()) << "no device, no targets";
    texture->Parse(&renderer);
    ASSERT_TRUE(texture->IsReady());
    for (qmgl::CTexture* target : {texture->GetColourTarget(), texture->GetDepthTarget()}) {
        ASSERT_NE(target, nullptr);
        EXPECT_EQ(target->Record().width, 576);
        EXPECT_EQ(target->Record().height, 846);
        EXPECT_EQ(target->Record().resource->GetMipLevels(), 1u);
        EXPECT_GT(target->GetRenderTargetCount(), 0);
    }
    qmgl::CTexture* first = texture->GetColourTarget();
    first->AddReference();
    texture->Setup(renderer.GetDevice());
    EXPECT_NE(texture->GetColourTarget(), first) << "a second set-up replaces the targets";
    EXPECT_EQ(first->ReleaseReference(), 0u) << "and releases the earlier ones";

    texture->ReleaseReference();
    queue->Flush();
}

}  // namespace
