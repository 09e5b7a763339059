#include "character/character_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "support/arena_scope.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;

class CharacterManagerTest : public ::testing::Test {
protected:
    void SetUp() override { CharacterManager::Initialize(); }
    void TearDown() override { CharacterManager::Shutdown(); }

    testsupport::ArenaScope m_arenas;
};

TEST_F(CharacterManagerTest, KeysFallIntoTheirBuckets)
{
    struct Case {
        int32_t type;
        uint16_t id;
        int32_t bucket;
    };
    const Case cases[] = {{1, 0, 1}, {5, 3, 0}, {30, 10000, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(CharacterManager::BucketOf(c.type, c.id), c.bucket) << c.type << "/" << c.id;
}

TEST_F(CharacterManagerTest, AKeyIsTakenOnce)
{
    CharacterObject* first = CharacterManager::CreateCharacter(5, 3, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetResourceInstance(), 2);
    EXPECT_EQ(CharacterManager::CreateCharacter(5, 3, 0), nullptr);
    EXPECT_EQ(CharacterManager::CreateCharacter(5, 0xFFFF, 0), nullptr);
    EXPECT_EQ(CharacterManager::Find(5, 3), first);
    CharacterManager::ReleaseCharacter(first);
    EXPECT_EQ(CharacterManager::Find(5, 3), nullptr);
    EXPECT_EQ(CharacterManager::GetCount(), 0);
    CharacterManager::ReleaseCharacter(nullptr);
}

TEST_F(CharacterManagerTest, AWalkVisitsEveryCharacterOnce)
{
    CharacterManager::BeginIteration().End();  // an empty walk
    std::set<const CharacterObject*> made;
    for (uint16_t id = 0; id < 40; ++id)
        made.insert(CharacterManager::CreateCharacter(static_cast<int32_t>(id % 3), id, 0));
    std::set<const CharacterObject*> seen;
    Character::CharacterIteration walk = CharacterManager::BeginIteration();
    for (CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next())
        EXPECT_TRUE(seen.insert(c).second);
    EXPECT_EQ(seen, made);

    // Releasing by a test walks again after each release.
    const int32_t released = Character::ReleaseCharactersIf(
        [](const CharacterObject& c) { return c.GetType() == 1; });
    EXPECT_EQ(released, 13);
    EXPECT_EQ(CharacterManager::GetCount(), 27);
}

}  // namespace
