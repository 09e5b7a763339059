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
#include "prg/system/load_set_rows_fixture.h"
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
constexpr uint32_t kRainTextures = 4;  // entries 1-3 are the drop, splash and ripple textures

class IngameWeatherTexturesTest : public qmtest::LoadSetRowsFixture {
protected:
    void SetUp() override
    {
        LoaderFixture::SetUp();
        std::vector<testsupport::ContentRow> rows(kTextureFile + 1, testsupport::ContentRow{nullptr});
        rows[kTextureFile].path = "RES:/texture/common/common.g1t";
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
        InstallRows(rows, {{kWeatherLoadSet, 2, kTextureFile}});
        if (HasFatalFailure())
            return;
        Env::CreateWeatherState();
        ASSERT_NE(Env::GetWeatherState(), nullptr);
    }

    void ReleaseGameState() override { Env::DestroyWeatherState(); }

    bool RunUntilReady(const LoadSet* set) { return LoadSetRowsFixture::RunUntilReady({set}, 200); }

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
