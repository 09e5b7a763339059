// The weather record: its default table, the capped drop count, the frame's
// packet with rain on and off, the flags that saving and touch mode rely on,
// and the global holder.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "game/environment/weather_state.h"
#include "graphics/frame/render_frame.h"
#include "support/arena_scope.h"

namespace {

using Game::Environment::WeatherPacket;
using Game::Environment::WeatherState;

qmgl::CTextureSet* FakeTextureSet(uintptr_t n) { return reinterpret_cast<qmgl::CTextureSet*>(n * 16); }

struct WeatherRig {
    testsupport::ArenaScope arenas;
    Graphics::RenderFrame frame;
    WeatherRig()
    {
        EXPECT_TRUE(arenas.IsComplete());
        Game::Environment::CreateWeatherState();
    }
    ~WeatherRig() { Game::Environment::DestroyWeatherState(); }
    WeatherState& State() { return *Game::Environment::GetWeatherState(); }
};

TEST(WeatherState, DefaultTableHoldsTheNamedValues)
{
    WeatherRig rig;
    ASSERT_NE(Game::Environment::GetWeatherState(), nullptr);
    const WeatherState& state = rig.State();
    struct Case {
        int vector, component;
        float value;
    };
    const Case floats[] = {
        {0, 0, 0.5f},   {1, 2, 1.3f},   {3, 0, 0.05f},   {3, 2, 1500.0f}, {4, 0, 2.5f},  {4, 2, 0.2f},
        {4, 3, 16.0f},  {5, 0, 100.0f}, {5, 2, 40.0f},   {6, 0, 0.005f},  {8, 1, 0.225f}, {9, 1, 500.0f},
        {10, 3, 14.0f}, {11, 1, 200.0f}, {11, 3, 20.0f}, {12, 3, 5.0f},   {13, 0, 10.0f}, {13, 3, 0.0f},
    };
    for (const Case& c : floats)
        EXPECT_EQ(state.Parameters()[c.vector][c.component], c.value) << c.vector << "." << c.component;
    EXPECT_EQ(state.GetRainCount(), 512u);
    EXPECT_EQ(state.GetSplashCount(), 32u);
    EXPECT_EQ(state.GetRainCenter(), 0);
    EXPECT_FALSE(state.IsRainEnabled());
    EXPECT_FALSE(state.IsSplashEnabled());
}

TEST(WeatherState, RainCountIsCappedAndSettersWriteTheirComponents)
{
    WeatherRig rig;
    WeatherState& state = rig.State();
    EXPECT_TRUE(state.SetRainCount(9000, 12.0f));
    EXPECT_EQ(state.GetRainCount(), 8192u);
    EXPECT_EQ(state.GetCountTransitionFrames(), 12.0f);
    EXPECT_TRUE(state.SetRainCount(100, 0.0f));
    EXPECT_EQ(state.GetRainCount(), 100u);

    state.SetRainCenter(-1);
    EXPECT_EQ(state.GetRainCenter(), -1);
    state.SetSplashCount(7);
    EXPECT_EQ(state.GetSplashCount(), 7u);
    state.SetRainLength(3.0f, 4.0f);
    EXPECT_EQ(state.Parameters()[4][3], 3.0f);
    EXPECT_EQ(state.Parameters()[5][0], 4.0f);
    state.SetSplashSize(8.0f, 9.0f);
    EXPECT_EQ(state.Parameters()[10][2], 8.0f);
    EXPECT_EQ(state.Parameters()[10][3], 9.0f);
    const float direction[4] = {10.0f, 20.0f, 30.0f, 40.0f};
    state.SetRainDirection(direction);
    EXPECT_EQ(std::memcmp(state.Parameters()[2], direction, sizeof direction), 0);

    state.SetRainEnabled(true);
    state.Reset();
    EXPECT_EQ(std::memcmp(state.Parameters(), Game::Environment::GetDefaultRainParameters(),
                          sizeof(Game::Environment::RainParameters)),
              0);
    EXPECT_FALSE(state.IsRainEnabled());
    EXPECT_EQ(state.GetCountTransitionFrames(), 0.0f);
}

TEST(WeatherState, PacketWithRainOffCarriesOnlyTextureSetAndSplashFlag)
{
    WeatherRig rig;
    WeatherState& state = rig.State();
    const uint8_t records[2 * Game::Environment::kExclusiveRecordSize] = {};
    state.SetExclusiveRecords(records, 2);
    state.SetSplashEnabled(true);
    state.SetRainTextureSet(FakeTextureSet(1));
    WeatherPacket* packet = state.BuildRenderPacket(&rig.frame);
    ASSERT_NE(packet, nullptr);
    EXPECT_EQ(rig.frame.rainState, packet);
    const Game::Environment::RainParameters zero = {};
    EXPECT_EQ(std::memcmp(packet->params, zero, sizeof zero), 0);
    EXPECT_EQ(packet->exclusiveRecords, nullptr);
    EXPECT_EQ(packet->exclusiveCount, 0u);
    EXPECT_EQ(packet->dropCount, 0.0f);
    EXPECT_EQ(packet->textureSet, FakeTextureSet(1));
    EXPECT_EQ(packet->splashEnabled, 1);
    EXPECT_EQ(state.GetRainTextureSet(), nullptr) << "the texture set moves into the packet";
}

TEST(WeatherState, PacketWithRainOnCarriesTheParameters)
{
    WeatherRig rig;
    WeatherState& state = rig.State();
    const uint8_t records[Game::Environment::kExclusiveRecordSize] = {};
    state.SetExclusiveRecords(records, 1);
    state.SetRainEnabled(true);
    state.SetRainCount(300, 15.0f);
    state.SetRainTextureSet(FakeTextureSet(2));
    WeatherPacket* first = state.BuildRenderPacket(&rig.frame);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::memcmp(first->params, state.Parameters(), sizeof first->params), 0);
    EXPECT_EQ(first->exclusiveRecords, records);
    EXPECT_EQ(first->exclusiveCount, 1u);
    EXPECT_EQ(first->dropCount, 300.0f);
    EXPECT_EQ(first->countTransitionFrames, 15.0f);
    EXPECT_EQ(first->splashEnabled, 1);
    EXPECT_EQ(first->textureSet, FakeTextureSet(2));

    WeatherPacket* second = state.BuildRenderPacket(&rig.frame);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->textureSet, nullptr) << "no texture set was handed over in between";
}

TEST(WeatherState, LoadingAndTouchFlowsSetTheSplashFlag)
{
    WeatherRig rig;
    WeatherState& state = rig.State();
    // Loading a game saved with rain on: both flags follow the stored byte.
    state.SetRainEnabled(false);
    state.SetRainEnabled(true);
    EXPECT_TRUE(state.IsSplashEnabled());

    // A touch flow hides splashes and puts back the value at its entry, even
    // when rain was switched meanwhile.
    Game::Environment::SplashSave save;
    save.Save();
    EXPECT_FALSE(state.IsSplashEnabled());
    state.SetRainEnabled(false);
    save.Restore();
    EXPECT_TRUE(state.IsSplashEnabled());
    EXPECT_FALSE(state.IsRainEnabled());
    save.Restore();
    EXPECT_TRUE(state.IsSplashEnabled()) << "a second restore has nothing saved";

    // Entering again while a value is still saved restores it first.
    state.SetSplashEnabled(false);
    save.Save();
    save.Save();
    save.Restore();
    EXPECT_FALSE(state.IsSplashEnabled());
}

TEST(WeatherState, HolderReplacesAndReleases)
{
    testsupport::ArenaScope arenas;
    EXPECT_EQ(Game::Environment::GetWeatherState(), nullptr);
    Game::Environment::CreateWeatherState();
    WeatherState* first = Game::Environment::GetWeatherState();
    ASSERT_NE(first, nullptr);
    first->SetRainEnabled(true);
    Game::Environment::CreateWeatherState();
    WeatherState* second = Game::Environment::GetWeatherState();
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->IsRainEnabled()) << "a fresh record replaces the held one";
    Game::Environment::DestroyWeatherState();
    EXPECT_EQ(Game::Environment::GetWeatherState(), nullptr);
    Game::Environment::DestroyWeatherState();
}

TEST(WeatherState, NoArenaNoRecord)
{
    Game::Environment::CreateWeatherState();
    EXPECT_EQ(Game::Environment::GetWeatherState(), nullptr);
}

}  // namespace
