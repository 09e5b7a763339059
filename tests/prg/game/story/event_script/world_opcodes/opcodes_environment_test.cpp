// The environment rows: the light-area switch by exact name (its counted
// reference given back), rain, and the zone and stage-area rows that find
// nothing to change.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_manager.h"
#include "game/environment/light/light_area_object.h"
#include "game/environment/weather_state.h"
#include "game/environment/zone/zone_manager.h"
#include "game/story/event_script/world_opcodes/opcodes_world.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/arena_scope.h"
#include "support/game/event_script_assembler.h"
#include "support/game/event_script_rig.h"
#include "support/recording_allocator.h"

namespace {

namespace es = Game::Story::EventScript;
using Game::LightArea::LightAreaObject;
using testsupport::EventScriptAssembler;

uint32_t RunEnvironmentRow(uint32_t opcode, const std::vector<int32_t>& operands)
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    return instruction.Run();
}

// The flag, then the name as the opcodes store strings.
std::vector<int32_t> SwitchOperands(int32_t flag, const char* name)
{
    std::vector<int32_t> operands{flag};
    for (int32_t word : EventScriptAssembler::ReversedString(name))
        operands.push_back(word);
    return operands;
}

class EnvironmentOpcodesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
        Game::LightArea::CreateLightAreaManager(m_world);
        m_resource = &m_storage.emplace("stage.lad", System::get_game_allocator());
        for (const char* name : {"Hall", "HallB"}) {
            LightAreaObject* area = LightAreaObject::Create();
            ASSERT_NE(area, nullptr);
            area->name = name;
            area->scaling = Math::Vector4{10, 10, 10, 0};
            m_resource->AddArea(area);
        }
        Game::LightArea::AddLightAreas(m_resource);
    }
    void TearDown() override
    {
        Game::LightArea::RemoveLightAreas(m_resource);
        Game::LightArea::DestroyLightAreaManager();
        m_world->Clear();
        m_storage.reset();
        m_world->ReleaseReference();
        m_system->ReleaseReference();
    }
    LightAreaObject* Area(size_t i) const { return m_resource->areas[i]; }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    std::optional<Game::LightArea::LightAreaDataResource> m_storage;
    Game::LightArea::LightAreaDataResource* m_resource = nullptr;
};

TEST_F(EnvironmentOpcodesTest, LightAreaSwitchMatchesTheWholeNameAndGivesItsReferenceBack)
{
    const int32_t references = Area(1)->GetReferenceCount();
    EXPECT_EQ(RunEnvironmentRow(es::kOpSetLightAreaSwitch, SwitchOperands(0, "HallB")), es::kResultAdvance);
    EXPECT_EQ(Area(1)->enabled, 0);
    EXPECT_EQ(Area(0)->enabled, 1) << "a prefix is no match";
    EXPECT_EQ(Area(1)->GetReferenceCount(), references);
    EXPECT_EQ(RunEnvironmentRow(es::kOpSetLightAreaSwitch, SwitchOperands(1, "HallB")), es::kResultAdvance);
    EXPECT_EQ(Area(1)->enabled, 1);
    EXPECT_EQ(RunEnvironmentRow(es::kOpSetLightAreaSwitch, SwitchOperands(0, "Hal")), es::kResultAdvance);
    EXPECT_EQ(Area(0)->enabled, 1);
    EXPECT_EQ(RunEnvironmentRow(es::kOpSetLightAreaSwitch, {0}), es::kResultAdvance) << "no name";
    EXPECT_EQ(RunEnvironmentRow(es::kOpSetStageAreaSwitch, SwitchOperands(0, "Hall")), es::kResultAdvance)
        << "no stage area of the name";
}

TEST_F(EnvironmentOpcodesTest, RainFollowsTheFlag)
{
    EXPECT_EQ(RunEnvironmentRow(es::kOpSetRain, {1}), es::kResultAdvance) << "no weather record";
    Game::Environment::CreateWeatherState();
    Game::Environment::WeatherState* weather = Game::Environment::GetWeatherState();
    ASSERT_NE(weather, nullptr);
    EXPECT_EQ(RunEnvironmentRow(es::kOpSetRain, {1}), es::kResultAdvance);
    EXPECT_TRUE(weather->IsRainEnabled());
    EXPECT_EQ(RunEnvironmentRow(es::kOpSetRain, {0}), es::kResultAdvance);
    EXPECT_FALSE(weather->IsRainEnabled());
    Game::Environment::DestroyWeatherState();
}

TEST_F(EnvironmentOpcodesTest, ZoneRowOutsideTheTableDoesNothing)
{
    Game::ZoneManager* zones = Game::ZoneManager::GetInstance();
    for (int32_t row : {66, 67, -1}) {
        EXPECT_EQ(RunEnvironmentRow(es::kOpChangeZone, {row}), es::kResultAdvance) << row;
        EXPECT_FALSE(zones->IsBusy()) << row;
    }
}

}  // namespace
