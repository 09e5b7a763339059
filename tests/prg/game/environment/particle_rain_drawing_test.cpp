// The particle rain's passes through the device log, with a rain shader
// that begins: the technique order with the ripple pass, the instance
// counts D, C, S and 8192, the one ripple reset after a frame without
// packet, the texture-set entries and the built-in texture without a set,
// the splash flag, a count of 0, the formats and point size of each draw,
// the camera record's value, and every pass sending all its constants.
#include <gtest/gtest.h>

#include <cstring>
#include <new>
#include <vector>

#include "game/environment/particle_rain_context.h"
#include "game/environment/particle_rain_gpu.h"
#include "game/environment/weather_state.h"
#include "graphics/renderer.h"
#include "graphics/shader/classes/mirror_rain_tear_shaders.h"
#include "qmgl/core/native_event.h"
#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/shader_program.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/device/buffer/vertex_format.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "support/arena_scope.h"
#include "support/graphics/builtin_texture_image.h"
#include "support/graphics/logging_rain_shader.h"
#include "support/graphics/rain_frame.h"
#include "support/device/device_creation_rig.h"
#include "support/device/display_list_decoder.h"
#include "support/recording_allocator.h"
#include "../../../qmgl/device/dispatcher_test_rig.h"

namespace {

using namespace Game::Environment;
using testsupport::LoggingRainShader;

uint32_t DrawingSeed() { return 99u; }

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
        testsupport::DriveRainFrame(m_rain, packet);
        const uint32_t* to = m_renderer.GetDevice()->GetWritePosition();
        std::vector<testsupport::DecodedCommand> draws;
        m_blends.clear();
        m_drawStates.clear();
        m_unbound.clear();
        const qmgl::CVertexFormat* format = m_renderer.GetDevice()->GetRecordedVertexFormat();
        float pointSize = m_renderer.GetDevice()->GetGeometryScalarF();
        for (const testsupport::DecodedCommand& c : testsupport::DecodeDisplayList(from, to)) {
            if (c.opcode == qmgl::DL_DRAW || c.opcode == qmgl::DL_DRAW_INDEXED_INSTANCED) {
                draws.push_back(c);
                m_drawStates.push_back({format, pointSize, c.argument});
            }
            if (c.opcode == qmgl::DL_SET_BLEND_FUNCTION && !c.payload.empty())
                m_blends.push_back(c.payload[0]);
            if (c.opcode == qmgl::DL_SET_VERTEX_FORMAT && c.payload.size() == 2) {
                const uint64_t bits = c.payload[0] | uint64_t{c.payload[1]} << 32;
                format = reinterpret_cast<const qmgl::CVertexFormat*>(static_cast<uintptr_t>(bits));
            }
            if (c.opcode == qmgl::DL_SET_POINT_SIZE && !c.payload.empty())
                std::memcpy(&pointSize, &c.payload[0], sizeof pointSize);
            // Unbound texture views before the frame's first draw, as
            // stage * 1000 + slot.
            if (c.opcode == qmgl::DL_SET_TEXTURE_VIEW && draws.empty() && c.payload.size() == 2 &&
                (c.payload[0] | c.payload[1]) == 0)
                m_unbound.push_back((c.argument & 0xFF) * 1000 + (c.argument >> 8));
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
    // Per draw of the last frame: the vertex format and point size in force
    // and the topology (the command's argument).
    struct DrawState {
        const qmgl::CVertexFormat* format;
        float pointSize;
        uint32_t topology;
    };
    std::vector<DrawState> m_drawStates;
    std::vector<uint32_t> m_unbound;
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
    EXPECT_TRUE(m_unbound.empty());
    Frame(nullptr);  // the no-packet frame draws last frame's particles once more
    EXPECT_EQ(m_shader.Techniques(), (std::vector<int32_t>{5, 2, 3, 4, 7, 6, 0}))
        << "the empty packet's splash flag is clear";
    // Before the reset draws, pixel texture slots 2-17 are unbound.
    std::vector<uint32_t> slots;
    for (uint32_t slot = 2; slot <= 17; ++slot)
        slots.push_back(qmgl::kStagePixel * 1000 + slot);
    EXPECT_EQ(m_unbound, slots);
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

namespace {

qmgl::NativeEvent* g_rainDispatcherHold = nullptr;

void HoldRainDispatcher(const qmgl::S_DL_CALLBACK_RECORD& /*record*/, uint64_t /*argument*/)
{
    g_rainDispatcherHold->Wait(qmgl::kInfiniteWait);
}

void OpenRainDispatcherHold(void* release)
{
    static_cast<qmgl::NativeEvent*>(release)->Set();
}

}  // namespace

// A context destroyed while the dispatcher is still replaying its draws
// waits for them: those draws bind the buffers the context releases.
TEST_F(ParticleRainDrawingTest, DestroyingTheContextWaitsForTheDrawsStillBeingReplayed)
{
    qmgl::CGraphicsDevice* device = m_renderer.GetDevice();
    qmgl::NativeEvent release(true, false);
    g_rainDispatcherHold = &release;
    {
        ParticleRainContext pooled;
        ASSERT_TRUE(pooled.Initialize(&m_renderer, m_arenas.Context(), 5));
        pooled.SetShader(&m_shader);
        // Whatever wait comes first opens the hold, so a failure cannot hang.
        device->SetDispatcherSleepObserver(&OpenRainDispatcherHold, &release);
        devicetest::RecordCallback(*device, &HoldRainDispatcher, 0);
        device->SubmitDisplayList(false);
        const WeatherPacket packet = DrawPacket(8192);
        for (int frame = 0; frame < 2; ++frame) {
            pooled.ApplyPacket(&packet);
            pooled.DrawRipples();
            pooled.WaitSimulation();
            pooled.DrawDrops();
            pooled.DispatchStep(1.0f / 60.0f, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, -1, 1});
        }
        pooled.WaitSimulationNow();
        device->SubmitDisplayList(false);
        EXPECT_LT(device->GetJobsReplayed(), device->GetJobsQueued()) << "the dispatcher is held";
    }
    device->SetDispatcherSleepObserver(nullptr, nullptr);
    EXPECT_EQ(device->GetJobsReplayed(), device->GetJobsQueued());
    release.Set();
    g_rainDispatcherHold = nullptr;
}

// Every draw binds its own format; the state passes (splash points and
// cells, ripple cells) draw points at point size 1 and put the device's
// size back, the quads draw strips at the device's size.
TEST_F(ParticleRainDrawingTest, EachDrawBindsItsFormatAndTheStatePassesDrawAtPointSizeOne)
{
    qmgl::CGraphicsDevice* device = m_renderer.GetDevice();
    const uint32_t size3[2] = {qmgl::DL_SET_POINT_SIZE, qmgl::FloatWord(3.0f)};
    ASSERT_TRUE(device->RecordStateCommandUnchecked(size3, 2));
    ASSERT_EQ(device->GetGeometryScalarF(), 3.0f);
    const WeatherPacket packet = DrawPacket(1000);
    Frame(&packet);
    Frame(&packet);
    ASSERT_EQ(m_shader.Techniques(), (std::vector<int32_t>{8, 2, 3, 4, 7, 6, 1, 0}));
    const RainGpuObjects& gpu = *m_rain.GetGpuObjects();
    struct Expected {
        const qmgl::CVertexFormat* format;
        uint32_t elements;
        float pointSize;
        uint32_t topology;  // 5 strips, 1 points
    };
    const Expected expected[] = {
        {gpu.rippleFormat, 1, 3.0f, 5},       // 8 ripple quads
        {gpu.splashPointFormat, 3, 1.0f, 1},  // 2 splash points
        {gpu.splashCellFormat, 1, 1.0f, 1},   // 3 splash cells
        {gpu.splashCellFormat, 1, 1.0f, 1},   // 4 splash cells
        {gpu.rippleFormat, 1, 1.0f, 1},       // 7 ripple cells
        {gpu.rippleFormat, 1, 1.0f, 1},       // 6 ripple cells
        {gpu.splashQuadFormat, 4, 3.0f, 5},   // 1 splash quads
        {gpu.dropFormat, 4, 3.0f, 5},         // 0 drop quads
    };
    ASSERT_EQ(m_drawStates.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(testing::Message() << "draw " << i << ", technique " << m_shader.passes[i].technique);
        ASSERT_NE(expected[i].format, nullptr);
        EXPECT_EQ(m_drawStates[i].format, expected[i].format);
        EXPECT_EQ(expected[i].format->GetElementCount(), expected[i].elements);
        EXPECT_EQ(m_drawStates[i].pointSize, expected[i].pointSize);
        EXPECT_EQ(m_drawStates[i].topology, expected[i].topology);
    }
    EXPECT_EQ(device->GetGeometryScalarF(), 3.0f) << "the device's point size is back";
    // The instance record is three float4s on stream 0 beside the corner stream.
    const qmgl::S_VERTEX_ELEMENT* drop = gpu.dropFormat->GetElements();
    EXPECT_EQ(drop[2].offset, 32);
    EXPECT_EQ(drop[3].stream, 1);
}

// Without a texture set the drops and splashes take the renderer's
// built-in texture; the ripples draw without one.
TEST(ParticleRainDrawingBuiltin, WithoutATextureSetDropsAndSplashesUseTheBuiltinTexture)
{
    SetRainSeedSource(DrawingSeed);
    const std::vector<uint8_t> image = testsupport::BuiltinTextureStandIn();
    testsupport::BuiltinTextureImageScope installed(image);
    testsupport::ArenaScope arenas;
    ASSERT_TRUE(arenas.IsComplete());
    testsupport::DeviceCreationRig rig;
    Graphics::Renderer renderer(nullptr, rig.window, &rig.allocator);
    ASSERT_NE(renderer.GetBuiltinTexture(), nullptr);
    const qmgl::S_TEXTURE* builtin = renderer.GetBuiltinTexture()->GetTexture(0);
    ASSERT_NE(builtin, nullptr);
    LoggingRainShader shader;
    ParticleRainContext rain;
    ASSERT_TRUE(rain.Initialize(&renderer, nullptr));
    rain.SetShader(&shader);
    const WeatherPacket packet = DrawPacket(400);
    for (int frame = 0; frame < 2; ++frame) {
        shader.passes.clear();
        rain.ApplyPacket(&packet);
        rain.DrawRipples();
        rain.WaitSimulation();
        rain.DrawDrops();
        rain.DispatchStep(1.0f / 60.0f, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, -1, 1});
    }
    ASSERT_EQ(shader.Techniques(), (std::vector<int32_t>{8, 1, 0}));
    EXPECT_EQ(shader.passes[0].texture, nullptr) << "ripples: no set, no texture";
    EXPECT_EQ(shader.passes[1].texture, builtin) << "splashes";
    EXPECT_EQ(shader.passes[2].texture, builtin) << "drops";
    SetRainSeedSource(nullptr);
}

// The camera record's value at its index goes with its matrix to the
// splashes and drops, 0 when the index is outside the list; the drops
// clear the record.
TEST_F(ParticleRainDrawingTest, TheCameraValueIsTheRecordsValueAtItsIndex)
{
    const WeatherPacket packet = DrawPacket(500);
    Frame(&packet);
    const float values[2] = {5.0f, 7.0f};
    struct Case {
        const float* values;
        uint32_t count;
        uint32_t index;
        float expected;
    };
    const Case cases[] = {{values, 2, 1, 7.0f}, {values, 2, 0, 5.0f}, {values, 2, 2, 0.0f}, {nullptr, 0, 0, 0.0f}};
    float x = 10.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " of " << c.count);
        m_shader.rainCameraValue = -1.0f;
        Graphics::RainCameraRecord record;
        record.matrix.r[3].x = ++x;
        record.values = c.values;
        record.valueCount = c.count;
        record.index = c.index;
        m_rain.SetCameraRecord(record);
        m_shader.passes.clear();
        m_rain.WaitSimulation();
        m_rain.DrawDrops();
        ASSERT_EQ(m_shader.Techniques(), (std::vector<int32_t>{1, 0}));
        for (const LoggingRainShader::Pass& p : m_shader.passes) {
            EXPECT_EQ(p.cameraX, x);
            EXPECT_EQ(p.cameraValue, c.expected);
        }
        EXPECT_EQ(m_rain.GetCameraRecord(), nullptr) << "the drops clear the record";
        m_rain.DispatchStep(1.0f / 60.0f, Math::Vector4{0, 0, 0, 1}, Math::Vector4{0, 0, -1, 1});
        m_rain.ApplyPacket(&packet);
    }
    // Without a record the shader keeps what it had.
    m_shader.rainCameraValue = -1.0f;
    m_rain.WaitSimulation();
    m_rain.DrawDrops();
    EXPECT_EQ(m_shader.rainCameraValue, -1.0f);
}

// Other shaders of the frame share the rain shader's constant sets: every
// pass marks all of them to be sent again before its parameters.
TEST_F(ParticleRainDrawingTest, EveryPassMarksAllConstantsToBeSentAgain)
{
    static const qmgl::S_SHADER_PARAMETER_DESC kSharedParameters[] = {{"a", 1, qmgl::kParameterFloat4, 0},
                                                                      {"b", 1, qmgl::kParameterFloat4, 0}};
    static const qmgl::S_SHADER_PARAMETER_TABLE kSharedTable = {nullptr, 0, 2, kSharedParameters};
    testsupport::RecordingAllocator allocator;
    qmgl::CShaderParameterSet* shared = qmgl::CShaderParameterSet::Create(&allocator, &kSharedTable, 0);
    ASSERT_NE(shared, nullptr);
    ASSERT_TRUE(m_shader.AttachSharedSet(shared));
    const WeatherPacket packet = DrawPacket(1000);
    Frame(&packet);
    Frame(&packet);
    ASSERT_EQ(m_shader.Techniques(), (std::vector<int32_t>{8, 2, 3, 4, 7, 6, 1, 0}));
    for (const LoggingRainShader::Pass& p : m_shader.passes)
        EXPECT_EQ(p.dirty, 0x3u) << "technique " << p.technique;
    Frame(nullptr);
    ASSERT_EQ(m_shader.Techniques().front(), 5) << "the ripple reset too";
    for (const LoggingRainShader::Pass& p : m_shader.passes)
        EXPECT_EQ(p.dirty, 0x3u) << "technique " << p.technique;
    m_shader.ReplaceSharedSet(0, nullptr);
    shared->Release();
}

}  // namespace
