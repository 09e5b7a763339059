#include "character/character_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>
#include <vector>

#include "system/typed_event_handler.h"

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

// Records every character event it receives.
struct EventLog final : stxx::typed_event_handler<Character::CharacterCreatedEvent>,
                        stxx::typed_event_handler<Character::CharacterReleaseEvent> {
    void Handle(const Character::CharacterCreatedEvent& event) override { created.push_back(event.character); }
    void Handle(const Character::CharacterReleaseEvent& event) override
    {
        released.push_back(event.character);
        // Released characters are already unlinked.
        unreachable = unreachable &&
                      CharacterManager::Find(event.character->GetType(), event.character->GetKey().id) == nullptr;
    }
    std::vector<CharacterObject*> created;
    std::vector<CharacterObject*> released;
    bool unreachable = true;
};

TEST_F(CharacterManagerTest, CreationAndReleaseRaiseOneEventEach)
{
    EventLog log;
    CharacterObject* a = CharacterManager::CreateCharacter(7, 1, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(CharacterManager::CreateCharacter(7, 1, 0), nullptr);  // a duplicate raises nothing
    ASSERT_EQ(log.created.size(), 1u);
    EXPECT_EQ(log.created[0], a);
    CharacterObject* b = CharacterManager::CreateCharacter(7, 2, 0);
    CharacterManager::ReleaseCharacter(a);
    ASSERT_EQ(log.released.size(), 1u);
    EXPECT_EQ(log.released[0], a);
    CharacterManager::ReleaseAll();
    ASSERT_EQ(log.released.size(), 2u);
    EXPECT_EQ(log.released[1], b);
    EXPECT_TRUE(log.unreachable);
    EXPECT_EQ(CharacterManager::GetCount(), 0);
}

TEST_F(CharacterManagerTest, FindFreeIdTakesTheFirstUnusedIdOfItsType)
{
    ASSERT_NE(CharacterManager::CreateCharacter(30, 10000, 0), nullptr);
    ASSERT_NE(CharacterManager::CreateCharacter(30, 10001, 0), nullptr);
    ASSERT_NE(CharacterManager::CreateCharacter(31, 10002, 0), nullptr);  // another type's
    // A run of used ids with one gap past the first 64 of the run.
    for (uint16_t id = 10003; id <= 10070; ++id) {
        if (id != 10066) {
            ASSERT_NE(CharacterManager::CreateCharacter(30, id, 0), nullptr) << id;
        }
    }
    struct Case {
        const char* name;
        int32_t type;
        uint16_t first, end, expected;
    };
    const Case cases[] = {
        {"past the used ones", 30, 10000, 19999, 10002},
        {"another type has its own ids", 31, 10000, 19999, 10000},
        {"first equal to end", 30, 10005, 10005, 10005},
        {"first past end", 30, 10006, 10005, 10005},
        {"the range all used", 30, 10000, 10002, 10002},
        {"a gap past a word of used ids", 30, 10003, 19999, 10066},
        {"the end inside a word of used ids", 30, 10003, 10040, 10040},
        {"ids compare unsigned", 30, 0xFFF0, 0xFFFF, 0xFFF0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CharacterManager::FindFreeId(c.type, c.first, c.end), c.expected) << c.name;
    // A released id is free again.
    CharacterManager::ReleaseCharacter(CharacterManager::Find(30, 10000));
    EXPECT_EQ(CharacterManager::FindFreeId(30, 10000, 19999), 10000);
}

TEST_F(CharacterManagerTest, FiguresReleaseByHandleAndStatistics)
{
    CharacterObject* figure = CharacterManager::CreateCharacterEx(2, 1, 0, true);
    ASSERT_NE(figure, nullptr);
    EXPECT_EQ(figure->figureFlag, 1);
    EXPECT_EQ(CharacterManager::CreateCharacter(2, 2, 0)->figureFlag, 0);
    EXPECT_EQ(CharacterManager::CreateCharacterEx(2, 1, 0, false), nullptr);  // the key is taken

    Character::CharacterHandle handle{figure};
    Character::CharacterHandle::Link(&handle);
    CharacterManager::ReleaseByHandle(&handle);
    EXPECT_EQ(CharacterManager::Find(2, 1), nullptr);
    EXPECT_EQ(handle.character, nullptr);
    CharacterManager::ReleaseByHandle(&handle);  // empty: nothing
    CharacterManager::ReleaseByHandle(nullptr);

    // Three characters in bucket 1 ((1, 0) and two more found there), one in bucket 0.
    CharacterManager::ReleaseAll();
    std::vector<std::pair<int32_t, uint16_t>> inOne;
    for (uint16_t id = 0; inOne.size() < 3; ++id)
        if (CharacterManager::BucketOf(1, id) == 1)
            inOne.emplace_back(1, id);
    for (const auto& key : inOne)
        ASSERT_NE(CharacterManager::CreateCharacter(key.first, key.second, 0), nullptr);
    ASSERT_NE(CharacterManager::CreateCharacter(5, 3, 0), nullptr);
    const Character::CharacterBucketStatistics stats = CharacterManager::GetStatistics();
    EXPECT_EQ(stats.bucketCount, 16);
    EXPECT_EQ(stats.usedBuckets, 2);
    EXPECT_EQ(stats.longestBucket, 3);
    EXPECT_FLOAT_EQ(stats.mean, 0.25f);
    // Sum of squares: (3 - .25)^2 + (1 - .25)^2 + 14 * .0625 = 9.0; / 15.
    EXPECT_FLOAT_EQ(stats.deviation, std::sqrt(9.0f / 15.0f));
}

}  // namespace
