#include "character/collision/contact_tally.h"

#include <gtest/gtest.h>

#include <memory>

#include "character/collision/collision_body.h"
#include "qmgl/collision/collision_object.h"
#include "qmgl/collision/collision_system.h"
#include "qmgl/collision/shape/collision_box.h"
#include "qmgl/collision/world/collision_world.h"
#include "support/recording_allocator.h"

namespace {

using Collision::CharacterBody;
using Collision::ContactTally;

// The stage bodies' categories: what the character capsule passes through
// (ground) and what stops it (walls).
constexpr uint64_t kGround = 1;
constexpr uint64_t kWall = 2;
constexpr uint32_t kNoPair = Collision::kContactShapeKinds;

// The standard capsule stands at the origin (heights 0 to 160, radius 30).
Math::Matrix44 StandingAt(float x)
{
    Math::Matrix44 m;
    m.r[0] = Math::Vector4{1, 0, 0, 0};
    m.r[1] = Math::Vector4{0, 1, 0, 0};
    m.r[2] = Math::Vector4{0, 0, 1, 0};
    m.r[3] = Math::Vector4{x, 0, 0, 1};
    return m;
}

uint64_t Total(const ContactTally& tally)
{
    uint64_t sum = 0;
    for (const auto& row : tally.pairs)
        for (uint32_t count : row)
            sum += count;
    return sum;
}

class ContactTallyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Collision::TakeContactTally();
        m_system = qmgl::CCollisionSystem::Create(&m_arena, 4, nullptr, 64, 0, nullptr);
        ASSERT_NE(m_system, nullptr);
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
    }
    void TearDown() override
    {
        ReleaseWorld();
        if (m_system != nullptr)
            m_system->ReleaseReference();
        EXPECT_EQ(m_arena.LiveCount(), 0) << "a collision reference was kept";
        Collision::TakeContactTally();
    }

    void ReleaseWorld()
    {
        // The body holds its world until it is destroyed: it goes first.
        if (m_body != nullptr)
            m_body->Release();
        m_body.reset();
        if (m_world != nullptr) {
            m_world->Clear();
            m_world->ReleaseReference();
            m_world = nullptr;
        }
    }
    // A world of its own for each case, its body out of the last one.
    void NewWorld()
    {
        ReleaseWorld();
        qmgl::S_COLLISION_WORLD_DESC desc;
        m_world = m_system->CreateWorld(0, &desc);
        ASSERT_NE(m_world, nullptr);
    }

    void MakeBody()
    {
        m_body = std::make_unique<CharacterBody>();
        m_body->Init();
    }

    // A stage body of the category with its centre at x, in the world.
    void AddStageBody(qmgl::CCollisionObject* object, uint64_t category, float x)
    {
        ASSERT_NE(object, nullptr);
        object->categoryBits = category;
        object->SetPosition(Math::Vector4{x, 80.0f, 0.0f, 1.0f});
        ASSERT_TRUE(m_world->AddObject(object));
        object->ReleaseReference();
    }

    // The game's collision step: the world's update, then the tally.
    ContactTally Step()
    {
        m_world->Update(false, false, false, true, false, nullptr, nullptr, 0, false);
        Collision::TallyCharacterContacts(*m_world);
        return Collision::TakeContactTally();
    }

    testsupport::RecordingAllocator m_arena;
    qmgl::CCollisionSystem* m_system = nullptr;
    qmgl::CCollisionWorld* m_world = nullptr;
    std::unique_ptr<CharacterBody> m_body;
};

// A wall pillar 60 wide beside the character: the pair kind its contact
// counts under, or none where the two do not touch or the capsule passes
// through the body's category.
TEST_F(ContactTallyTest, CountsTheCharacterCapsulesContactsByTheOtherBodysShape)
{
    struct Case {
        const char* what;
        bool polyhedron;  // else a box
        uint64_t category;
        float pillarX;  // the capsule's edge is at x = 30
        uint32_t expected;
    };
    const Case cases[] = {
        {"a polyhedron wall it walks into", true, kWall, 50.0f, qmgl::kCollisionShapePolyhedron},
        {"a box wall it walks into", false, kWall, 50.0f, qmgl::kCollisionShapeBox},
        {"a polyhedron wall out of its reach", true, kWall, 100.0f, kNoPair},
        {"a polyhedron of ground, which it passes through", true, kGround, 50.0f, kNoPair},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NewWorld();
        MakeBody();
        ASSERT_TRUE(Collision::MakeCharacterBody(m_body.get(), m_system, m_world, nullptr, StandingAt(0.0f)));
        if (c.polyhedron) {
            AddStageBody(m_system->CreatePrismPolyhedron(4, 42.5f, 150.0f, true), c.category, c.pillarX);
        } else {
            qmgl::CCollisionBox box;
            box.SetFromTransform(Math::Vector4{0, 0, 0, 0}, Math::Quaternion{0, 0, 0, 1},
                                 Math::Vector4{30.0f, 150.0f, 30.0f, 0.0f});
            AddStageBody(m_system->CreateBox(box), c.category, c.pillarX);
        }
        const ContactTally tally = Step();
        if (c.expected == kNoPair) {
            EXPECT_EQ(Total(tally), 0u);
            continue;
        }
        EXPECT_EQ(tally.pairs[qmgl::kCollisionShapeCapsule][c.expected], 1u);
        EXPECT_EQ(Total(tally), 1u) << "one pair, counted once, under the capsule's row";
    }
}

// Two stage bodies that touch (each with the surface attributes the stage
// gives its bodies) count under the pair of their shapes, the lower kind
// first whichever the world holds first; a touching body without them, such
// as an area's box, is no stage body and counts nowhere.
TEST_F(ContactTallyTest, CountsTwoStageBodiesContactsUnderTheirShapesLowerKindFirst)
{
    static constexpr uint64_t kSurface = 0;
    for (const bool attributed : {true, false}) {
        SCOPED_TRACE(attributed ? "two stage bodies" : "a stage body and an area's box");
        NewWorld();
        qmgl::CCollisionObject* pillar = m_system->CreatePrismPolyhedron(4, 42.5f, 150.0f, true);
        ASSERT_NE(pillar, nullptr);
        pillar->attributes = &kSurface;
        AddStageBody(pillar, kWall, 0.0f);
        qmgl::CCollisionBox shape;
        shape.SetFromTransform(Math::Vector4{0, 0, 0, 0}, Math::Quaternion{0, 0, 0, 1},
                               Math::Vector4{30.0f, 150.0f, 30.0f, 0.0f});
        qmgl::CCollisionObject* box = m_system->CreateBox(shape);
        ASSERT_NE(box, nullptr);
        box->attributes = attributed ? &kSurface : nullptr;
        AddStageBody(box, kGround, 40.0f);
        const ContactTally tally = Step();
        EXPECT_EQ(Total(tally), 0u) << "no character took part";
        uint64_t stage = 0;
        for (const auto& row : tally.stagePairs)
            for (uint32_t count : row)
                stage += count;
        EXPECT_EQ(stage, attributed ? 1u : 0u);
        EXPECT_EQ(tally.stagePairs[qmgl::kCollisionShapeBox][qmgl::kCollisionShapePolyhedron], attributed ? 1u : 0u);
    }
}

// The take empties the tally: a second take without a step holds nothing.
TEST_F(ContactTallyTest, TheTakeStartsTheTallyAgain)
{
    MakeBody();
    ASSERT_TRUE(Collision::MakeCharacterBody(m_body.get(), m_system, m_world, nullptr, StandingAt(0.0f)));
    AddStageBody(m_system->CreatePrismPolyhedron(4, 42.5f, 150.0f, true), kWall, 50.0f);
    EXPECT_EQ(Total(Step()), 1u);
    EXPECT_EQ(Total(Collision::TakeContactTally()), 0u);
}

// Two character bodies that touch are nobody's wall: not counted.
TEST_F(ContactTallyTest, LeavesOutContactsBetweenTwoCharacterBodies)
{
    MakeBody();
    ASSERT_TRUE(Collision::MakeCharacterBody(m_body.get(), m_system, m_world, nullptr, StandingAt(0.0f)));
    auto other = std::make_unique<CharacterBody>();
    other->Init();
    ASSERT_TRUE(Collision::MakeCharacterBody(other.get(), m_system, m_world, nullptr, StandingAt(40.0f)));
    EXPECT_EQ(Total(Step()), 0u);
    other->Release();
}

TEST(ContactShapeName, NamesEachKindAndNothingPast)
{
    EXPECT_STREQ(Collision::ContactShapeName(qmgl::kCollisionShapeCapsule), "capsule");
    EXPECT_STREQ(Collision::ContactShapeName(qmgl::kCollisionShapePolyhedron), "polyhedron");
    EXPECT_STREQ(Collision::ContactShapeName(qmgl::kCollisionShapeMesh), "mesh");
    EXPECT_STREQ(Collision::ContactShapeName(Collision::kContactShapeKinds), "?");
}

}  // namespace
