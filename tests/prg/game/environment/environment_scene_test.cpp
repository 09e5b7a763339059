// The in-game scene's environment areas: both managers and the stage switch
// come and go with the scene, a step moves the player's blends to the dummy
// areas, the player's blend (or the dummy without a player) lights the
// frame, and the weather starts and ends each scene at its defaults and
// hands its packet to every frame.
#include <gtest/gtest.h>

#include "qmgl/core/math/math_constants.h"

#include <optional>

#include "character/character_manager.h"
#include "game/environment/environment_scene.h"
#include "game/environment/light/accentuate_light_manager.h"
#include "game/environment/rain_area_data.h"
#include "game/environment/rain_area_manager.h"
#include "game/player/player_object.h"
#include "game/environment/light/light_area_manager.h"
#include "game/environment/stage_area_switch.h"
#include "game/environment/weather_state.h"
#include "game/environment/wind_area_manager.h"
#include "graphics/frame/render_frame.h"
#include "character/environment/light_area_blend.h"
#include "support/postfx/post_effect_store.h"
#include "item/accentuate_light.h"
#include "item/item_manager.h"
#include "item/equipment/player_items.h"
#include "support/item/item_manager_scope.h"
#include "character/environment/wind_area_blend.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"
#include "system/game_stage_manager.h"

namespace {

namespace Env = Game::Environment;

// What a play frame takes from the environment, in the in-game hooks' order:
// the rain areas into the weather, the weather's packet, the player's blend.
void SubmitEnvironmentSceneFrame(Graphics::RenderFrame* frame, Env::WeatherState* weather)
{
    Game::RainArea::SubmitRainAreas(frame, true, true);
    weather->BuildRenderPacket(frame);
    Env::SubmitPlayerLightArea(frame, false);
}

class EnvironmentSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
        Character::CharacterManager::Initialize();
    }
    void TearDown() override
    {
        Character::SetPlayerCharacter(nullptr);
        Env::TearDownSceneAreas();
        Character::CharacterManager::Shutdown();
        m_world->Clear();
        m_world->ReleaseReference();
        m_system->ReleaseReference();
        EXPECT_EQ(m_collisionArena.LiveCount(), 0);
    }

    testsupport::ArenaScope m_arenas;
    testsupport::PostEffectScope m_postEffects;
    testsupport::ItemManagerScope m_items;
    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
};

TEST_F(EnvironmentSceneTest, ManagersAndTheStageSwitchLiveForOneScene)
{
    Game::GameStage::GameStageManager* stages = Game::GameStage::GameStageManager::GetInstance();
    ASSERT_NE(stages, nullptr);
    Env::SetUpSceneAreas(m_world);
    EXPECT_TRUE(Game::LightArea::HasLightAreaManager());
    EXPECT_TRUE(Game::WindArea::HasWindAreaManager());
    EXPECT_TRUE(Game::RainArea::HasRainAreaManager());
    EXPECT_NE(Game::RainArea::GetRainAreaWorld(), m_world) << "the rain areas have a world of their own";
    EXPECT_EQ(stages->GetAreaSwitch(), Game::GetEnvironmentAreaSwitch());

    Env::RestartSceneAreas(m_world);
    EXPECT_TRUE(Game::LightArea::HasLightAreaManager());
    EXPECT_EQ(stages->GetAreaSwitch(), Game::GetEnvironmentAreaSwitch());

    Env::TearDownSceneAreas();
    EXPECT_FALSE(Game::LightArea::HasLightAreaManager());
    EXPECT_FALSE(Game::WindArea::HasWindAreaManager());
    EXPECT_FALSE(Game::RainArea::HasRainAreaManager());
    EXPECT_EQ(stages->GetAreaSwitch(), nullptr);
    Env::TearDownSceneAreas();  // a second teardown finds nothing to do
}

TEST_F(EnvironmentSceneTest, AStepMovesEveryCharacterIntoTheDummyAreas)
{
    Env::SetUpSceneAreas(m_world);
    Character::CharacterObject* player = Character::CharacterManager::CreateCharacter(1, 1, 0);
    ASSERT_NE(player, nullptr);
    Env::StepSceneAreas(0.0f);
    EXPECT_EQ(player->lightAreaBlend.target, nullptr) << "dt 0 changes nothing";
    Env::StepSceneAreas(1.0f / 30.0f);
    EXPECT_EQ(player->lightAreaBlend.target, Game::LightArea::GetDummyLightArea());
    EXPECT_EQ(player->windAreaBlend.target, Game::WindArea::GetDummyWindArea());
    EXPECT_EQ(Game::RainArea::GetCurrentRainArea(), Game::RainArea::GetDummyRainArea());
}

// The accentuate lights' owner comes with the scene (enabled again), every
// step switches and fades the lights, and the teardown releases them.
TEST_F(EnvironmentSceneTest, TheAccentuateLightsLiveForOneSceneAndStepWithIt)
{
    Game::AccentuateLight::AccentuateLightManager* lights = Game::AccentuateLight::AccentuateLightManager::GetInstance();
    lights->disabled = 1;
    Env::SetUpSceneAreas(m_world);
    Character::CharacterObject* owner = lights->GetOwner();
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(lights->disabled, 0);
    Character::CharacterObject* player = Character::CharacterManager::CreateCharacter(1, 1, 0);
    ASSERT_NE(player, nullptr);
    Character::SetPlayerCharacter(player);
    lights->AddLight(Item::AccentuateLightRecord{});
    const Item::ItemRange items = Item::CollectItemsOfOwner(owner);
    ASSERT_EQ(items.count, 1u);
    Item::AccentuateLight* light = Item::GetTypedWork<Item::AccentuateLight>(items.first->second);
    ASSERT_NE(light, nullptr);
    ASSERT_EQ(light->active, 0);

    Env::StepSceneAreas(1.0f / 30.0f);
    EXPECT_EQ(light->active, 1);
    EXPECT_EQ(light->near, 1) << "its checks ran";
    lights->disabled = 1;  // as the event script would
    Math::Matrix44 away = Math::IdentityMatrix();
    away.r[3] = Math::Vector4{600.0f, 0.0f, 0.0f, 1.0f};
    player->SetWorldMatrix(away);
    Env::StepSceneAreas(1.0f / 30.0f);
    EXPECT_EQ(light->active, 0);
    EXPECT_EQ(light->near, 0) << "checked again, with the player gone away";

    Env::TearDownSceneAreas();
    EXPECT_EQ(lights->GetOwner(), nullptr);
    EXPECT_EQ(Item::CollectItemsOfOwner(owner).count, 0u) << "the owner's lights are released";
}

TEST_F(EnvironmentSceneTest, ThePlayersBlendOrTheDummyLightsTheFrame)
{
    Env::SetUpSceneAreas(m_world);
    {
        Graphics::RenderFrame frame;
        Env::SubmitPlayerLightArea(&frame, false);
        EXPECT_EQ(frame.parallelLights.size(), 3u) << "no player: the dummy's three lights";
        EXPECT_TRUE(testsupport::StoredPostEffect(0, 7) && testsupport::StoredPostEffect(1, 7))
            << "HDR and colour correction";
        m_postEffects.Clear();
    }
    Character::CharacterObject* player = Character::CharacterManager::CreateCharacter(1, 1, 0);
    ASSERT_NE(player, nullptr);
    Character::SetPlayerCharacter(player);
    {
        Graphics::RenderFrame frame;
        Env::SubmitPlayerLightArea(&frame, true);
        EXPECT_TRUE(frame.parallelLights.empty()) << "a player in no area yet: nothing";
        EXPECT_FALSE(testsupport::StoredPostEffect(0, 7) || testsupport::StoredPostEffect(1, 7));
    }
    Env::StepSceneAreas(0.1f);
    {
        Graphics::RenderFrame frame;
        Env::SubmitPlayerLightArea(&frame, true);
        EXPECT_EQ(frame.parallelLights.size(), 3u) << "the player's blend, now at the dummy area";
        EXPECT_TRUE(testsupport::StoredPostEffect(Graphics::PostEffect::kCategoryHdr, 7));
        EXPECT_TRUE(testsupport::StoredPostEffect(Graphics::PostEffect::kCategoryColorCorrection, 7));
    }
}

TEST_F(EnvironmentSceneTest, TheWeatherStartsAndEndsEachSceneAtItsDefaultsAndReachesEveryFrame)
{
    Env::CreateWeatherState();
    Env::WeatherState* weather = Env::GetWeatherState();
    ASSERT_NE(weather, nullptr);
    weather->SetRainEnabled(true);
    Env::SetUpSceneAreas(m_world);
    EXPECT_FALSE(weather->IsRainEnabled()) << "set-up ends with the defaults";

    weather->SetRainEnabled(true);
    {
        Graphics::RenderFrame frame;
        SubmitEnvironmentSceneFrame(&frame, weather);
        ASSERT_NE(frame.rainState, nullptr);
        EXPECT_EQ(static_cast<const Env::WeatherPacket*>(frame.rainState)->dropCount, 0.0f)
            << "in no rain area: the dummy area's count";
    }
    // The player in a stage's rain area: its rain reaches the frame.
    std::optional<Game::RainArea::RainAreaDataResource> rain;
    rain.emplace("RES:/stage/scene.rad", System::get_game_allocator());
    rain->ParseText(R"(<R><Area name="Yard" rotation="0 0 0 0" scaling="20 20 20 0" translation="0 0 0 1">)"
                    R"(<Rain rain_count="300" rain_range="40" /></Area></R>)");
    ASSERT_EQ(rain->areas.size(), 1u);
    Game::SwitchStageRainAreas(&*rain, true);
    Character::CharacterObject* player = Character::CharacterManager::CreateCharacter(
        Game::Player::GetPlayableCharacterType(0), 1, 0);
    ASSERT_NE(Game::Player::CreatePlayerObject(0, player), nullptr);
    player->boundsMax = Math::Vector4{0.5f, 2.0f, 0.5f, 0.0f};
    Env::StepSceneAreas(1.0f / 30.0f);
    EXPECT_EQ(Game::RainArea::GetCurrentRainArea(), rain->areas[0]);
    {
        Graphics::RenderFrame frame;
        SubmitEnvironmentSceneFrame(&frame, weather);
        ASSERT_NE(frame.rainState, nullptr);
        EXPECT_EQ(static_cast<const Env::WeatherPacket*>(frame.rainState)->dropCount, 300.0f)
            << "rain on: the area's drops go with the packet";
        EXPECT_EQ(frame.parallelLights.size(), 3u) << "and the light areas' share";
    }
    Env::TearDownSceneAreas();
    EXPECT_FALSE(weather->IsRainEnabled()) << "teardown starts with the defaults";
    Env::DestroyWeatherState();
    Game::Player::ClearPlayerCharacter();
}

}  // namespace
