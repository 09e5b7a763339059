// The particle rain's passes through the device log, with a rain shader
// that begins: the technique order with the ripple pass, the instance
// counts D, C, S and 8192, the one ripple reset after a frame without
// packet, the texture-set entries, the splash flag, and a count of 0.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "game/environment/particle_rain_context.h"
#include "game/environment/particle_rain_gpu.h"
#include "game/environment/weather_state.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/mirror_rain_tear_shaders.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "support/arena_scope.h"
#include "support/device_creation_rig.h"
#include "support/display_list_decoder.h"

namespace {

using namespace Game::Environment;

uint32_t DrawingSeed() { return 99u; }

// A rain shader that begins every pass and logs the techniques with the
// particle texture and width it sees.
class LoggingRainShader final : public Graphics::CTarq5RainShader {
public:
    struct Pass {
        int32_t technique;
        const qmgl::S_TEXTURE* texture;
        const qmgl::S_TEXTURE* noise;
        float width;
        const qmgl::S_TEXTURE* depth;
        Math::Vector4 texel;
    };
    bool Begin() override { return true; }
    bool BeginPass(int32_t technique) override
    {
        passes.push_back({technique, rainTexture128, rainTexture129, lineWidth, rainResource12, depthTextureSize});
        return true;
    }
    void EndPass() override {}
    void End() override {}
    void ApplyParameters() override {}
    std::vector<int32_t> Techniques() const
    {
        std::vector<int32_t> t;
        for (const Pass& p : passes)
            t.push_back(p.technique);
        return t;
    }
    std::vector<Pass> passes;
};

WeatherPacket DrawPacket(uint32_t drops, uint8_t splash = 1, qmgl::CTextureSet* set = nullptr)
{
    WeatherPacket packet{};
    std::memcpy(packet.params, GetDefaultRainParameters(), sizeof packet.params);
    packet.dropCount = static_cast<float>(drops);
    packet.splashEnabled = splash;
    packet.textureSet = set;
    return packet;
}

class ParticleRainDrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetRainSeedSource(DrawingSeed);
        ASSERT_TRUE(m_arenas.IsComplete());
        ASSERT_NE(m_renderer.GetDevice(), nullptr);
        ASSERT_TRUE(m_rain.Initialize(&m_renderer, nullptr));
        m_rain.SetShader(&m_shader);
        ASSERT_EQ(m_rain.GetRainShader(), &m_shader);
        for (int i = 0; i < 3; ++i)
            ASSERT_NE(m_rain.GetSplashTarget(i), nullptr);
        ASSERT_NE(m_rain.GetRippleTarget(1), nullptr);
    }
    void TearDown() override { SetRainSeedSource(nullptr); }

    // One frame as the pipeline drives it: the packet, the ripple pass, the
    // rain pass's seven steps and the dispatch. Answers the draws recorded.
    std::vector<testsupport::DecodedCommand> Frame(const WeatherPacket* packet)
    {
        m_shader.passes.clear();
        const uint32_t* from = m_renderer.GetDevice()->GetWritePosition();
        m_rain.ApplyPacket(packet);
        m_rain.DrawRipples();
        m_rain.WaitSimulation();
        m_rain.ResetRipples();
        m_rain.WriteSplashState();
        m_rain.SpreadSplashState();
        m_rain.ResolveSplashState();
        m_rain.AgeRipples();
        m_rain.SpawnRipples();
        m_rain.DrawDrops();
        m_rain.DispatchStep(1.0f / 60.0f, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, -1, 1});
        const uint32_t* to = m_renderer.GetDevice()->GetWritePosition();
        std::vector<testsupport::DecodedCommand> draws;
        m_blends.clear();
        for (const testsupport::DecodedCommand& c : testsupport::DecodeDisplayList(from, to)) {
            if (c.opcode == qmgl::DL_DRAW || c.opcode == qmgl::DL_DRAW_INDEXED_INSTANCED)
                draws.push_back(c);
            if (c.opcode == qmgl::DL_SET_BLEND_FUNCTION && !c.payload.empty())
                m_blends.push_back(c.payload[0]);
        }
        return draws;
    }
    // The instance (or vertex) count of each draw.
    static std::vector<uint32_t> Counts(const std::vector<testsupport::DecodedCommand>& draws)
    {
        std::vector<uint32_t> counts;
        for (const testsupport::DecodedCommand& c : draws)
            counts.push_back(c.opcode == qmgl::DL_DRAW ? c.payload.at(1) : c.payload.at(2));
        return counts;
    }

    testsupport::ArenaScope m_arenas;
    testsupport::DeviceCreationRig m_device;
    Graphics::Renderer m_renderer{nullptr, m_device.window, &m_device.allocator};
    LoggingRainShader m_shader;
    ParticleRainContext m_rain;
    std::vector<uint32_t> m_blends;  // blend words recorded by the last frame
};

TEST_F(ParticleRainDrawingTest, TechniquesRunInOrderWithTheSliceCounts)
{
    const WeatherPacket packet = DrawPacket(1000);
    EXPECT_TRUE(Frame(&packet).empty()) << "nothing is drawn before the first jobs";
    const auto draws = Frame(&packet);
    EXPECT_EQ(m_shader.Techniques(), (std::vector<int32_t>{8, 2, 3, 4, 7, 6, 1, 0}));
    // D = 1000 drops, C = 256 splash records, S = 32 splashes reborn.
    EXPECT_EQ(Counts(draws), (std::vector<uint32_t>{8192, 256, 32, 32, 8192, 32, 256, 1000}));
    EXPECT_EQ(draws.back().payload.at(1), 4u) << "four indices a drop quad";
    // The ripple quads blend their own way; every other pass shares one word
    // (recorded once while it stays).
    EXPECT_EQ(m_blends, (std::vector<uint32_t>{0x114400u, 0x554400u}));
    EXPECT_EQ(m_shader.passes.back().width, GetDefaultRainParameters()[6][0]);
    // The ripple spawn reads the noise texture, and lets it go again.
    ASSERT_NE(m_rain.GetGpuObjects()->noise, nullptr);
    EXPECT_EQ(m_shader.passes[5].noise, &m_rain.GetGpuObjects()->noise->Record());
    EXPECT_EQ(m_shader.rainTexture129, nullptr);
    // The splash-state write reads the frame's depth with its texel size.
    const qmgl::CTexture* depth = m_renderer.GetDepthTarget();
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(m_shader.passes[1].depth, &depth->Record());
    EXPECT_EQ(m_shader.passes[1].texel.x, 1.0f / depth->Record().width);
    EXPECT_EQ(m_shader.passes[1].texel.y, 1.0f / depth->Record().height);
}

TEST_F(ParticleRainDrawingTest, AFrameWithoutPacketResetsTheRipplesOnce)
{
    const WeatherPacket packet = DrawPacket(1000);
    Frame(&packet);
    Frame(&packet);
    Frame(nullptr);  // the no-packet frame draws last frame's particles once more
    EXPECT_EQ(m_shader.Techniques(), (std::vector<int32_t>{5, 2, 3, 4, 7, 6, 0}))
        << "the empty packet's splash flag is clear";
    Frame(&packet);
    // Count 0: the rain pass draws nothing and does not reset again; the
    // ripple pass still shows the last splash capacity.
    EXPECT_EQ(m_shader.Techniques(), (std::vector<int32_t>{8}));
    Frame(&packet);
    EXPECT_EQ(m_shader.Techniques(), (std::vector<int32_t>{8, 2, 3, 4, 7, 6, 1, 0}));
}

TEST_F(ParticleRainDrawingTest, ASplashFlagClearSkipsSplashesAndRipplesOnly)
{
    const WeatherPacket packet = DrawPacket(700, 0);
    Frame(&packet);
    const auto draws = Frame(&packet);
    EXPECT_EQ(m_shader.Techniques(), (std::vector<int32_t>{2, 3, 4, 7, 6, 0}));
    EXPECT_EQ(Counts(draws).back(), 700u);
}

TEST_F(ParticleRainDrawingTest, ATwoEntryTextureSetTexturesTheDropsOnly)
{
    alignas(16) uint8_t storage[256];
    ASSERT_LE(qmgl::CTextureSet::AllocationSize(2), sizeof storage);
    auto* set = ::new (storage) qmgl::CTextureSet(nullptr, nullptr, 2);
    qmgl::S_TEXTURE records[2] = {};
    set->SetTexture(0, &records[0]);
    set->SetTexture(1, &records[1]);
    const WeatherPacket packet = DrawPacket(300, 1, set);
    Frame(&packet);
    Frame(&packet);
    ASSERT_EQ(m_shader.Techniques(), (std::vector<int32_t>{8, 2, 3, 4, 7, 6, 1, 0}));
    EXPECT_EQ(m_shader.passes[0].texture, nullptr) << "ripples: entry 3 missing";
    EXPECT_EQ(m_shader.passes[6].texture, nullptr) << "splashes: entry 2 missing";
    EXPECT_EQ(m_shader.passes[7].texture, &records[1]) << "drops: entry 1";
    EXPECT_EQ(m_rain.GetTextureSet(), nullptr) << "the drop pass consumes the set";
}

TEST_F(ParticleRainDrawingTest, ACountOfZeroDrawsNothingAndStartsNoJob)
{
    const WeatherPacket packet = DrawPacket(0);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(Frame(&packet).empty());
        EXPECT_EQ(m_rain.GetJobCount(), 0u);
    }
    EXPECT_TRUE(m_shader.passes.empty());
    EXPECT_EQ(m_rain.GetWaitCount(), 0u);
}

// The ripple pass runs while last frame's jobs may still be going: with
// the thread sanitizer this shows it reads nothing the workers write.
TEST_F(ParticleRainDrawingTest, TheRipplePassLeavesRunningJobsAlone)
{
    ParticleRainContext pooled;
    ASSERT_TRUE(pooled.Initialize(&m_renderer, m_arenas.Context(), 5));
    pooled.SetShader(&m_shader);
    const WeatherPacket packet = DrawPacket(8192);
    uint32_t ripples = 0;
    for (int frame = 0; frame < 30; ++frame) {
        m_shader.passes.clear();
        pooled.ApplyPacket(&packet);
        pooled.DrawRipples();
        for (const LoggingRainShader::Pass& p : m_shader.passes)
            ripples += p.technique == 8 ? 1 : 0;
        pooled.WaitSimulation();
        pooled.DrawDrops();
        pooled.DispatchStep(1.0f / 60.0f, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, -1, 1});
    }
    pooled.WaitSimulationNow();
    EXPECT_EQ(ripples, 29u) << "every frame after the first";
}

}  // namespace
