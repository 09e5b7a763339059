// The rain-area manager in its own collision world: registration once, the
// current area's priority while a probe still touches it, the switch at
// once and the dummy area, the two in-rain flags (exclusive boxes, the
// companion alone in rain, rain off), dt 0, and the frame's submission
// (parameters, exclusive records in view, none registered, a full frame
// allocator).
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/buddy/buddy_work.h"
#include "game/environment/rain_area_data.h"
#include "game/environment/rain_area_manager.h"
#include "game/environment/weather_state.h"
#include "game/player/player_object.h"
#include "graphics/frame/render_frame.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"

namespace {

using namespace Game::RainArea;

// A and B overlap on x in [-1, 1]; the porch (an exclusive box) lies inside
// A's left half; the shed is far behind the camera of the submission tests.
constexpr const char kRainAreas[] = R"(<RainAreaData version="0.1" scaling="1">
    <Area name="A" rotation="0 0 0 0" scaling="10 10 10 0" translation="-4 0 0 1">
        <Rain rain_dir_y="-1" rain_count="100" />
    </Area>
    <Area name="B" rotation="0 0 0 0" scaling="10 10 10 0" translation="4 0 0 1">
        <Rain rain_dir_y="-2" rain_count="200" />
        <Splash splash_count="7" />
    </Area>
    <ExclusiveArea name="Porch" rotation="0 0 0 0" scaling="2 6 2 0" translation="-6 0 -5 1" />
    <ExclusiveArea name="Shed" rotation="0 45 0 0" scaling="2 2 2 0" translation="0 0 60 1" />
</RainAreaData>
)";

uint32_t CountOf(const float (&params)[Game::Environment::kRainVectorCount][4])
{
    uint32_t w;
    std::memcpy(&w, &params[5][3], sizeof w);
    return w;
}

class RainAreaManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_arenas.IsComplete());
        m_system = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        Game::Environment::CreateWeatherState();
        Weather().SetRainEnabled(true);
        Character::CharacterManager::Initialize();
        m_player = Make(1);
        m_buddy = Make(2);
        ASSERT_NE(Game::Player::CreatePlayerObject(0, m_player), nullptr);
        ASSERT_NE(Game::Buddy::SetBuddyCharacter(m_buddy), nullptr);
        m_resource.emplace("RES:/stage/test.rad", System::get_game_allocator());
        m_resource->ParseText(kRainAreas);
        ASSERT_EQ(m_resource->areas.size(), 2u);
        ASSERT_EQ(m_resource->exclusiveAreas.size(), 2u);
        CreateRainAreaManager();
        ASSERT_NE(GetRainAreaWorld(), nullptr);
        AddRainAreas(&*m_resource);
        Place(m_player, 100, 0);
        Place(m_buddy, 100, 20);
    }
    void TearDown() override
    {
        DestroyRainAreaManager();
        Game::Buddy::ClearBuddyCharacter();
        Character::CharacterManager::Shutdown();
        Game::Player::ClearPlayerCharacter();
        Game::Environment::DestroyWeatherState();
        m_resource.reset();
        m_system->ReleaseReference();
        EXPECT_EQ(m_collisionArena.LiveCount(), 0) << "a collision reference was kept";
    }

    Character::CharacterObject* Make(uint16_t id)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(
            Game::Player::GetPlayableCharacterType(0), id, 0);
        EXPECT_NE(c, nullptr);
        c->boundsMin = Math::Vector4{-0.25f, 0.0f, -0.25f, 0.0f};
        c->boundsMax = Math::Vector4{0.25f, 1.8f, 0.25f, 0.0f};
        return c;
    }
    static void Place(Character::CharacterObject* c, float x, float z)
    {
        Math::Matrix44 m{};
        m.r[0] = Math::Vector4{1, 0, 0, 0};
        m.r[1] = Math::Vector4{0, 1, 0, 0};
        m.r[2] = Math::Vector4{0, 0, 1, 0};
        m.r[3] = Math::Vector4{x, 0, z, 1};
        c->SetWorldMatrix(m);
    }
    static Game::Environment::WeatherState& Weather() { return *Game::Environment::GetWeatherState(); }
    bool PlayerInRain() const { return Game::Player::GetPlayerObject()->IsRainExposed(); }
    bool BuddyInRain() const { return Game::Buddy::GetBuddyWork()->inRain != 0; }
    RainAreaObject* A() const { return m_resource->areas[0]; }
    RainAreaObject* B() const { return m_resource->areas[1]; }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    std::optional<RainAreaDataResource> m_resource;
    Character::CharacterObject* m_player = nullptr;
    Character::CharacterObject* m_buddy = nullptr;
};

TEST_F(RainAreaManagerTest, StartsOnTheDummyAndRegistersBoxesOnce)
{
    RainAreaObject* dummy = GetDummyRainArea();
    ASSERT_NE(dummy, nullptr);
    EXPECT_EQ(GetCurrentRainArea(), dummy);
    EXPECT_STREQ(dummy->name.c_str(), "DUMMY AREA");
    EXPECT_EQ(dummy->areaScale, 1.0f);
    const Game::Environment::RainParameters zero = {};
    EXPECT_EQ(std::memcmp(dummy->params, zero, sizeof zero), 0);
    for (int i : {kRainPlayerProbe, kRainCompanionProbe}) {
        ASSERT_NE(GetRainProbe(i), nullptr);
        EXPECT_EQ(GetRainProbe(i)->categoryBits, kRainProbeKind);
        EXPECT_EQ(GetRainProbe(i)->ignoreMask, kRainProbeMask);
        EXPECT_EQ(GetRainProbe(i)->world, GetRainAreaWorld());
    }

    qmgl::CCollisionObject* box = m_resource->boxes[0];
    const int32_t once = box->GetReferenceCount();
    const uint32_t groups = box->groupBits;
    EXPECT_EQ(box->world, GetRainAreaWorld());
    EXPECT_EQ(GetRainExclusiveAreaCount(), 2u);
    AddRainAreas(&*m_resource);
    EXPECT_EQ(box->GetReferenceCount(), once) << "a second registration adds nothing";
    EXPECT_EQ(GetRainExclusiveAreaCount(), 2u);
    RemoveRainAreas(&*m_resource);
    EXPECT_EQ(box->world, nullptr);
    EXPECT_EQ(box->groupBits & groups, 0u);
    EXPECT_EQ(GetRainExclusiveAreaCount(), 0u);
    RemoveRainAreas(&*m_resource);  // unregistered: nothing
    AddRainAreas(&*m_resource);
    RemoveAllRainAreas();
    EXPECT_EQ(box->world, nullptr);
    EXPECT_EQ(GetRainExclusiveAreaCount(), 0u);
}

TEST_F(RainAreaManagerTest, TheCurrentAreaKeepsPriorityUntilNoProbeTouchesIt)
{
    Place(m_player, -6, 3);  // A only
    UpdateRainAreas(0.5f);
    EXPECT_EQ(GetCurrentRainArea(), A());
    EXPECT_TRUE(PlayerInRain());
    EXPECT_TRUE(BuddyInRain()) << "a flag is cleared only when no probe touches rain or by an exclusive box";

    Place(m_player, 0, 3);  // A and B
    UpdateRainAreas(0.5f);
    EXPECT_EQ(GetCurrentRainArea(), A());
    Place(m_buddy, 6, 3);  // the companion in B alone, the player still in A
    UpdateRainAreas(0.5f);
    EXPECT_EQ(GetCurrentRainArea(), A());

    Place(m_player, 6, 3);  // nobody in A any more
    UpdateRainAreas(0.5f);
    EXPECT_EQ(GetCurrentRainArea(), B()) << "switched at once, without blending";

    Place(m_player, 100, 0);
    Place(m_buddy, 100, 20);
    UpdateRainAreas(0.5f);
    EXPECT_EQ(GetCurrentRainArea(), GetDummyRainArea());
    EXPECT_FALSE(PlayerInRain());
    EXPECT_FALSE(BuddyInRain());
}

TEST_F(RainAreaManagerTest, InRainFlagsFollowTheRainSwitchAndTheExclusiveBoxes)
{
    // Only the companion in rain: the area becomes current and the player's
    // flag keeps the rain switch.
    Place(m_buddy, 6, 0);
    UpdateRainAreas(0.5f);
    EXPECT_EQ(GetCurrentRainArea(), B());
    EXPECT_TRUE(PlayerInRain());
    EXPECT_TRUE(BuddyInRain());

    // The player under the porch (inside A too): dry; the companion is not.
    Place(m_player, -6, -5);
    UpdateRainAreas(0.5f);
    EXPECT_FALSE(PlayerInRain());
    EXPECT_TRUE(BuddyInRain());
    Place(m_buddy, -6, -5);
    Place(m_player, 6, 0);
    UpdateRainAreas(0.5f);
    EXPECT_TRUE(PlayerInRain());
    EXPECT_FALSE(BuddyInRain());

    // dt 0 changes nothing: neither the flags nor the current area.
    RainAreaObject* before = GetCurrentRainArea();
    Place(m_player, 100, 0);
    Place(m_buddy, 100, 20);
    UpdateRainAreas(0.0f);
    EXPECT_TRUE(PlayerInRain());
    EXPECT_FALSE(BuddyInRain());
    EXPECT_EQ(GetCurrentRainArea(), before);

    // Rain off: nobody is in rain, although the area stays current.
    Weather().SetRainEnabled(false);
    Place(m_player, 6, 0);
    Place(m_buddy, 6, 0);
    UpdateRainAreas(0.5f);
    EXPECT_EQ(GetCurrentRainArea(), B());
    EXPECT_FALSE(PlayerInRain());
    EXPECT_FALSE(BuddyInRain());
}

TEST_F(RainAreaManagerTest, ProbesSitOnTheMiddleOfTheirCharacters)
{
    Place(m_player, 3, -2);
    UpdateRainAreas(0.5f);
    Math::Vector4 at{};
    GetRainProbe(kRainPlayerProbe)->GetPosition(&at);
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.y, 0.9f);
    EXPECT_FLOAT_EQ(at.z, -2.0f);
    EXPECT_EQ(GetRainProbe(kRainPlayerProbe)->userData, m_player);
    EXPECT_EQ(GetRainProbe(kRainCompanionProbe)->userData, m_buddy);

    // Without a companion its probe follows nobody.
    Game::Buddy::ClearBuddyCharacter();
    UpdateRainAreas(0.5f);
    EXPECT_EQ(GetRainProbe(kRainCompanionProbe)->userData, nullptr);
}

// Looking down -z from the origin: x and y in [-20, 20], depth 0..100.
void LookDownMinusZ(Graphics::RenderFrame& frame)
{
    Math::Matrix44 m{};
    m.r[0] = Math::Vector4{1.0f / 20, 0, 0, 0};
    m.r[1] = Math::Vector4{0, 1.0f / 20, 0, 0};
    m.r[2] = Math::Vector4{0, 0, -1.0f / 100, 0};
    m.r[3] = Math::Vector4{0, 0, 0, 1};
    frame.mainCamera.viewProjection = m;
    frame.mainCamera.flags = 0;
}

TEST_F(RainAreaManagerTest, SubmissionCopiesTheCurrentAreaAndTheExclusiveRecordsInView)
{
    Place(m_player, 6, 0);
    UpdateRainAreas(0.5f);
    ASSERT_EQ(GetCurrentRainArea(), B());
    Graphics::RenderFrame frame;
    LookDownMinusZ(frame);

    // Copy off: the weather keeps its own parameters (the cutscene's).
    const uint32_t before = Weather().GetRainCount();
    SubmitRainAreas(&frame, false, true);
    EXPECT_EQ(Weather().GetRainCount(), before);
    SubmitRainAreas(&frame, true, true);
    EXPECT_EQ(CountOf(Weather().Parameters()), 200u);
    EXPECT_EQ(Weather().GetSplashCount(), 7u);
    EXPECT_EQ(Weather().Parameters()[2][1], -2.0f);
    EXPECT_EQ(Weather().Parameters()[3][3], 0.0f) << "the file's missing wind, not the weather default";

    // The porch is in front of the camera, the shed behind it.
    ASSERT_EQ(Weather().GetExclusiveCount(), 1u);
    const auto* records = static_cast<const float*>(Weather().GetExclusiveRecords());
    ASSERT_NE(records, nullptr);
    EXPECT_EQ(std::memcmp(records, m_resource->exclusiveAreas[0]->record, 64), 0);

    // Turned round, the camera sees the shed only.
    frame.mainCamera.viewProjection.r[2].z = 1.0f / 100;
    SubmitRainAreas(&frame, true, true);
    ASSERT_EQ(Weather().GetExclusiveCount(), 1u);
    records = static_cast<const float*>(Weather().GetExclusiveRecords());
    EXPECT_EQ(std::memcmp(records, m_resource->exclusiveAreas[1]->record, 64), 0);

    // Looking away from both: none.
    frame.mainCamera.viewProjection.r[2].z = -1.0f / 100;
    frame.mainCamera.viewProjection.r[0].w = 0.0f;
    for (RainExclusiveAreaObject* area : m_resource->exclusiveAreas)
        area->translation.y = 500.0f;
    SubmitRainAreas(&frame, true, true);
    EXPECT_EQ(Weather().GetExclusiveCount(), 0u);
}

TEST_F(RainAreaManagerTest, SubmissionWithoutExclusiveAreasOrFrameMemoryCarriesNone)
{
    Graphics::RenderFrame frame;
    LookDownMinusZ(frame);
    SubmitRainAreas(&frame, true, true);
    ASSERT_EQ(Weather().GetExclusiveCount(), 1u);

    // A full frame allocator: no records.
    System::QuickAllocator& allocator = frame.GetAllocator();
    ASSERT_NE(allocator.AllocateAligned(static_cast<uint64_t>(allocator.GetMaxFreeBlockSize()), 1, nullptr),
              nullptr);
    SubmitRainAreas(&frame, true, true);
    EXPECT_EQ(Weather().GetExclusiveCount(), 0u);
    EXPECT_EQ(Weather().GetExclusiveRecords(), nullptr);

    // None registered: count 0, records null; without the list, left alone.
    Graphics::RenderFrame fresh;
    LookDownMinusZ(fresh);
    SubmitRainAreas(&fresh, true, true);
    ASSERT_EQ(Weather().GetExclusiveCount(), 1u);
    RemoveRainAreas(&*m_resource);
    SubmitRainAreas(&fresh, true, false);
    EXPECT_EQ(Weather().GetExclusiveCount(), 1u);
    SubmitRainAreas(&fresh, true, true);
    EXPECT_EQ(Weather().GetExclusiveCount(), 0u);
    EXPECT_EQ(Weather().GetExclusiveRecords(), nullptr);
    EXPECT_EQ(CountOf(Weather().Parameters()), 0u) << "the dummy area's parameters";
}

}  // namespace
