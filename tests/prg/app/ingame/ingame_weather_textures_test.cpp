// The weather's rain textures over the whole path: load set 476 made by the
// load-set factory table from its row, its texture file read by the
// resource loaders from a temporary "RES:" tree and set up by the render
// passes with the game renderer (and so its device); the in-game frame's
// submission hands the set's textures to the weather's packet, and the
// particle rain that the weather's render resource published in the
// renderer draws its ripples, splashes and drops with entries 3, 2 and 1.
// Teardown runs in the application's order: the weather, the load sets,
// the loaders and the setup queue's flush, and only then the renderer with
// its device; every texture has gone back to the device by then.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "app/ingame/ingame_submit_parts.h"
#include "game/environment/particle_rain_context.h"
#include "game/environment/weather_state.h"
#include "graphics/frame/render_frame.h"
#include "graphics/renderer.h"
#include "item/equipment/projector_textures.h"
#include "prg/system/loader_fixture.h"
#include "qmgl/device/texture/texture.h"
#include "support/app/game_system_services_scope.h"
#include "support/device/device_creation_rig.h"
#include "support/device/g1t_writer.h"
#include "support/file/content_table_scope.h"
#include "support/graphics/logging_rain_shader.h"
#include "support/graphics/rain_frame.h"
#include "support/loadset/game_services_scope.h"
#include "system/file/file_search_buffer.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_factory_table.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "system/singleton_ptr.h"

namespace {

namespace Env = Game::Environment;

constexpr int32_t kWeatherLoadSet = 476;
constexpr int32_t kTextureFile = 601;  // the content row of the common texture file
constexpr int32_t kNoFile = 0xFFFF;
constexpr uint32_t kRainTextures = 4;  // entries 1-3 are the drop, splash and ripple textures

class IngameWeatherTexturesTest : public qmtest::LoaderFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        m_device.emplace();
        std::vector<testsupport::ContentRow> rows(kTextureFile + 1, testsupport::ContentRow{nullptr});
        rows[kTextureFile].path = "RES:/texture/common/common.g1t";
        m_table.emplace(rows);
        testsupport::G1TWriter textures;
        for (uint32_t i = 0; i < kRainTextures; ++i) {
            testsupport::G1TTextureSpec spec;
            spec.log2Width = 2;
            spec.log2Height = 2;
            spec.pixels = testsupport::PatternBytes(4 * 4 * 4, static_cast<uint8_t>(i + 1));
            textures.Texture(spec);
        }
        temp.Write("texture/common/common.g1t", textures.Build());
        // The sets are made from the rows: 476 names its texture file only.
        for (System::LoadSetRow& row : m_rows) {
            for (int32_t& file : row.files)
                file = kNoFile;
        }
        m_rows[kWeatherLoadSet].files[2] = kTextureFile;
        System::SetLoadSetRows(m_rows.data());
        DropManagers();
        System::InitializeLoadSetIdHelper();
        m_manager = System::LoadSetManager::GetInstance();
        m_manager->SetFactoryTable(System::GetLoadSetFactoryTable());
        m_renderer = std::make_unique<Graphics::Renderer>(nullptr, m_device->window, &m_device->allocator);
        ASSERT_NE(m_renderer->GetDevice(), nullptr);
        Env::CreateWeatherState();
        ASSERT_NE(Env::GetWeatherState(), nullptr);
    }

    void TearDown() override
    {
        Env::DestroyWeatherState();
        if (m_manager == nullptr || queue == nullptr || first == nullptr) {
            LoaderFixture::TearDown();
            return;
        }
        m_manager->ReleaseAll();
        for (int i = 0; i < 64 && (m_manager->GetFinalizingCount() > 0 ||
                                   queue->CountDataDestroys() + queue->CountGraphicsDestroys() > 0);
             ++i)
            Frame();
        EXPECT_EQ(m_manager->GetFinalizingCount(), 0);
        System::ResourceLoader::DestroyLoaders();
        queue->Flush();
        // The device goes last: a texture set's release hands its memory
        // back to the device, which would be read after it was freed had
        // the device gone before the load sets.
        m_renderer.reset();
        m_device.reset();
        System::InvalidateAllSingletons();
        DropManagers();
        System::SetLoadSetRows(nullptr);
        m_table.reset();
        LoaderFixture::TearDown();
    }

    static void DropManagers()
    {
        const System::SingletonInvalidateEvent event{};
        System::SingletonPtr<System::LoadSetManager>::Holder().Handle(event);
        System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(event);
        System::SingletonPtr<CFileSearchBuffer>::Holder().Handle(event);
    }

    // One step of both threads: a loader step with its reads drained, the
    // update side's set-ups, the render side's with the game renderer, and
    // the load-set manager's update.
    void Frame()
    {
        first->Step(second);
        Drain();
        queue->ProcessData();
        queue->ProcessGraphics(m_renderer.get());
        m_manager->Update();
    }

    bool RunUntilReady(const LoadSet* set)
    {
        for (int i = 0; i < 200 && !set->IsReady(); ++i)
            Frame();
        return set->IsReady();
    }

    // The rain shader's particle texture in the passes of the frame's
    // ripples (technique 8), splashes (1) and drops (0); null where absent.
    static const qmgl::S_TEXTURE* PassTexture(const testsupport::LoggingRainShader& shader, int32_t technique)
    {
        for (const testsupport::LoggingRainShader::Pass& pass : shader.passes) {
            if (pass.technique == technique)
                return pass.texture;
        }
        return nullptr;
    }

    // Loads set 476 until it is ready and starts the rain: the weather's
    // rain on with 300 drops, the published rain with the logging shader.
    void LoadAndStartRain()
    {
        const LoadSet* set = m_manager->Load(kWeatherLoadSet, System::get_game_allocator(), 0);
        ASSERT_NE(set, nullptr);
        ASSERT_TRUE(RunUntilReady(set));
        m_textures = Item::FindProjectorTextureList();
        ASSERT_NE(m_textures, nullptr) << "set up with the renderer's device";
        ASSERT_EQ(m_textures->GetCount(), kRainTextures);
        m_rain = dynamic_cast<Env::ParticleRainContext*>(m_renderer->GetRainRenderer());
        ASSERT_NE(m_rain, nullptr) << "the weather's render resource publishes the rain";
        m_rain->SetShader(&m_shader);
        Env::WeatherState* weather = Env::GetWeatherState();
        weather->SetRainEnabled(true);
        ASSERT_TRUE(weather->SetRainCount(300, 0.0f));
    }

    testsupport::LoggingRainShader m_shader;
    Env::ParticleRainContext* m_rain = nullptr;
    const qmgl::CTextureSet* m_textures = nullptr;
    // The application installs these before it loads anything.
    testsupport::GameSystemServicesScope m_systemServices;
    testsupport::GameLoadSetServicesScope m_loadSetServices;
    // Made after the loaders' engine context, gone before it.
    std::optional<testsupport::DeviceCreationRig> m_device;
    std::unique_ptr<Graphics::Renderer> m_renderer;
    std::optional<testsupport::ContentTableScope> m_table;
    std::vector<System::LoadSetRow> m_rows = std::vector<System::LoadSetRow>(System::kLoadSetCount);
    System::LoadSetManager* m_manager = nullptr;
};

TEST_F(IngameWeatherTexturesTest, TheRainDrawsWithTheWeatherSetsTexturesAndTheyGoBackToTheDevice)
{
    LoadAndStartRain();
    if (HasFatalFailure())
        return;
    // The first frame only starts the simulation; the second draws.
    for (int i = 0; i < 2; ++i) {
        Graphics::RenderFrame frame;
        Game::SubmitEffectsAndWeather(&frame);
        const auto* packet = static_cast<const Env::WeatherPacket*>(frame.rainState);
        ASSERT_NE(packet, nullptr);
        EXPECT_EQ(packet->textureSet, m_textures) << "frame " << i;
        m_shader.passes.clear();
        testsupport::DriveRainFrame(*m_rain, packet);
    }
    EXPECT_EQ(PassTexture(m_shader, 8), m_textures->GetTexture(3)) << "ripples";
    EXPECT_EQ(PassTexture(m_shader, 1), m_textures->GetTexture(2)) << "splashes";
    EXPECT_EQ(PassTexture(m_shader, 0), m_textures->GetTexture(1)) << "drops";
    EXPECT_GT(m_renderer->GetDevice()->GetVideoMemory(qmgl::kVideoMemoryStaticTextures), 0);
}

// The packet only borrows the texture set: a frame built before the set is
// released is still drawn with it, because the texture resource waits out
// the frames in flight before it goes (and the sanitizer would see a set
// freed too early).
TEST_F(IngameWeatherTexturesTest, AFrameInFlightStillDrawsWithTheTexturesOfAReleasedSet)
{
    LoadAndStartRain();
    if (HasFatalFailure())
        return;
    Graphics::RenderFrame earlier;
    Game::SubmitEffectsAndWeather(&earlier);
    testsupport::DriveRainFrame(*m_rain, static_cast<const Env::WeatherPacket*>(earlier.rainState));
    Graphics::RenderFrame inFlight;
    Game::SubmitEffectsAndWeather(&inFlight);
    const auto* packet = static_cast<const Env::WeatherPacket*>(inFlight.rainState);
    ASSERT_NE(packet, nullptr);
    ASSERT_EQ(packet->textureSet, m_textures);
    // The update side lets the set go while the render side has two frames
    // still to draw.
    m_manager->Release(kWeatherLoadSet, 0);
    Frame();
    EXPECT_EQ(Item::FindProjectorTextureList(), nullptr) << "the set is gone for the next frames";
    Frame();
    m_shader.passes.clear();
    testsupport::DriveRainFrame(*m_rain, packet);
    EXPECT_EQ(PassTexture(m_shader, 0), packet->textureSet->GetTexture(1)) << "drops";
}

}  // namespace
