// Light-area registration, activation and the per-character blend: a
// resource registered once, the target kept while it is overlapped, the
// refused reports, the one-second blend to and from the dummy area, and the
// exact-name search.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>

#include "character/character_manager.h"
#include "game/environment/light/light_area_data.h"
#include "game/environment/light/light_area_manager.h"
#include "game/environment/light/light_area_object.h"
#include "qmgl/collision/world/collision_event_table.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/arena_scope.h"
#include "support/recording_allocator.h"

namespace {

using namespace Game::LightArea;

// A keyed record that is no character.
struct OtherRecord {
    Character::CharacterKey key{7, 2, 0};
};

class LightAreaManagerTest : public ::testing::Test {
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
        m_character = Character::CharacterManager::CreateCharacter(1, 1, 0);
        ASSERT_NE(m_character, nullptr);
        m_body = m_system->CreateSphere(Math::Vector4{0, 0, 0, 1}, 1.0f);
        m_body->userData = m_character;
        CreateLightAreaManager(m_world);
        ASSERT_NE(GetLightAreaActivationHandler(), nullptr);
        m_resource = &m_storage.emplace("stage.lad", System::get_game_allocator());
        const char* names[] = {"AreaA", "AreaB", "AreaC"};
        const Math::Vector4 colours[] = {{1, 0, 0, 0.5f}, {0, 1, 0, 1}, {0, 0, 1, 1}};
        for (int i = 0; i < 3; ++i) {
            LightAreaObject* area = LightAreaObject::Create();
            ASSERT_NE(area, nullptr);
            area->name = names[i];
            area->ambient = colours[i];
            area->scaling = Math::Vector4{10, 10, 10, 0};
            m_resource->AddArea(area);
            m_areas[i] = area;
        }
    }
    void TearDown() override
    {
        DestroyLightAreaManager();
        Character::CharacterManager::Shutdown();
        m_world->Clear();
        m_storage.reset();
        m_body->ReleaseReference();
        m_world->ReleaseReference();
        m_system->ReleaseReference();
        EXPECT_EQ(m_collisionArena.LiveCount(), 0);
    }

    void Report(int area, bool areaFirst = true)
    {
        qmgl::CCollisionObject* box = m_resource->boxes[area];
        if (areaFirst)
            GetLightAreaActivationHandler()->OnEvent(nullptr, box, m_body, 0, nullptr);
        else
            GetLightAreaActivationHandler()->OnEvent(nullptr, m_body, box, 0, nullptr);
    }
    LightAreaBlend& Blend() { return m_character->lightAreaBlend; }
    void ExpectAmbient(float r, float g, float b, float a)
    {
        EXPECT_FLOAT_EQ(Blend().ambient.x, r);
        EXPECT_FLOAT_EQ(Blend().ambient.y, g);
        EXPECT_FLOAT_EQ(Blend().ambient.z, b);
        EXPECT_FLOAT_EQ(Blend().ambient.w, a);
    }

    testsupport::ArenaScope m_arenas;
    testsupport::RecordingAllocator m_collisionArena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    Character::CharacterObject* m_character = nullptr;
    qmgl::CCollisionObject* m_body = nullptr;
    std::optional<LightAreaDataResource> m_storage;
    LightAreaDataResource* m_resource = nullptr;
    LightAreaObject* m_areas[3] = {};
};

TEST_F(LightAreaManagerTest, BoxesCarryTheLightKindAndRegisterOnce)
{
    qmgl::CCollisionObject* box = m_resource->boxes[0];
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->categoryBits, 32u);
    EXPECT_EQ(box->ignoreMask, ~uint64_t{4});
    EXPECT_EQ(box->userData, m_areas[0]);
    const int group = GetLightAreaEventGroup();
    ASSERT_GE(group, 0);

    RemoveLightAreas(m_resource);  // never registered: nothing
    m_areas[1]->enabled = 0;
    AddLightAreas(m_resource);
    EXPECT_EQ(m_areas[1]->enabled, 1) << "registration resets the enabled flags";
    const int32_t once = box->GetReferenceCount();
    EXPECT_NE((box->groupBits >> group) & 1u, 0u);
    AddLightAreas(m_resource);
    EXPECT_EQ(box->GetReferenceCount(), once) << "a second registration adds nothing";
    RemoveLightAreas(m_resource);
    EXPECT_EQ((box->groupBits >> group) & 1u, 0u);
    EXPECT_EQ(box->world, nullptr);
    AddLightAreas(m_resource);
    RemoveAllLightAreas();
    EXPECT_EQ(box->world, nullptr);
}

TEST_F(LightAreaManagerTest, TheTargetStaysWhileOverlappedInEitherOrder)
{
    AddLightAreas(m_resource);
    Report(0);
    UpdateLightAreas(0.1f);
    ASSERT_EQ(Blend().target, m_areas[0]);
    // A then B, then B then A, with the object order swapped too.
    Report(0);
    Report(1, false);
    UpdateLightAreas(0.1f);
    EXPECT_EQ(Blend().target, m_areas[0]);
    Report(1);
    Report(0, false);
    UpdateLightAreas(0.1f);
    EXPECT_EQ(Blend().target, m_areas[0]);
    // Once A is left, B wins.
    Report(1);
    UpdateLightAreas(0.1f);
    EXPECT_EQ(Blend().target, m_areas[1]);
}

TEST_F(LightAreaManagerTest, DisabledAreasAndOtherRecordsChangeNothing)
{
    AddLightAreas(m_resource);
    OtherRecord other;
    qmgl::CCollisionObject* probe = m_system->CreateSphere(Math::Vector4{0, 0, 0, 1}, 1.0f);
    probe->userData = &other;
    GetLightAreaActivationHandler()->OnEvent(nullptr, m_resource->boxes[0], probe, 0, nullptr);
    // Neither object an area box.
    GetLightAreaActivationHandler()->OnEvent(nullptr, probe, m_body, 0, nullptr);
    m_areas[2]->enabled = 0;
    Report(2);
    EXPECT_EQ(Blend().pending, nullptr);
    probe->ReleaseReference();

    ResetLightAreaEnables();
    EXPECT_EQ(m_areas[2]->enabled, 1);
}

TEST_F(LightAreaManagerTest, BlendTraces)
{
    AddLightAreas(m_resource);
    // Entering from nothing: at once.
    Report(0);
    UpdateLightAreas(0.5f);
    ExpectAmbient(1, 0, 0, 0.5f);
    // Leaving every area: to the dummy's (0, 0, 0, 1) over one second.
    UpdateLightAreas(0.5f);
    EXPECT_EQ(Blend().target, GetDummyLightArea());
    ExpectAmbient(0.5f, 0, 0, 0.5f);
    UpdateLightAreas(0.5f);
    ExpectAmbient(0, 0, 0, 1);
    EXPECT_EQ(Blend().from, GetDummyLightArea());
    EXPECT_EQ(Blend().weight, 0.0f);
    // Entering from the dummy: at once.
    Report(0);
    UpdateLightAreas(0.1f);
    ExpectAmbient(1, 0, 0, 0.5f);
    // A retarget at 0.4 continues from 0.4.
    Report(1);
    UpdateLightAreas(0.4f);
    ExpectAmbient(0.6f, 0.4f, 0, 0.5f);
    Report(2);
    UpdateLightAreas(0.1f);
    EXPECT_EQ(Blend().from, m_areas[0]);
    EXPECT_EQ(Blend().target, m_areas[2]);
    ExpectAmbient(0.5f, 0, 0.5f, 0.5f);
    // dt 0 changes nothing, the pending area included.
    Report(1);
    UpdateLightAreas(0.0f);
    EXPECT_EQ(Blend().pending, m_areas[1]);
    EXPECT_EQ(Blend().target, m_areas[2]);
    ExpectAmbient(0.5f, 0, 0.5f, 0.5f);
}

// The character update's plain preset follows the ambient colour the blend
// step writes: a warm area (red above blue) gives "DEFAULT2".
TEST_F(LightAreaManagerTest, TheBlendedAmbientChoosesThePlainPreset)
{
    using Character::CharacterObject;
    AddLightAreas(m_resource);
    EXPECT_STREQ(CharacterObject::ChooseLightPreset(*m_character), "DEFAULT");
    Report(0);  // red
    UpdateLightAreas(0.1f);
    EXPECT_STREQ(CharacterObject::ChooseLightPreset(*m_character), "DEFAULT2");
    Report(2);  // blue, reached after a second's blend
    UpdateLightAreas(0.4f);
    EXPECT_STREQ(CharacterObject::ChooseLightPreset(*m_character), "DEFAULT2");
    Report(2);
    UpdateLightAreas(0.6f);
    EXPECT_STREQ(CharacterObject::ChooseLightPreset(*m_character), "DEFAULT");
}

TEST_F(LightAreaManagerTest, FindComparesWholeNames)
{
    AddLightAreas(m_resource);
    LightAreaObject* found = FindLightArea("AreaB", 5);
    EXPECT_EQ(found, m_areas[1]);
    if (found != nullptr)
        found->ReleaseReference();
    EXPECT_EQ(FindLightArea("Area", 4), nullptr) << "a prefix finds nothing";
    EXPECT_EQ(FindLightArea("AreaBB", 6), nullptr);
    RemoveLightAreas(m_resource);
    EXPECT_EQ(FindLightArea("AreaB", 5), nullptr);
}

TEST(LightAreaManagerLife, WithoutAManagerEveryOperationIsSafe)
{
    EXPECT_FALSE(HasLightAreaManager());
    AddLightAreas(nullptr);
    UpdateLightAreas(1.0f);
    EXPECT_EQ(FindLightArea("x", 1), nullptr);
    EXPECT_EQ(GetDummyLightArea(), nullptr);
}

// A character made while the manager lives joins the character side of
// its group with its blend record at the start values; released, it leaves
// the group and gives back every area reference its record held.
TEST_F(LightAreaManagerTest, CharacterEventsJoinAndLeaveTheGroupAndReleaseTheBlend)
{
    const int group = GetLightAreaEventGroup();
    ASSERT_GE(group, 0);
    Character::CharacterObject* other = Character::CharacterManager::CreateCharacter(2, 5, 0);
    ASSERT_NE(other, nullptr);
    qmgl::CCollisionObject* body = other->collisionBody;
    ASSERT_NE(body, nullptr);
    EXPECT_NE((body->groupBits >> group) & 1u, 0u) << "the created event adds the body on the character side";
    const LightAreaBlend& blend = other->lightAreaBlend;
    EXPECT_EQ(blend.from, nullptr);
    EXPECT_EQ(blend.target, nullptr);
    EXPECT_EQ(blend.pending, nullptr);
    EXPECT_EQ(blend.weight, 0.0f);
    EXPECT_EQ(blend.ambient.w, 1.0f);

    AddLightAreas(m_resource);
    const int32_t before = m_areas[1]->GetReferenceCount();
    GetLightAreaActivationHandler()->OnEvent(nullptr, m_resource->boxes[1], body, 0, nullptr);
    UpdateLightAreas(0.1f);
    ASSERT_EQ(blend.target, m_areas[1]);
    GetLightAreaActivationHandler()->OnEvent(nullptr, m_resource->boxes[0], body, 0, nullptr);
    ASSERT_EQ(blend.pending, m_areas[0]);
    EXPECT_GT(m_areas[1]->GetReferenceCount(), before);

    body->AddReference();  // kept to look at it after the character is gone
    Character::CharacterManager::ReleaseCharacter(other);
    EXPECT_EQ((body->groupBits >> group) & 1u, 0u) << "the release event takes the body out of the group";
    EXPECT_EQ(m_areas[1]->GetReferenceCount(), before) << "from and target released";
    body->ReleaseReference();
}

}  // namespace
