#include "effect/kinds/wetness_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "effect/frame/effect_frame_queues.h"
#include "effect/effect_handle_ops.h"
#include "effect/effect_kinds.h"
#include "game/environment/weather_state.h"
#include "game/player/player_object.h"
#include "graphics/frame/render_frame.h"
#include "body_effect_fixture.h"

namespace {

using bodyfx::BodyEffectTest;

TEST(WetnessRowTest, TheRowFollowsTheTypeAndCutsceneObjectsUseRowZero)
{
    struct Case {
        int32_t type;
        int16_t category;
        const char* name;
    };
    const Case cases[] = {
        {1, 1, "100_cmn_H_VOZ_A_wetdrop_a00"}, {2, 1, "100_cmn_H_VOZ_A_wetdrop_a00"},
        {3, 1, "100_cmn_H_DIZ_A_wetdrop_a00"}, {4, 1, "100_cmn_H_VUD_A_wetdrop_a00"},
        {5, 1, "100_cmn_H_ZAV_A_wetdrop_a00"}, {5, 5, "100_cmn_H_VOZ_A_wetdrop_a00"},
    };
    for (const Case& c : cases) {
        Effect::AttachTargetKey key;
        key.type = c.type;
        key.category = c.category;
        char name[48];
        Effect::WetnessName(name, "100_cmn_H_VOZ_A_wetdrop_a00", Effect::WetnessRow(key));
        EXPECT_STREQ(name, c.name) << c.type << " " << c.category;
    }
}

class WetnessTest : public BodyEffectTest {
protected:
    void SetUp() override
    {
        BodyEffectTest::SetUp();
        std::vector<std::string> names;
        for (const char* n : {"a00", "a01", "a02", "a03", "a04", "a05", "a06"})
            names.push_back(std::string("100_cmn_H_VOZ_A_wetdrop_") + n);
        for (const char* n : {"b00", "b01", "c00", "c01"})
            names.push_back(std::string("100_cmn_H_VOZ_A_splash_") + n);
        names.push_back("102_cmn_kuronure_finder_a00");
        names.push_back("102_cmn_kuronure_finder_a01");
        names.push_back("090_cmn_nure_finder_a00");
        Names(names);
        m_player = Game::Player::CreatePlayerObject(0, m_character);
        ASSERT_NE(m_player, nullptr);
        Game::Environment::CreateWeatherState();
    }
    void TearDown() override
    {
        Game::Environment::DestroyWeatherState();
        BodyEffectTest::TearDown();
        Game::Player::ClearPlayerCharacter();
    }
    size_t Queued(Effect::ControlObject* object, Effect::EffectQueue queue)
    {
        Graphics::RenderFrame frame;
        object->QueueDraw(&frame);
        return frame.effectLists[queue].size();
    }

    Game::Player::PlayerObject* m_player = nullptr;
};

TEST_F(WetnessTest, DropsFollowTheOpacityAndHideWhileTheFinderIsRaised)
{
    const Effect::AttachTargetKey key = Key();
    auto* drop = Make<Effect::PlayerWetDrop>(&Effect::CreatePlayerWetDrop, Effect::kPlayerWetDrop);
    ASSERT_TRUE(drop->Initialize(&m_data, &key));
    m_character->transparency = 0.0f;
    for (int32_t step = 0; step < 3; ++step)
        drop->Update(1.0f / 60.0f);
    EXPECT_FALSE(Shown(drop->parts[0].handle)) << "transparent";
    EXPECT_FLOAT_EQ(Fade(drop->parts[0].handle), 0.01f);
    EXPECT_NEAR(drop->parts[3].attachment.matrix.r[0].x, -1.0f, 1e-6f) << "joint 16 is turned";
    m_character->transparency = 1.0f;
    drop->Update(1.0f / 60.0f);
    EXPECT_TRUE(Shown(drop->parts[0].handle));
    m_player->RaiseFinder();
    drop->Update(1.0f / 60.0f);
    EXPECT_FALSE(Shown(drop->parts[0].handle)) << "hidden under the raised Finder";
    m_player->LowerFinder();
    Effect::FreeControlObject(drop);
}

TEST_F(WetnessTest, TheRainSplashPicksItsSetByRainCountAndFallsAwayAfterTheRain)
{
    Game::Environment::WeatherState* weather = Game::Environment::GetWeatherState();
    ASSERT_NE(weather, nullptr);
    const Effect::AttachTargetKey key = Key();
    struct Case {
        uint32_t count;
        int32_t set;
    };
    for (const Case c : {Case{3999, 0}, Case{4000, 1}}) {
        weather->SetRainCount(c.count, 0.0f);
        auto* splash = Make<Effect::PlayerRainSplash>(&Effect::CreatePlayerRainSplash, Effect::kPlayerRainSplash);
        ASSERT_TRUE(splash->Initialize(&m_data, &key));
        splash->Update(1.0f / 60.0f);
        EXPECT_EQ(splash->set, c.set) << c.count;
        Graphics::RenderFrame frame;
        splash->QueueDraw(&frame);
        ASSERT_EQ(frame.effectLists[Effect::kMainEffectQueue].size(), 3u);
        const auto* first = static_cast<qmgl::CEffectHandle*>(frame.effectLists[Effect::kMainEffectQueue][0]);
        EXPECT_EQ(Emitter(first)->tag, c.set == 0 ? 8u : 10u) << "the b00 or c00 splash";
        Effect::FreeControlObject(splash);
    }

    // Out of the rain: the value falls by 0.2 per update after the delay,
    // and the splash is drawn until controller 0 reaches 0.
    auto* splash = Make<Effect::PlayerRainSplash>(&Effect::CreatePlayerRainSplash, Effect::kPlayerRainSplash);
    ASSERT_TRUE(splash->Initialize(&m_data, &key));
    splash->Update(1.0f / 60.0f);  // the last delay frame
    const float expected[] = {0.8f, 0.6f, 0.4f, 0.2f};
    for (float value : expected) {
        splash->Update(1.0f / 60.0f);
        EXPECT_NEAR(splash->parts[0].fade.value, value, 1e-5f);
        EXPECT_EQ(Queued(splash, Effect::kMainEffectQueue), 3u) << value;
    }
    splash->Update(1.0f / 60.0f);
    EXPECT_LE(splash->parts[0].fade.value, 1e-5f);
    if (splash->parts[0].fade.value <= 0.0f) {
        EXPECT_EQ(Queued(splash, Effect::kMainEffectQueue), 0u);
    }
    splash->Update(1.0f / 60.0f);
    EXPECT_EQ(Queued(splash, Effect::kMainEffectQueue), 0u);
    EXPECT_FALSE(splash->IsFinished());

    // A raised Finder hides it.
    m_player->RaiseFinder();
    auto* raised = Make<Effect::PlayerRainSplash>(&Effect::CreatePlayerRainSplash, Effect::kPlayerRainSplash);
    ASSERT_TRUE(raised->Initialize(&m_data, &key));
    raised->Update(1.0f / 60.0f);
    EXPECT_EQ(Queued(raised, Effect::kMainEffectQueue), 0u);
    m_player->LowerFinder();
    Effect::FreeControlObject(raised);
    Effect::FreeControlObject(splash);
}

TEST_F(WetnessTest, TheBlackFinderEffectApproachesItsGoalAndSwitchesHandlesWithTheFinder)
{
    const Effect::AttachTargetKey key = Key();
    auto* black = Make<Effect::PlayerBlackWetFinder>(&Effect::CreatePlayerBlackWetFinder, Effect::kPlayerBlackWetFinder);
    ASSERT_TRUE(black->Initialize(&m_data, &key));
    const float levels[] = {1.0f, 0.92f, 0.848f, 0.7832f};
    for (float level : levels) {
        black->Update(1.0f / 60.0f);
        EXPECT_NEAR(Fade(black->parts[0].handle), level, 1e-5f);
    }
    EXPECT_TRUE(Shown(black->parts[0].handle));
    EXPECT_FALSE(Shown(black->parts[1].handle));
    m_player->RaiseFinder();
    black->Update(1.0f / 60.0f);
    EXPECT_EQ(black->shownIndex, 1);
    EXPECT_FALSE(Shown(black->parts[0].handle));
    EXPECT_TRUE(Shown(black->parts[1].handle));
    Graphics::RenderFrame frame;
    black->QueueDraw(&frame);
    ASSERT_EQ(frame.effectLists[Effect::kCameraFixedEffectQueue].size(), 1u);
    EXPECT_EQ(frame.effectLists[Effect::kCameraFixedEffectQueue][0], black->parts[1].handle);

    // The wet Finder shows only while raised, in the rain.
    auto* wet = Make<Effect::PlayerWetFinder>(&Effect::CreatePlayerWetFinder, Effect::kPlayerWetFinder);
    ASSERT_TRUE(wet->Initialize(&m_data, &key));
    wet->Update(1.0f / 60.0f);
    EXPECT_EQ(Queued(wet, Effect::kCameraFixedEffectQueue), 0u) << "no rain";
    Game::Environment::GetWeatherState()->SetRainEnabled(true);
    m_player->SetRainExposure(true);
    wet->Update(1.0f / 60.0f);
    EXPECT_EQ(Queued(wet, Effect::kCameraFixedEffectQueue), 1u);
    EXPECT_TRUE(Shown(wet->GetEffectHandle()));
    m_player->LowerFinder();
    wet->Update(1.0f / 60.0f);
    EXPECT_FALSE(Shown(wet->GetEffectHandle()));
    Effect::FreeControlObject(wet);
    Effect::FreeControlObject(black);
}

}  // namespace
