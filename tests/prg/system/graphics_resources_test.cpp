#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/display_resolution.h"
#include "graphics/particle_rain_simulation.h"
#include "graphics/renderer.h"
#include "graphics/tarq5_shadow_mapper.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture.h"
#include "qmgl/terrain/terrain_data.h"
#include "support/arena_scope.h"
#include "support/counting_model_device.h"
#include "support/device_creation_rig.h"
#include "support/g1t_writer.h"
#include "support/package_writer.h"
#include "support/file_image.h"
#include "support/recording_allocator.h"
#include "support/terrain_writer.h"
#include "system/particle_rain_render_resource.h"
#include "system/terrain_data_resource.h"
#include "system/texture_data_resource.h"

namespace {

using testsupport::GiveImage;

using System::TerrainDataResource;

std::vector<uint8_t> TerrainFile(uint32_t items)
{
    testsupport::ItemPackageSpec spec;
    spec.items.push_back(testsupport::WriteTerrainFile(testsupport::SampleTerrainSpec()));
    // Shader files are not read yet; any bytes stand in for them.
    for (uint32_t i = 1; i < items; ++i)
        spec.items.push_back(std::vector<uint8_t>(32, static_cast<uint8_t>(i)));
    return testsupport::BuildItemPackage(spec).bytes;
}

struct TerrainRig {
    testsupport::ArenaScope arenas;
    testsupport::CountingModelDevice device;
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator images;
};

TEST(TerrainDataResource, ItemsDecideWhatIsBuilt)
{
    struct Case {
        const char* name;
        uint32_t items;
        bool mapper;
    };
    const Case cases[] = {{"terrain only", 1, false}, {"with the terrain shader", 2, false},
                          {"with the shadow shader", 3, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrainRig rig;
        {
            TerrainDataResource resource("RES:/stage/a.trd", &rig.allocator);
            GiveImage(&resource, &rig.images, TerrainFile(c.items));
            resource.Build(rig.device.device);
            EXPECT_EQ(rig.images.LiveCount(), 0) << "the image goes after the parse step";
            ASSERT_NE(resource.GetTerrain(), nullptr);
            EXPECT_EQ(resource.GetShadowMapper() != nullptr, c.mapper);
            EXPECT_EQ(Graphics::Tarq5ShadowMapper::GetLiveCount(), c.mapper ? 1 : 0);
            EXPECT_EQ(resource.GetTerrainShader(), nullptr);
            EXPECT_NE(resource.GetDrawState(0), nullptr);
            EXPECT_NE(resource.GetDrawState(1), nullptr);
            EXPECT_NE(resource.GetDrawState(0), resource.GetDrawState(1));
        }
        EXPECT_EQ(Graphics::Tarq5ShadowMapper::GetLiveCount(), 0);
        EXPECT_EQ(rig.allocator.LiveCount(), 0);
        EXPECT_TRUE(rig.device.AtZero());
    }
}

TEST(TerrainDataResource, BadFilesBuildNoTerrainAndNothingThatNeedsIt)
{
    const testsupport::ItemPackageFile good = testsupport::BuildItemPackage(
        testsupport::ItemPackageSpec{{testsupport::WriteTerrainFile(testsupport::SampleTerrainSpec())}, true, {}});
    const uint32_t size = static_cast<uint32_t>(good.bytes.size());
    struct Case {
        const char* name;
        size_t position;
        uint32_t value;
    };
    const Case cases[] = {
        {"terrain header that fails its check", good.offsetTable, 40},
        {"count without an offset table", testsupport::kItemOffsetsWord, 0},
        {"item past the end", good.offsetTable, size},
        {"size past the end", good.sizeTable, size},
        {"offset table past the end", testsupport::kItemOffsetsWord, size - 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrainRig rig;
        testsupport::ItemPackageFile file = good;
        file.Patch32(c.position, c.value);
        {
            TerrainDataResource resource("RES:/stage/b.trd", &rig.allocator);
            GiveImage(&resource, &rig.images, file.bytes);
            resource.Build(rig.device.device);
            EXPECT_EQ(resource.GetTerrain(), nullptr);
            EXPECT_EQ(resource.GetDrawState(0), nullptr);
            EXPECT_EQ(resource.GetScreenTarget(), nullptr);
            EXPECT_EQ(rig.images.LiveCount(), 0);
        }
        EXPECT_EQ(rig.allocator.LiveCount(), 0);
        EXPECT_TRUE(rig.device.AtZero());
    }
}

TEST(TerrainDataResource, TruncatedFilesLeaveNothingAllocated)
{
    TerrainRig rig;
    const std::vector<uint8_t> bytes = TerrainFile(3);
    for (size_t cut = 0; cut < bytes.size(); cut += 8) {
        TerrainDataResource resource("RES:/stage/c.trd", &rig.allocator);
        GiveImage(&resource, &rig.images,
                  std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        resource.Build(rig.device.device);
    }
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
    EXPECT_EQ(rig.images.LiveCount(), 0);
    EXPECT_TRUE(rig.device.AtZero());
}

int32_t WidthOf(const qmgl::CTexture* texture)
{
    return texture != nullptr ? texture->Record().width : -1;
}

TEST(TerrainDataResource, TheScreenTargetFollowsResolutionChangesOnceSetUp)
{
    Graphics::DisplayResolution::Create();
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig rig;
    testsupport::RecordingAllocator allocator;
    {
        Graphics::Renderer renderer(nullptr, rig.window, &rig.allocator);
        ASSERT_TRUE(renderer.CanDraw());
        TerrainDataResource resource("RES:/stage/d.trd", &allocator);
        GiveImage(&resource, &allocator, TerrainFile(1));
        Graphics::DisplayResolution* registry = Graphics::DisplayResolution::GetInstance();
        registry->NotifyResolutionChanging();
        registry->NotifyResolutionChanged();
        EXPECT_EQ(resource.GetScreenTarget(), nullptr) << "nothing before set-up";
        ASSERT_TRUE(resource.TrySetup(&renderer));
        ASSERT_NE(resource.GetTerrain(), nullptr);
        ASSERT_TRUE(resource.GetTerrain()->WantsScreenBuffer());
        EXPECT_EQ(WidthOf(resource.GetScreenTarget()), 1280);
        registry->NotifyResolutionChanging();
        EXPECT_EQ(resource.GetScreenTarget(), nullptr) << "released before the change";
        ASSERT_TRUE(renderer.ReconfigureSwapChain(1920, 1080, 0, 0, nullptr));
        registry->NotifyResolutionChanged();
        EXPECT_EQ(WidthOf(resource.GetScreenTarget()), 1920);
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
}

TEST(TextureDataResource, BuildsTheSetAndFreesTheImage)
{
    testsupport::CountingModelDevice device;
    testsupport::RecordingAllocator images;
    testsupport::G1TTextureSpec texture;
    texture.pixels = testsupport::PatternBytes(4, 1);
    {
        System::TextureDataResource resource("RES:/texture/common/common.g1t", &images);
        GiveImage(&resource, &images, testsupport::G1TWriter().Texture(texture).Build());
        resource.Build(device.device);
        EXPECT_EQ(images.LiveCount(), 0);
        ASSERT_NE(resource.GetTextureSet(), nullptr);
        EXPECT_EQ(resource.GetTextureSet()->GetCount(), 1u);
        System::TextureDataResource broken("RES:/texture/common/broken.g1t", &images);
        GiveImage(&broken, &images, {'G', 'T', '1', 'G'});
        broken.Build(device.device);
        EXPECT_EQ(broken.GetTextureSet(), nullptr);
        EXPECT_EQ(images.LiveCount(), 0);
    }
    EXPECT_TRUE(device.AtZero());
}

TEST(ParticleRainRenderResource, PublishesItsSimulationWhileItLives)
{
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig rig;
    Graphics::Renderer renderer(nullptr, rig.window, &rig.allocator);
    {
        System::ParticleRainRenderResource never;
        EXPECT_EQ(never.GetAllocator(), nullptr);
    }
    EXPECT_EQ(renderer.GetParticleRain(), nullptr) << "one never set up leaves the renderer untouched";
    {
        System::ParticleRainRenderResource resource;
        ASSERT_TRUE(resource.TrySetup(&renderer));
        ASSERT_NE(resource.GetSimulation(), nullptr);
        EXPECT_EQ(renderer.GetParticleRain(), resource.GetSimulation());
        EXPECT_TRUE(resource.GetSimulation()->IsInitialized());
        EXPECT_EQ(resource.GetSimulation()->GetRenderer(), &renderer);
    }
    EXPECT_EQ(renderer.GetParticleRain(), nullptr);
    EXPECT_EQ(Graphics::ParticleRainSimulation::GetLiveCount(), 0);
}

TEST(ParticleRainRenderResource, AFailedAllocationLeavesTheSlotNull)
{
    testsupport::DeviceCreationRig rig;
    Graphics::Renderer renderer(nullptr, rig.window, &rig.allocator);
    // Without the arenas nothing can be allocated.
    System::ParticleRainRenderResource resource;
    ASSERT_TRUE(resource.TrySetup(&renderer));
    EXPECT_EQ(resource.GetSimulation(), nullptr);
    EXPECT_EQ(renderer.GetParticleRain(), nullptr);
}

}  // namespace
