// A stage's light and wind areas reach their managers when the stage is
// switched on and leave them when it is switched off; a kind without a live
// manager, or a stage without that file, is skipped.
#include <gtest/gtest.h>

#include <optional>

#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_manager.h"
#include "game/environment/light/light_area_object.h"
#include "game/environment/stage_area_switch.h"
#include "game/environment/wind_area_data.h"
#include "game/environment/wind_area_manager.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"

namespace {

using Game::LightArea::LightAreaDataResource;
using Game::LightArea::LightAreaObject;
using Game::WindArea::WindAreaDataResource;
using Game::WindArea::WindAreaObject;

bool InGroup(const qmgl::CCollisionObject* box, int group)
{
    return group >= 0 && ((box->groupBits >> group) & 1u) != 0;
}

class StageAreaSwitchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
        m_light.emplace("stage.lad", System::get_game_allocator());
        m_wind.emplace("stage.wad", System::get_game_allocator());
        LightAreaObject* light = LightAreaObject::Create();
        ASSERT_NE(light, nullptr);
        light->name = "Room";
        light->scaling = Math::Vector4{10, 10, 10, 0};
        m_light->AddArea(light);
        WindAreaObject* wind = WindAreaObject::Create();
        ASSERT_NE(wind, nullptr);
        wind->name = "Draught";
        wind->scaling = Math::Vector4{10, 10, 10, 0};
        m_wind->AddArea(wind);
    }
    void TearDown() override
    {
        Game::LightArea::DestroyLightAreaManager();
        Game::WindArea::DestroyWindAreaManager();
        m_world->Clear();
        m_light.reset();
        m_wind.reset();
        m_world->ReleaseReference();
        m_system->ReleaseReference();
        EXPECT_EQ(m_collisionArena.LiveCount(), 0);
    }
    qmgl::CCollisionObject* LightBox() { return m_light->boxes[0]; }
    qmgl::CCollisionObject* WindBox() { return m_wind->boxes[0]; }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    std::optional<LightAreaDataResource> m_light;
    std::optional<WindAreaDataResource> m_wind;
};

TEST_F(StageAreaSwitchTest, OnRegistersBothKindsAndOffTakesThemBack)
{
    Game::LightArea::CreateLightAreaManager(m_world);
    Game::WindArea::CreateWindAreaManager(m_world);
    const int lightGroup = Game::LightArea::GetLightAreaEventGroup();
    const int windGroup = Game::WindArea::GetWindAreaEventGroup();
    ASSERT_GE(lightGroup, 0);
    ASSERT_GE(windGroup, 0);

    Game::SwitchStageAreasOn(&*m_light, &*m_wind);
    EXPECT_TRUE(InGroup(LightBox(), lightGroup));
    EXPECT_TRUE(InGroup(WindBox(), windGroup));
    LightAreaObject* found = Game::LightArea::FindLightArea("Room", 4);
    EXPECT_NE(found, nullptr) << "the stage's light areas are searchable once on";
    if (found != nullptr)
        found->ReleaseReference();

    Game::SwitchStageAreasOff(&*m_light, &*m_wind);
    EXPECT_FALSE(InGroup(LightBox(), lightGroup));
    EXPECT_FALSE(InGroup(WindBox(), windGroup));
    EXPECT_EQ(Game::LightArea::FindLightArea("Room", 4), nullptr);
}

TEST_F(StageAreaSwitchTest, MissingManagersAndFilesAreSkipped)
{
    // Outside a scene: no manager of either kind.
    Game::SwitchStageAreasOn(&*m_light, &*m_wind);
    Game::SwitchStageAreasOff(&*m_light, &*m_wind);

    // Only the light manager live, and a stage with no ".wad".
    Game::LightArea::CreateLightAreaManager(m_world);
    Game::SwitchStageAreasOn(&*m_light, nullptr);
    EXPECT_TRUE(InGroup(LightBox(), Game::LightArea::GetLightAreaEventGroup()));
    Game::SwitchStageAreasOn(nullptr, &*m_wind);
    EXPECT_EQ(WindBox()->groupBits, 0u) << "no wind manager: the box stays out of every group";
    Game::SwitchStageAreasOff(&*m_light, nullptr);
    EXPECT_FALSE(InGroup(LightBox(), Game::LightArea::GetLightAreaEventGroup()));
}

}  // namespace
