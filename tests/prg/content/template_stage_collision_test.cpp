// The template stage's collision as the stage builds it: each object's run
// of BOCHI_00's collision file becomes a list set whose bodies the game's
// reader makes in a world, and the terrain stage TEST0_00's height map a
// height-map set; then the character's probes look at them. The floors
// (a box in room A, a triangle mesh in room B, a mesh block under the
// hall) are ground at the floor's top, the dividing wall's polyhedra and
// the door walls, and the height map lies where its grid puts it.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "character/collision/collision_data.h"
#include "character/collision/collision_probe.h"
#include "character/collision/contact_tally.h"
#include "character/collision/move_state.h"
#include "game/stage/stage_collision_set.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/world/collision_world_queries.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/terrain/terrain_data.h"
#include "support/collision/height_map_hook_scope.h"
#include "support/content/template_content.h"
#include "support/content/world/template_stage_layout.h"
#include "support/file/file_image.h"
#include "support/recording_allocator.h"
#include "support/temp_directory.h"
#include "system/resource/terrain_data_resource.h"
#include "../character/character_world_fixture.h"

namespace {

namespace ts = testsupport::template_stage;
using Math::Vector4;

constexpr uint64_t kGroundMask = uint64_t{1} << 9;
constexpr uint64_t kWallMask = uint64_t{1} << 35;
// The stage bodies' categories: ground and walls.
constexpr uint64_t kGroundCategory = 0x1;
constexpr uint64_t kWallCategory = 0x2;
constexpr float kNear = 1e-3f;

Math::Matrix44 StandingAt(float x, float y, float z)
{
    return Math::Matrix44{{Vector4{1, 0, 0, 0}, Vector4{0, 1, 0, 0}, Vector4{0, 0, 1, 0}, Vector4{x, y, z, 1}}};
}

// The door's one joint stands in the doorway, where its motion starts.
bool DoorJoint(const void*, int32_t joint, Math::Matrix44* out)
{
    if (joint != 0)
        return false;
    *out = StandingAt(ts::kDoor.x, ts::kDoor.y, ts::kDoor.z);
    return true;
}

void CountFace(void* user, uint64_t mask)
{
    static_cast<std::vector<uint64_t>*>(user)->push_back(mask);
}

class TemplateStageCollisionTest : public charactertest::CharacterWorldTest {
protected:
    void SetUp() override
    {
        CharacterWorldTest::SetUp();
        content.WriteStage();
        content.WriteTerrainStage();
        const std::vector<uint8_t> bytes = Read(std::string("stage/") + ts::kFolder + "/" + ts::kFolder + ".cod");
        ASSERT_FALSE(bytes.empty());
        m_words.assign(bytes.size() / 4 + 1, 0u);
        std::memcpy(m_words.data(), bytes.data(), bytes.size());
        m_data = std::make_unique<Collision::CollisionData>(reinterpret_cast<const uint8_t*>(m_words.data()),
                                                            bytes.size(), &m_dataArena);
        ASSERT_GT(m_data->entryCount, 0u);
    }

    void ReleaseResources() override
    {
        for (Stage::CollisionSet* set : m_sets)
            Stage::CollisionSet::Destroy(set);
        m_sets.clear();
        m_terrain.reset();
    }

    std::vector<uint8_t> Read(const std::string& relative) const
    {
        std::ifstream in(std::filesystem::path(folder.Path()) / relative, std::ios::binary);
        return std::vector<uint8_t>{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The entry of the object's run, its first.
    const Collision::CollisionEntry* RunOf(const char* object) const
    {
        for (const Collision::CollisionEntry* e = m_data->entries; e < m_data->entries + m_data->entryCount;
             e = m_data->FindRunEnd(e)) {
            uint32_t length = 0;
            const char* name = m_data->GetEntryName(e, &length);
            if (name != nullptr && std::string(name, length) == object)
                return e;
        }
        return nullptr;
    }

    // Every object's run as the stage builds it, its bodies in the world
    // where the objects stand (the rooms at the origin, the door's at its
    // joint).
    void MakeStageBodies()
    {
        for (const Collision::CollisionEntry* e = m_data->entries; e < m_data->entries + m_data->entryCount;) {
            const Collision::CollisionEntry* end = m_data->FindRunEnd(e);
            Stage::CollisionSet* set = Stage::CollisionSet::CreateList(&m_stageArena, m_data.get(), e, end, nullptr);
            ASSERT_NE(set, nullptr);
            m_sets.push_back(set);
            ASSERT_TRUE(set->CreateBodies(m_world, m_system, m_data.get()));
            Stage::BodyTransformSource source;
            source.world = StandingAt(0.0f, 0.0f, 0.0f);
            source.jointMatrix = &DoorJoint;
            set->SetTransforms(source);
            e = end;
        }
    }

    // The terrain stage's height map, read as the program reads its terrain
    // file and made a body as the stage makes it.
    void MakeTerrainBody()
    {
        ASSERT_NE(m_rig.device, nullptr);
        const std::string relative = std::string("stage/") + ts::kTerrainFolder + "/" + ts::kTerrainFolder + ".trd";
        m_terrain.emplace(relative.c_str(), &m_files);
        testsupport::GiveImage(&*m_terrain, &m_files, Read(relative));
        {
            const testsupport::HeightMapHookScope hook;
            m_terrain->Build(m_rig.device);
        }
        const qmgl::CTerrainData* terrain = m_terrain->GetTerrain();
        ASSERT_NE(terrain, nullptr);
        Stage::StageHeightMapSource source;
        source.resource = static_cast<qmgl::CHeightMapResource*>(terrain->HeightMap());
        ASSERT_NE(source.resource, nullptr);
        Stage::CollisionSet* set = Stage::CollisionSet::CreateHeightMap(&m_stageArena, source);
        ASSERT_NE(set, nullptr);
        m_sets.push_back(set);
        ASSERT_TRUE(set->CreateBodies(m_world, m_system, nullptr));
    }

    struct Hit {
        bool hit = false;
        Vector4 point{}, normal{};
        int shapeType = -1;
        uint64_t surface = 0;
    };

    Hit Probe(const Vector4& origin, const Vector4& direction, float length, uint64_t category)
    {
        EXPECT_TRUE(m_world->UpdateBroadPhase(false, nullptr, nullptr, 0, false));
        Collision::ProbeHit probe;
        Collision::CastProbe(&probe, m_world, origin, direction, length, category, 1, qmgl::S_RAY_OPTIONS{});
        Hit hit;
        if (probe.hitObject == nullptr)
            return hit;
        hit.hit = true;
        hit.point = probe.hitPosition;
        hit.normal = probe.hitNormal;
        hit.shapeType = static_cast<int>(probe.hitObject->GetShapeType());
        hit.surface = Collision::ReadHitAttribute(probe, true, 0);
        return hit;
    }

    // The character's ground probe: straight down from 200 above.
    Hit Ground(float x, float z)
    {
        return Probe(Vector4{x, 200.0f, z, 1.0f}, Vector4{0, -1, 0, 0}, 2200.0f, kGroundCategory);
    }

    testsupport::TempDirectory folder;
    testsupport::TemplateContent content{folder.Path()};
    testsupport::RecordingAllocator m_dataArena;
    testsupport::RecordingAllocator m_stageArena;
    testsupport::RecordingAllocator m_files;
    devicetest::DeviceRig m_rig;
    std::vector<uint32_t> m_words;
    std::unique_ptr<Collision::CollisionData> m_data;
    // Held in place: the resource's memory is not the heap's to free.
    std::optional<System::TerrainDataResource> m_terrain;
    std::vector<Stage::CollisionSet*> m_sets;
};

TEST_F(TemplateStageCollisionTest, EveryFloorIsGroundAtTheFloorsTopWhateverItsShape)
{
    ASSERT_NO_FATAL_FAILURE(MakeStageBodies());
    struct Case {
        const char* name;
        float x, z;
        int shapeType;
    };
    const float hallZ = ts::kRoomA.z - ts::kRoomHalf - ts::kHallDepth / 2.0f;
    const Case cases[] = {
        {"room A's box", ts::kStart.x, ts::kStart.z, qmgl::kCollisionShapeBox},
        {"room B's mesh", ts::kRoomB.x, ts::kRoomB.z, qmgl::kCollisionShapeMesh},
        {"room B's mesh at the item", ts::kItemPlace.x, ts::kItemPlace.z, qmgl::kCollisionShapeMesh},
        {"room B's mesh by its far corner", ts::kRoomB.x + ts::kRoomHalf - 1.0f, ts::kRoomB.z + ts::kRoomHalf - 1.0f,
         qmgl::kCollisionShapeMesh},
        {"the hall's mesh block", ts::kRoomA.x + 100.0f, hallZ, qmgl::kCollisionShapeMesh},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hit hit = Ground(c.x, c.z);
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.shapeType, c.shapeType);
        EXPECT_NEAR(hit.point.y, ts::kFloorTop, kNear);
        EXPECT_NEAR(hit.normal.y, 1.0f, kNear);
        EXPECT_EQ(hit.surface, kGroundMask) << "the footsteps' and the water tests' mask";
    }
    // Past room B's far wall there is no floor.
    EXPECT_FALSE(Ground(ts::kRoomB.x + ts::kRoomHalf + 10.0f, ts::kRoomB.z).hit);
}

TEST_F(TemplateStageCollisionTest, TheDividingWallsPolyhedraAndTheDoorStopARayAcrossTheRooms)
{
    ASSERT_NO_FATAL_FAILURE(MakeStageBodies());
    struct Case {
        const char* name;
        float z;
        float wallFace;
        int shapeType;
    };
    const float wallFace = ts::kDoor.x - ts::kWallHalfThickness;
    const Case cases[] = {
        {"the piece towards -z", ts::kDoor.z - ts::kDoorHalfWidth - 100.0f, wallFace,
         qmgl::kCollisionShapePolyhedron},
        {"the piece towards +z", ts::kDoor.z + ts::kDoorHalfWidth + 100.0f, wallFace,
         qmgl::kCollisionShapePolyhedron},
        {"the shut door", ts::kDoor.z, ts::kDoor.x - ts::kWallHalfThickness / 2.0f, qmgl::kCollisionShapeBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hit hit = Probe(Vector4{ts::kStart.x, ts::kFloorTop + 100.0f, c.z, 1.0f}, Vector4{1, 0, 0, 0},
                              2.0f * ts::kRoomHalf, kWallCategory);
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.shapeType, c.shapeType);
        EXPECT_NEAR(hit.point.x, c.wallFace, kNear);
        EXPECT_NEAR(hit.normal.x, -1.0f, kNear);
        EXPECT_EQ(hit.surface, kWallMask);
    }
    // Above the wall's top the ray passes.
    EXPECT_FALSE(Probe(Vector4{ts::kStart.x, ts::kFloorTop + ts::kWallHeight + 10.0f, ts::kStart.z, 1.0f},
                       Vector4{1, 0, 0, 0}, 2.0f * ts::kRoomHalf, kWallCategory)
                     .hit);
}

TEST_F(TemplateStageCollisionTest, RoomBsMeshFloorGivesItsFacesTheirFlagsOneByOne)
{
    const Collision::CollisionEntry* floor = RunOf(ts::kRoomBObject);
    ASSERT_NE(floor, nullptr);
    const uint32_t faces = Collision::CollisionData::GetFaceCount(floor);
    ASSERT_GT(faces, 0u) << "the entry's flags field counts its faces";
    std::vector<uint64_t> masks;
    EXPECT_EQ(m_data->ReadAttributes(floor, &CountFace, &masks, true), kGroundMask);
    ASSERT_EQ(masks.size(), faces) << "one mask per face of the mesh";
    size_t ground = 0, walls = 0;
    for (uint64_t mask : masks) {
        ground += mask == kGroundMask;
        walls += mask == kWallMask;
    }
    // The top's grid of squares is ground, the slab's four edges and its
    // underside walls, two triangles each.
    EXPECT_EQ(walls, 10u);
    EXPECT_EQ(ground, faces - walls);
    // The stage's body takes the whole object's: the list's first element.
    EXPECT_EQ(m_data->ReadAttributes(floor, nullptr, nullptr, false), kGroundMask);
    EXPECT_EQ(m_dataArena.LiveCount(), 0) << "the face masks' array is freed";
}

// Room B's earth patch, a height map block of the stage's own collision, is
// ground with the earth's surface bit where its node puts it: its samples'
// heights at the grid's points, the ripple between them, and the mesh floor
// again past its edge and in the room's middle.
TEST_F(TemplateStageCollisionTest, RoomBsEarthPatchIsAHeightMapOfGroundAcrossTheWalkEast)
{
    ASSERT_NO_FATAL_FAILURE(MakeStageBodies());
    constexpr uint64_t kEarthMask = kGroundMask | uint64_t{1} << ts::kEarthSurfaceBit;
    const float low = ts::kFloorTop + ts::kEarthLow;
    const float high = ts::kFloorTop + ts::kEarthHigh;
    const float fromZ = ts::kDoor.z - ts::kEarthHalfZ;
    struct Case {
        const char* name;
        float x, z;
        float height;
        int shapeType;
        uint64_t surface;
    };
    const Case cases[] = {
        {"a low sample by the doorway", ts::kEarthFromX, fromZ, low, qmgl::kCollisionShapeHeightMap, kEarthMask},
        {"a high sample", ts::kEarthFromX + ts::kEarthCell, fromZ, high, qmgl::kCollisionShapeHeightMap,
         kEarthMask},
        {"half way along a cell's edge", ts::kEarthFromX + 15.0f, fromZ + 20.0f, (low + high) / 2.0f,
         qmgl::kCollisionShapeHeightMap, kEarthMask},
        {"on the walk east", 390.0f, ts::kDoor.z, low, qmgl::kCollisionShapeHeightMap, kEarthMask},
        {"past its east edge", ts::kEarthToX + 5.0f, ts::kDoor.z, ts::kFloorTop, qmgl::kCollisionShapeMesh,
         kGroundMask},
        {"past its -z edge", 400.0f, fromZ - 5.0f, ts::kFloorTop, qmgl::kCollisionShapeMesh, kGroundMask},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hit hit = Ground(c.x, c.z);
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.shapeType, c.shapeType);
        EXPECT_NEAR(hit.point.y, c.height, 1e-2f);
        EXPECT_GT(hit.normal.y, 0.99f);
        EXPECT_EQ(hit.surface, c.surface);
    }
}

TEST_F(TemplateStageCollisionTest, TheTerrainsHeightMapMeetsRoomBOnlyWhereItsGridLies)
{
    ASSERT_NO_FATAL_FAILURE(MakeStageBodies());
    ASSERT_NO_FATAL_FAILURE(MakeTerrainBody());
    struct Case {
        const char* name;
        float x, z;
        float height;
        int shapeType;
    };
    const float terrainTop = ts::kFloorTop + ts::kTerrainAboveFloor;
    const float strip = (ts::kRoomB.z + ts::kRoomHalf) / 2.0f;
    const Case cases[] = {
        {"room B by its +z wall, on the terrain", ts::kRoomB.x, strip, terrainTop, qmgl::kCollisionShapeHeightMap},
        {"room B's middle, off the grid", ts::kRoomB.x, ts::kRoomB.z, ts::kFloorTop, qmgl::kCollisionShapeMesh},
        {"room A over the grid's holes", ts::kHintPoint.x, strip, ts::kFloorTop, qmgl::kCollisionShapeBox},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Hit hit = Ground(c.x, c.z);
        ASSERT_TRUE(hit.hit);
        EXPECT_EQ(hit.shapeType, c.shapeType);
        EXPECT_NEAR(hit.point.y, c.height, 1e-2f);
        EXPECT_NEAR(hit.normal.y, 1.0f, kNear);
    }
}

TEST_F(TemplateStageCollisionTest, ASphereSweepMeetsTheWallsAndTheHeightMapButPassesTheMeshFloors)
{
    ASSERT_NO_FATAL_FAILURE(MakeStageBodies());
    ASSERT_NO_FATAL_FAILURE(MakeTerrainBody());
    ASSERT_TRUE(m_world->UpdateBroadPhase(false, nullptr, nullptr, 0, false));
    constexpr int kNone = -1;
    constexpr float kRadius = 10.0f;
    struct Case {
        const char* name;
        Vector4 from, direction;
        int shapeType;
        Vector4 point;
    };
    const float y = ts::kFloorTop + 100.0f;
    const float strip = (ts::kRoomB.z + ts::kRoomHalf) / 2.0f;
    const float wallFace = ts::kDoor.x - ts::kWallHalfThickness;
    const Vector4 down{0, -1, 0, 0};
    const Vector4 across{1, 0, 0, 0};
    const Case cases[] = {
        {"across to a wall piece", Vector4{ts::kStart.x, y, -400, 1}, across, qmgl::kCollisionShapePolyhedron,
         Vector4{wallFace, y, -400, 1}},
        {"down on room A's box", Vector4{ts::kStart.x, y, ts::kStart.z, 1}, down, qmgl::kCollisionShapeBox,
         Vector4{ts::kStart.x, ts::kFloorTop, ts::kStart.z, 1}},
        {"down on the height map", Vector4{ts::kRoomB.x, y, strip, 1}, down, qmgl::kCollisionShapeHeightMap,
         Vector4{ts::kRoomB.x, ts::kFloorTop + ts::kTerrainAboveFloor, strip, 1}},
        // Sweeps never meet a triangle mesh: the photo camera's sweep goes
        // through room B's floor, its ray down finds it.
        {"down on room B's mesh", Vector4{ts::kRoomB.x, y, ts::kRoomB.z, 1}, down, kNone, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qmgl::CCollisionObject* hits[4] = {};
        Vector4 points[4] = {};
        qmgl::S_COLLISION_SPHERE_SWEEP_QUERY query;
        query.centre = c.from;
        query.direction = c.direction;
        query.maxDistance = ts::kRoomHalf;
        query.radius = kRadius;
        query.maxHits = 4;
        query.objects = hits;
        query.points = points;
        m_world->SweepSphere(&query);
        if (c.shapeType == kNone) {
            EXPECT_EQ(query.hitCount, 0);
            continue;
        }
        ASSERT_EQ(query.hitCount, 1);
        EXPECT_EQ(static_cast<int>(hits[0]->GetShapeType()), c.shapeType);
        EXPECT_NEAR(points[0].x, c.point.x, 1e-2f);
        EXPECT_NEAR(points[0].y, c.point.y, 1e-2f);
        EXPECT_NEAR(points[0].z, c.point.z, 1e-2f);
    }
}

// The cylinder and the capsule pillars stand on room B's earth patch and the
// stone ball lies on its edge: the world's contact tests between the
// stage's own bodies meet each against the height map, and the ball also
// against the floor's mesh, while the pillars off the patch (the mesh's and
// the polyhedron's) and the lamp's globe above it meet no height map.
TEST_F(TemplateStageCollisionTest, TheRoundPillarsOnTheEarthPatchTouchItsHeightMap)
{
    ASSERT_NO_FATAL_FAILURE(MakeStageBodies());
    Collision::TakeContactTally();
    m_world->Update(false, false, false, true, false, nullptr, nullptr, 0, false);
    Collision::TallyCharacterContacts(*m_world);
    const Collision::ContactTally tally = Collision::TakeContactTally();
    const auto onMap = [&tally](uint32_t shape) { return tally.stagePairs[shape][qmgl::kCollisionShapeHeightMap]; };
    EXPECT_EQ(onMap(qmgl::kCollisionShapeCylinder), 1u) << "the cylinder pillar";
    EXPECT_EQ(onMap(qmgl::kCollisionShapeCapsule), 1u) << "the capsule pillar";
    EXPECT_EQ(onMap(qmgl::kCollisionShapeSphere), 1u) << "the stone ball (the lamp's globe hangs above)";
    EXPECT_EQ(tally.stagePairs[qmgl::kCollisionShapeSphere][qmgl::kCollisionShapeMesh], 1u)
        << "the stone ball on the floor's mesh";
    EXPECT_EQ(onMap(qmgl::kCollisionShapePolyhedron), 0u) << "the polyhedra stand off it";
    EXPECT_EQ(onMap(qmgl::kCollisionShapeMesh), 0u) << "the mesh pillar and the floor's top lie below it";
}

// The rubble in room B's corner lies where its nodes lay it: the columns
// lying along x and z, the blocks against them, all sunk into the floor's
// mesh and the terrain's ground. The stage's contact tests meet a cylinder
// against the mesh, the height map, a polyhedron and the other cylinder, and
// a polyhedron against the other polyhedron.
TEST_F(TemplateStageCollisionTest, TheRubbleInRoomBsCornerTouchesTheFloorTheTerrainAndItself)
{
    ASSERT_NO_FATAL_FAILURE(MakeStageBodies());
    ASSERT_NO_FATAL_FAILURE(MakeTerrainBody());
    Collision::TakeContactTally();
    m_world->Update(false, false, false, true, false, nullptr, nullptr, 0, false);
    Collision::TallyCharacterContacts(*m_world);
    const Collision::ContactTally tally = Collision::TakeContactTally();
    const auto& fromCylinder = tally.stagePairs[qmgl::kCollisionShapeCylinder];
    EXPECT_EQ(fromCylinder[qmgl::kCollisionShapeMesh], 2u) << "both columns on the floor";
    // The cylinder pillar on the earth patch, both columns on the terrain.
    EXPECT_EQ(fromCylinder[qmgl::kCollisionShapeHeightMap], 3u);
    EXPECT_EQ(fromCylinder[qmgl::kCollisionShapeCylinder], 1u) << "the one column's side against the other's end";
    EXPECT_GE(fromCylinder[qmgl::kCollisionShapePolyhedron], 1u) << "a column against a block";
    EXPECT_EQ(tally.stagePairs[qmgl::kCollisionShapePolyhedron][qmgl::kCollisionShapePolyhedron], 1u)
        << "the blocks against each other";
    // A ray along the first column's axis, above the floor, meets its end:
    // it lies along x, its end kRubbleColumnHalf from its middle.
    const ts::Point& column = ts::kRubbleColumnAlongX;
    const Hit end = Probe(Vector4{column.x + 100.0f, column.y, column.z, 1.0f}, Vector4{-1, 0, 0, 0}, 200.0f,
                          kWallCategory);
    ASSERT_TRUE(end.hit);
    EXPECT_EQ(end.shapeType, qmgl::kCollisionShapeCylinder);
    EXPECT_NEAR(end.point.x, column.x + ts::kRubbleColumnHalf, 1e-2f);
}

// The player's capsule (radius 50, its middle 80 above her feet, of the
// character kind, passing through the ground) walked east from the doorway
// to the item's x, one step a world update, along the doorway's z and along
// the line kPillarReach towards +z where the pillars' pushes leave her in
// turn: room B's pillars are walls its contact tests meet, a cylinder, a
// capsule, the lamp's sphere, a mesh and a polyhedron, while the floors
// under it give no contact.
TEST_F(TemplateStageCollisionTest, ThePlayersCapsuleWalkingEastInRoomBMeetsEachPillarsShape)
{
    ASSERT_NO_FATAL_FAILURE(MakeStageBodies());
    constexpr float kRadius = 50.0f;
    constexpr float kHalfLength = 32.5f;
    constexpr float kAboveFeet = 80.0f;
    constexpr uint64_t kCharacterKind = 0x80;
    constexpr float kStep = 10.0f;
    qmgl::CCollisionObject* capsule = m_system->CreateCapsule(
        Vector4{ts::kDoor.x, ts::kFloorTop + kAboveFeet, ts::kDoor.z, 1.0f}, Vector4{0, 1, 0, 0}, kHalfLength, kRadius);
    ASSERT_NE(capsule, nullptr);
    capsule->categoryBits = kCharacterKind;
    capsule->ignoreMask = kGroundCategory | kCharacterKind;
    ASSERT_TRUE(m_world->AddObject(capsule));
    Collision::TakeContactTally();
    Collision::ContactTally walk;
    for (const float z : {ts::kDoor.z, ts::kDoor.z + ts::kPillarReach})
        for (float x = ts::kDoor.x + ts::kWallHalfThickness + kRadius; x <= ts::kItemPlace.x; x += kStep) {
            capsule->SetPosition(Vector4{x, ts::kFloorTop + kAboveFeet, z, 1.0f});
            m_world->Update(false, false, false, true, false, nullptr, nullptr, 0, false);
            Collision::TallyCharacterContacts(*m_world);
            const Collision::ContactTally step = Collision::TakeContactTally();
            for (uint32_t own = 0; own < Collision::kContactShapeKinds; ++own)
                for (uint32_t other = 0; other < Collision::kContactShapeKinds; ++other)
                    walk.pairs[own][other] += step.pairs[own][other];
        }
    m_world->RemoveObject(capsule);
    capsule->ReleaseReference();
    const auto& fromCapsule = walk.pairs[qmgl::kCollisionShapeCapsule];
    // The square pillars are some 60 wide: 5 or 6 steps of 10 reach each.
    EXPECT_GE(fromCapsule[qmgl::kCollisionShapeMesh], 5u) << "the mesh pillar";
    EXPECT_GE(fromCapsule[qmgl::kCollisionShapePolyhedron], 5u) << "the polyhedron pillar";
    // The round ones are met where her round reaches past their face's
    // width, some 2 x sqrt(80^2 - 70^2) = 77: 7 or 8 steps.
    EXPECT_GE(fromCapsule[qmgl::kCollisionShapeCylinder], 5u) << "the cylinder pillar";
    EXPECT_GE(fromCapsule[qmgl::kCollisionShapeCapsule], 5u) << "the capsule pillar";
    EXPECT_GE(fromCapsule[qmgl::kCollisionShapeSphere], 5u) << "the lamp's globe";
    EXPECT_EQ(fromCapsule[qmgl::kCollisionShapeBox], 0u) << "the floor of room A is ground, the door behind her";
}

}  // namespace
