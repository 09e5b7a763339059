// What a character's probes read of the stage's own bodies: a stage object
// whose collision run holds a floor and a water surface over it, built from
// collision data as the stage builds it, made in the world and probed by the
// move state. The water tests and the footsteps' surface rows read the
// bodies' surface masks, not the category word the queries filter by.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "character/character_manager.h"
#include "character/character_sound_queries.h"
#include "character/collision/collision_data.h"
#include "character/collision/move_state.h"
#include "game/stage/model/stage_model_entry.h"
#include "game/stage/model/stage_model_node.h"
#include "game/stage/stage_collision_set.h"
#include "game/stage/stage_object_table.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"
#include "../../character/character_world_fixture.h"

namespace {

using Character::CharacterObject;
using Math::Vector4;

// Flag bits of the collision records: ground, surface, and the two kinds
// of water.
constexpr uint32_t kGroundBit = 9;
constexpr uint32_t kSurfaceBit = 8;
constexpr uint32_t kMarkedWaterBit = 7;
constexpr uint32_t kDeepWaterBit = 26;
// The floor's top, and the water's 40 above it.
constexpr float kWaterTop = 40.0f;

testsupport::CollisionNodeSpec Slab(float top)
{
    testsupport::CollisionDataSpec box;
    box.kinds = {0};
    box.records = {testsupport::BoxRecord(Vector4{0, 0, 0, 0}, Vector4{500, 10, 500, 0})};
    testsupport::CollisionNodeSpec node;
    node.shape = testsupport::CollisionDataImage(box);
    node.hasPosition = true;
    node.position = {0.0f, top - 10.0f, 0.0f};
    return node;
}

class StageSurfaceProbeTest : public charactertest::CharacterWorldTest {
protected:
    void TearDown() override
    {
        m_table.reset();
        EXPECT_EQ(m_stageArena.LiveCount(), 0) << "the table kept stage memory";
        CharacterWorldTest::TearDown();
    }

    // A stage object whose run is the floor and a surface slab with the
    // given flag bits, active in the world.
    void BuildStage(const std::vector<uint32_t>& surfaceBits)
    {
        testsupport::CollisionFileSpec file;
        testsupport::CollisionFlagSetSpec surface;
        for (uint32_t bit : surfaceBits)
            surface.flags.push_back({bit, true});
        file.flagSets = {testsupport::CollisionFlagSetSpec{{{kGroundBit, true}}}, surface};
        file.nodes = {Slab(0.0f), Slab(kWaterTop)};
        const uint32_t name = testsupport::AddCollisionName(&file, "pool");
        testsupport::AppendCollisionEntry(&file, name, 0, 0, -1);
        testsupport::AppendCollisionEntry(&file, name, 1, 1, -1);
        const std::vector<uint8_t> bytes = testsupport::CollisionFileImage(file);
        m_words.assign((bytes.size() + 3) / 4 + 1, 0u);
        std::memcpy(m_words.data(), bytes.data(), bytes.size());
        m_data = std::make_unique<Collision::CollisionData>(reinterpret_cast<const uint8_t*>(m_words.data()),
                                                            bytes.size(), nullptr);
        ASSERT_EQ(m_data->entryCount, 2u);

        m_transform.scale[0] = m_transform.scale[1] = m_transform.scale[2] = m_transform.scale[3] = 1.0f;
        for (int k = 0; k < 16; ++k)
            m_transform.matrix[k] = k % 5 == 0 ? 1.0f : 0.0f;
        m_entry.transform = &m_transform;
        m_table = std::make_unique<Stage::StageObjectTable>(&m_stageArena);
        m_table->SetCollisionSource(m_data.get(), m_world, m_system);
        Stage::StageObject* object = m_table->CreateDynamicObject(&m_entry);
        ASSERT_NE(object, nullptr);
        ASSERT_TRUE(m_table->AttachCollisionRun(object, m_data->entries, m_data->entries + 2, nullptr));
        m_table->ActivateAll();
        ASSERT_TRUE(m_world->UpdateBroadPhase(false, nullptr, nullptr, 0, false));
    }

    // A character standing on the floor, its probes run once.
    CharacterObject* ProbedCharacter()
    {
        CharacterObject* c = Character::CharacterManager::CreateCharacter(33, 1, 0);
        EXPECT_NE(c, nullptr);
        if (c == nullptr)
            return nullptr;
        c->SetWorldMatrix(Math::Matrix44{{Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0},
                                          Vector4{0, 0, 0, 1}}});
        Character::CharacterUpdateContext context;
        context.collisionWorld = m_world;
        c->moveState.UpdateProbes(c, context, nullptr);
        return c;
    }

    testsupport::RecordingAllocator m_stageArena;
    std::vector<uint32_t> m_words;
    std::unique_ptr<Collision::CollisionData> m_data;
    Stage::StageTransformRecord m_transform{};
    Stage::StageModelEntry m_entry;
    std::unique_ptr<Stage::StageObjectTable> m_table;
};

TEST_F(StageSurfaceProbeTest, StageWaterIsWaterToTheMoveStateAndTheFootsteps)
{
    struct Case {
        const char* name;
        std::vector<uint32_t> surfaceBits;
        int32_t waterState;
        bool inWater;
    };
    const Case cases[] = {
        {"marked water", {kSurfaceBit, kMarkedWaterBit}, 2, true},
        {"deep water", {kSurfaceBit, kDeepWaterBit}, 1, true},
        {"a dry surface", {kSurfaceBit}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(BuildStage(c.surfaceBits));
        uint64_t surfaceMask = 0;
        for (uint32_t bit : c.surfaceBits)
            surfaceMask |= uint64_t{1} << bit;
        const Stage::StageBody& water = m_table->NextDynamic(nullptr)->collision->Bodies()[1];
        EXPECT_EQ(water.ref.object->categoryBits, c.inWater ? 0x810u : 0x10u) << "what the surface probe finds";

        CharacterObject* character = ProbedCharacter();
        ASSERT_NE(character, nullptr);
        const Character::MoveState& move = character->moveState;
        EXPECT_EQ(move.groundBelow.attribute, uint64_t{1} << kGroundBit) << "the floor's mask, not its category";
        EXPECT_EQ(move.surfaceBelow.flag, 1);
        EXPECT_EQ(move.surfaceBelow.attribute, surfaceMask);
        EXPECT_EQ(move.HasGroundFlags(), c.inWater);
        EXPECT_EQ(CharacterObject::GetWaterState(character), c.waterState);
        // The footsteps choose their row by the surface she stands in.
        const Character::StandingGround ground = Character::GetStandingGround(*character);
        EXPECT_TRUE(ground.valid);
        EXPECT_EQ(ground.attribute, surfaceMask);
        Character::CharacterManager::ReleaseCharacter(character);
        m_table.reset();
    }
}

}  // namespace
