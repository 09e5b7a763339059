#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/environment/particle_rain_context.h"
#include "graphics/display_resolution.h"
#include "graphics/renderer.h"
#include "graphics/shadow/tarq5_shadow_mapper.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/terrain/blend_map_terrain_shader.h"
#include "qmgl/terrain/blend_map_terrain_shadow_shader.h"
#include "qmgl/terrain/terrain_data.h"
#include "support/app/game_system_services_scope.h"
#include "support/arena_scope.h"
#include "support/device/counting_model_device.h"
#include "support/device/device_creation_rig.h"
#include "support/device/g1t_writer.h"
#include "support/package_writer.h"
#include "support/file/file_image.h"
#include "support/recording_allocator.h"
#include "support/shader/shader_file_writer.h"
#include "support/collision/terrain_writer.h"
#include "system/resource/particle_rain_render_resource.h"
#include "system/resource/terrain_data_resource.h"
#include "system/resource/texture_data_resource.h"

namespace {

using testsupport::GiveImage;

using System::TerrainDataResource;

// What an item of a terrain file holds.
enum class TerrainItem { ShaderFile, ShaderLibrary, Junk };

std::vector<uint8_t> TerrainShaderItem(TerrainItem kind)
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.contentVersion = 0x30303032;
    // The sample terrain's ranges use the base key and 0x20.
    const std::vector<uint32_t> keys = {0x10000000, 0x20};
    spec.optionCounts[qmgl::kOptionVariation] = static_cast<uint32_t>(keys.size());
    spec.optionTables[qmgl::kOptionVariation] = testsupport::OptionTableBytes(keys);
    spec.passes.assign(keys.size(), {0, 0});
    switch (kind) {
    case TerrainItem::ShaderFile: return testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::G2S0003);
    case TerrainItem::ShaderLibrary:
        return testsupport::WriteShaderFile(spec, testsupport::ShaderFileLayout::Qshl0117);
    case TerrainItem::Junk: break;
    }
    return std::vector<uint8_t>(32, 0x5A);
}

std::vector<uint8_t> TerrainFile(uint32_t items, TerrainItem kind = TerrainItem::ShaderFile)
{
    testsupport::ItemPackageSpec spec;
    spec.items.push_back(testsupport::WriteTerrainFile(testsupport::SampleTerrainSpec()));
    for (uint32_t i = 1; i < items; ++i)
        spec.items.push_back(TerrainShaderItem(kind));
    return testsupport::BuildItemPackage(spec).bytes;
}

// The terrain's mapper is the game's, made by the maker the services install.
struct TerrainRig {
    testsupport::GameSystemServicesScope services;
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
        TerrainItem kind;
        bool mapper, shader, shadowShader;
    };
    const Case cases[] = {
        {"terrain only", 1, TerrainItem::ShaderFile, false, false, false},
        {"with the terrain shader", 2, TerrainItem::ShaderFile, false, true, false},
        {"with the shadow shader", 3, TerrainItem::ShaderFile, true, true, true},
        {"shader libraries, read as shader files", 3, TerrainItem::ShaderLibrary, true, true, true},
        {"shader items that are no shader files", 3, TerrainItem::Junk, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerrainRig rig;
        {
            TerrainDataResource resource("RES:/stage/a.trd", &rig.allocator);
            GiveImage(&resource, &rig.images, TerrainFile(c.items, c.kind));
            resource.Build(rig.device.device);
            EXPECT_EQ(rig.images.LiveCount(), 0) << "the image goes after the parse step";
            ASSERT_NE(resource.GetTerrain(), nullptr);
            EXPECT_EQ(resource.GetShadowMapper() != nullptr, c.mapper);
            EXPECT_EQ(Graphics::Tarq5ShadowMapper::GetLiveCount(), c.mapper ? 1 : 0);
            EXPECT_EQ(resource.GetTerrainShader() != nullptr, c.shader);
            EXPECT_EQ(resource.GetShadowShader() != nullptr, c.shadowShader);
            if (c.shadowShader) {
                // The shadow shader holds the terrain's mapper and shares its settings set.
                EXPECT_EQ(resource.GetShadowShader()->GetShadowMapper(), resource.GetShadowMapper());
                EXPECT_EQ(resource.GetShadowShader()->GetSharedSet(0), resource.GetShadowMapper()->GetSettings());
                EXPECT_NE(resource.GetShadowMapper()->GetSettings(), nullptr);
            }
            // The terrain draws with what was built.
            EXPECT_EQ(resource.GetTerrain()->Shader(), resource.GetTerrainShader());
            EXPECT_EQ(resource.GetTerrain()->ShadowShader(), resource.GetShadowShader());
            EXPECT_NE(resource.GetDrawState(0), nullptr);
            EXPECT_NE(resource.GetDrawState(1), nullptr);
            EXPECT_NE(resource.GetDrawState(0), resource.GetDrawState(1));
        }
        EXPECT_EQ(Graphics::Tarq5ShadowMapper::GetLiveCount(), 0);
        EXPECT_EQ(rig.allocator.LiveCount(), 0);
        EXPECT_EQ(rig.device.LiveBuffers(), 0) << "no device object outlives the resource";
        if (!c.shader) {
            EXPECT_TRUE(rig.device.AtZero());
            continue;
        }
        // Making shaders fills the device's own caches once; a second
        // resource adds nothing to them.
        const int32_t cached = rig.device.deviceAllocator.LiveCount();
        {
            TerrainDataResource again("RES:/stage/a.trd", &rig.allocator);
            GiveImage(&again, &rig.images, TerrainFile(c.items, c.kind));
            again.Build(rig.device.device);
            EXPECT_NE(again.GetTerrainShader(), nullptr);
        }
        EXPECT_EQ(rig.device.deviceAllocator.LiveCount(), cached);
        EXPECT_EQ(rig.allocator.LiveCount(), 0);
    }
}

TEST(TerrainDataResource, WithoutAMapperMakerTheShadowShaderIsBuiltAlone)
{
    testsupport::ArenaScope arenas;
    testsupport::CountingModelDevice device;
    testsupport::RecordingAllocator allocator;
    testsupport::RecordingAllocator images;
    {
        TerrainDataResource resource("RES:/stage/a.trd", &allocator);
        GiveImage(&resource, &images, TerrainFile(3));
        resource.Build(device.device);
        ASSERT_NE(resource.GetTerrain(), nullptr);
        EXPECT_EQ(resource.GetShadowMapper(), nullptr);
        ASSERT_NE(resource.GetShadowShader(), nullptr);
        EXPECT_EQ(resource.GetShadowShader()->GetShadowMapper(), nullptr);
        EXPECT_EQ(resource.GetShadowShader()->GetSharedSet(0), nullptr);
        EXPECT_EQ(resource.GetTerrain()->ShadowShader(), resource.GetShadowShader());
    }
    EXPECT_EQ(allocator.LiveCount(), 0);
    EXPECT_EQ(images.LiveCount(), 0);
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
    // A whole file first fills the device's caches that shaders use.
    {
        TerrainDataResource resource("RES:/stage/c.trd", &rig.allocator);
        GiveImage(&resource, &rig.images, bytes);
        resource.Build(rig.device.device);
        ASSERT_NE(resource.GetShadowShader(), nullptr);
    }
    const int32_t cached = rig.device.deviceAllocator.LiveCount();
    for (size_t cut = 0; cut < bytes.size(); cut += 8) {
        TerrainDataResource resource("RES:/stage/c.trd", &rig.allocator);
        GiveImage(&resource, &rig.images,
                  std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut)));
        resource.Build(rig.device.device);
    }
    EXPECT_EQ(rig.allocator.LiveCount(), 0);
    EXPECT_EQ(rig.images.LiveCount(), 0);
    EXPECT_EQ(rig.device.LiveBuffers(), 0);
    EXPECT_EQ(rig.device.deviceAllocator.LiveCount(), cached);
}

int32_t GraphicsResourcesWidthOf(const qmgl::CTexture* texture)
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
        EXPECT_EQ(GraphicsResourcesWidthOf(resource.GetScreenTarget()), 1280);
        registry->NotifyResolutionChanging();
        EXPECT_EQ(resource.GetScreenTarget(), nullptr) << "released before the change";
        ASSERT_TRUE(renderer.ReconfigureSwapChain(1920, 1080, 0, 0, nullptr));
        registry->NotifyResolutionChanged();
        EXPECT_EQ(GraphicsResourcesWidthOf(resource.GetScreenTarget()), 1920);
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

const Game::Environment::ParticleRainContext* RainOf(const System::ParticleRainRenderResource& resource)
{
    return static_cast<const Game::Environment::ParticleRainContext*>(resource.GetSimulation());
}

TEST(ParticleRainRenderResource, PublishesItsSimulationWhileItLives)
{
    testsupport::GameSystemServicesScope services;
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig rig;
    Graphics::Renderer renderer(nullptr, rig.window, &rig.allocator);
    {
        System::ParticleRainRenderResource never;
        EXPECT_EQ(never.GetAllocator(), nullptr);
    }
    EXPECT_EQ(renderer.GetRainRenderer(), nullptr) << "one never set up leaves the renderer untouched";
    {
        System::ParticleRainRenderResource resource;
        ASSERT_TRUE(resource.TrySetup(&renderer));
        ASSERT_NE(resource.GetSimulation(), nullptr);
        EXPECT_EQ(renderer.GetRainRenderer(), RainOf(resource));
        EXPECT_TRUE(RainOf(resource)->IsInitialized());
        EXPECT_EQ(RainOf(resource)->GetRenderer(), &renderer);
    }
    EXPECT_EQ(renderer.GetRainRenderer(), nullptr);
}

TEST(ParticleRainRenderResource, WithoutTheRainHooksNothingIsMade)
{
    testsupport::ArenaScope arenas;
    testsupport::DeviceCreationRig rig;
    Graphics::Renderer renderer(nullptr, rig.window, &rig.allocator);
    System::ParticleRainRenderResource resource;
    ASSERT_TRUE(resource.TrySetup(&renderer)) << "the set-up still ends";
    EXPECT_EQ(resource.GetSimulation(), nullptr);
    EXPECT_EQ(renderer.GetRainRenderer(), nullptr);
}

TEST(ParticleRainRenderResource, AFailedAllocationLeavesTheSlotNull)
{
    testsupport::GameSystemServicesScope services;
    testsupport::DeviceCreationRig rig;
    Graphics::Renderer renderer(nullptr, rig.window, &rig.allocator);
    // Without the arenas nothing can be allocated.
    System::ParticleRainRenderResource resource;
    ASSERT_TRUE(resource.TrySetup(&renderer));
    EXPECT_EQ(resource.GetSimulation(), nullptr);
    EXPECT_EQ(renderer.GetRainRenderer(), nullptr);
}

}  // namespace
