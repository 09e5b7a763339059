#include "character/collision/collision_probe.h"

#include <gtest/gtest.h>

#include <vector>

#include "qmgl/collision/shape/collision_aabb.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/world/collision_world.h"
#include "qmgl/collision/heightmap/height_map_resource.h"
#include "support/collision/collision_writer.h"
#include "support/recording_allocator.h"

namespace {

using Math::Vector4;

class CollisionProbeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_system = qmgl::CCollisionSystem::Create(&m_arena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
    }
    void TearDown() override
    {
        m_world->Clear();
        m_world->ReleaseReference();
        for (qmgl::CCollisionObject* object : m_objects)
            object->ReleaseReference();
        if (m_map != nullptr)
            m_map->ReleaseReference();
        m_system->ReleaseReference();
        EXPECT_EQ(m_arena.LiveCount(), 0);
    }
    qmgl::CCollisionObject* Add(qmgl::CCollisionObject* object)
    {
        EXPECT_NE(object, nullptr);
        m_objects.push_back(object);
        EXPECT_TRUE(m_world->AddObject(object));
        return object;
    }
    void Step() { ASSERT_TRUE(m_world->UpdateBroadPhase(false, nullptr, nullptr, 0, false)); }

    // A flat one-cell map, 20 wide, at height 0.
    qmgl::CCollisionObject* AddMap()
    {
        testsupport::HeightMapSpec spec;
        spec.cellSize = 20.0f;
        spec.minHeight = spec.maxHeight = 0.0f;
        const std::vector<uint8_t> image = testsupport::HeightMapImage(spec);
        m_map = m_system->LoadHeightMap(image.data(), image.size());
        EXPECT_NE(m_map, nullptr);
        return Add(m_system->MakeHeightMap(m_map));
    }
    static Vector4 Centre(const qmgl::CCollisionObject* object)
    {
        qmgl::CCollisionAabb bounds;
        object->GetWorldBounds(&bounds);
        return Vector4{(bounds.min.x + bounds.max.x) * 0.5f, 0.0f, (bounds.min.z + bounds.max.z) * 0.5f, 0.0f};
    }

    testsupport::RecordingAllocator m_arena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    qmgl::CHeightMapResource* m_map = nullptr;
    std::vector<qmgl::CCollisionObject*> m_objects;
};

TEST_F(CollisionProbeTest, HeightMapHitReportsItsCellWordsOtherShapesNone)
{
    qmgl::CCollisionObject* map = AddMap();
    qmgl::CCollisionBox box;
    box.centre = Vector4{500.0f, 0.0f, 0.0f, 1.0f};
    box.axes[0] = Vector4{1, 0, 0, 0};
    box.axes[1] = Vector4{0, 1, 0, 0};
    box.axes[2] = Vector4{0, 0, 1, 0};
    box.halfExtents = Vector4{5, 5, 5, 0};
    qmgl::CCollisionObject* boxObject = Add(m_system->CreateBox(box));
    Step();

    const Vector4 centre = Centre(map);
    Collision::ProbeHit hit;
    Character::ProbeGround(&hit, m_world, Vector4{centre.x, 200.0f, centre.z, 1.0f}, 2200.0f, 0, 1);
    ASSERT_EQ(hit.hitObject, map);
    EXPECT_NEAR(hit.hitPosition.y, 0.0f, 1e-3f);
    EXPECT_EQ(hit.hitPosition.w, 0.0f);
    EXPECT_NEAR(hit.hitNormal.y, 1.0f, 1e-3f);
    EXPECT_EQ(hit.attributeA, 0u) << "the column of the one cell";
    EXPECT_EQ(hit.attributeB, 0u) << "its row";

    // Probing again into the same record swaps the reference.
    Collision::CastRay(&hit, m_world, Vector4{500.0f, 100.0f, 0.0f, 1.0f}, Vector4{0.0f, -200.0f, 0.0f, 0.0f}, 0, 1);
    ASSERT_EQ(hit.hitObject, boxObject);
    EXPECT_NEAR(hit.hitPosition.y, 5.0f, 1e-3f) << "the ray's length is the direction's";
    EXPECT_EQ(hit.attributeA, Collision::kNoSurfaceAttribute);
    EXPECT_EQ(hit.attributeB, Collision::kNoSurfaceAttribute);
}

TEST_F(CollisionProbeTest, MissesAndMasksLeavePositionAndNormalUnwritten)
{
    qmgl::CCollisionObject* map = AddMap();
    map->categoryBits = 0x10;
    Step();
    const Vector4 centre = Centre(map);
    const Vector4 above{centre.x, 200.0f, centre.z, 1.0f};

    const struct {
        const char* what;
        Vector4 origin;
        float length;
        uint64_t mask;
        uint8_t include;
        bool hits;
    } rows[] = {
        {"too short", above, 150.0f, 0, 1, false},
        {"beside the map", Vector4{centre.x + 1000.0f, 200.0f, centre.z, 1.0f}, 2200.0f, 0, 1, false},
        {"mask shares a bit, include", above, 2200.0f, 0x11, 1, true},
        {"mask shares no bit, include", above, 2200.0f, 0x01, 1, false},
        {"mask shares a bit, exclude", above, 2200.0f, 0x10, 0, false},
        {"mask shares no bit, exclude", above, 2200.0f, 0x01, 0, true},
    };
    for (const auto& row : rows) {
        Collision::ProbeHit hit;
        hit.hitPosition = Vector4{7, 7, 7, 7};
        hit.hitNormal = Vector4{9, 9, 9, 9};
        Character::ProbeGround(&hit, m_world, row.origin, row.length, row.mask, row.include);
        EXPECT_EQ(hit.hitObject != nullptr, row.hits) << row.what;
        if (!row.hits) {
            EXPECT_EQ(hit.hitPosition.x, 7.0f) << row.what;
            EXPECT_EQ(hit.hitNormal.w, 9.0f) << row.what;
            EXPECT_EQ(hit.attributeA, Collision::kNoSurfaceAttribute) << row.what;
        }
    }
    Collision::ProbeHit none;
    Character::ProbeGround(&none, nullptr, above, 2200.0f, 0, 1);
    EXPECT_EQ(none.hitObject, nullptr) << "no world";
}

}  // namespace
