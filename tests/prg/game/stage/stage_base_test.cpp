#include "game/stage/stage_base.h"

#include <gtest/gtest.h>

#include <vector>

#include "character/collision/collision_data.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "game/stage/stage_file_data.h"
#include "support/arena_scope.h"
#include "stage_collision_fixture.h"
#include "support/file/file_image.h"
#include "support/recording_allocator.h"
#include "support/game/sod_writer.h"

namespace {

// A stage from its load set's object and collision files: the collision
// run "gate" reaches the gate's instance through the parsed node.
TEST(StageBuildParams, ComeFromTheLoadSetResources)
{
    testsupport::ArenaScope arenas;
    testsupport::RecordingAllocator files;
    testsupport::RecordingAllocator arena;
    qmgl::CCollisionSystem* system = qmgl::CCollisionSystem::Create(&arena, 4, nullptr, 64, 0, nullptr);
    ASSERT_NE(system, nullptr);
    qmgl::S_COLLISION_WORLD_DESC desc;
    qmgl::CCollisionWorld* world = system->CreateWorld(0, &desc);
    ASSERT_NE(world, nullptr);
    {
        const Stage::StageBuildParams none = Stage::MakeStageBuildParams(nullptr, nullptr, nullptr, nullptr, world);
        EXPECT_EQ(none.nodes, nullptr);
        EXPECT_EQ(none.collisionData, nullptr);
        EXPECT_EQ(none.terrain, nullptr);
        EXPECT_EQ(none.world, world);

        testsupport::SodSpec spec;
        testsupport::SodModelRow gate;
        gate.name = "gate";
        gate.endInstance = 1;
        gate.modelIndex = -1;
        spec.models = {gate};
        spec.instances = {{"gate_i", 0, 0, 0, -1}};
        Stage::StageObjectFileData objects("RES:/stage/a.sod", &files);
        testsupport::GiveImage(&objects, &files, testsupport::BuildStageObjectFile(spec));
        objects.Parse(nullptr);

        testsupport::CollisionFileSpec file = stagetest::OneSphereCollisionFile(1.0f);
        testsupport::AppendCollisionEntry(&file, testsupport::AddCollisionName(&file, "gate"), 0, 0, -1);
        System::FileDataResource<Collision::CollisionData> collision("RES:/stage/a.cod", &files);
        testsupport::GiveImage(&collision, &files, testsupport::CollisionFileImage(file));
        collision.TrySetup();
        ASSERT_NE(collision.GetProduct(), nullptr);

        Stage::StageBuildParams params = Stage::MakeStageBuildParams(&objects, nullptr, nullptr, &collision, world);
        EXPECT_EQ(params.nodes, &objects.GetNode());
        EXPECT_EQ(params.collisionData, collision.GetProduct());
        params.collisionOwner = system;
        Stage::StageContent stage(&arena);
        stage.Initialize(params);
        ASSERT_EQ(stage.GetGroupCount(), 1u);
        const Stage::StageModelEntry* entry = stage.GetGroup(0).Entry(0);
        ASSERT_NE(entry->owner, nullptr);
        EXPECT_EQ(entry->owner->collision->BodyCount(), 1u);
        stage.Activate();
        EXPECT_EQ(world->GetObjectCount(), 1u);
        stage.Deactivate();
    }
    world->Clear();
    world->ReleaseReference();
    system->ReleaseReference();
    EXPECT_EQ(arena.LiveCount(), 0);
    EXPECT_EQ(files.LiveCount(), 0);
}

}  // namespace
