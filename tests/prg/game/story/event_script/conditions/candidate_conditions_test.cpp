// The candidate conditions 106-120 and the two condition forms.
#include <gtest/gtest.h>

#include "game/buddy/buddy_character.h"
#include "game/ghost/ghost_manager.h"
#include "game/story/event_script/handler_table.h"
#include "item/item_object.h"
#include "support/game/story_rig.h"

namespace {

namespace ES = Game::Story::EventScript;

class CandidateConditionsTest : public testsupport::StoryRig {
protected:
    // Candidate k is condition 106 + k.
    static constexpr int32_t K(int32_t condition) { return condition - ES::kFirstCandidateCondition; }
};

// Each entry keeps its form: a test-form call of a candidate condition, a
// candidate call of a test condition, and indices outside 0-14 are false.
TEST_F(CandidateConditionsTest, EachEntryKeepsItsForm)
{
    Character::CharacterObject* c = MakeCharacter(40, 2, 1u << 4);
    for (int32_t condition = 0; condition < 106; ++condition) {
        EXPECT_NE(ES::FindConditionHandler(condition), nullptr) << condition;
        EXPECT_EQ(ES::GetHandlerTable()[ES::ConditionEntry(condition)].candidate, nullptr) << condition;
    }
    for (int32_t k = 0; k < ES::kCandidateCount; ++k)
        EXPECT_NE(ES::FindCandidateHandler(k), nullptr) << k;
    for (int32_t condition = 106; condition <= 120; ++condition) {
        EXPECT_EQ(ES::FindConditionHandler(condition), nullptr) << condition;
        EXPECT_FALSE(Test(condition, {1, 40, 2})) << condition;
    }
    EXPECT_TRUE(TestCandidate(K(114), ES::Candidate{c, nullptr}));
    EXPECT_FALSE(TestCandidate(-1, ES::Candidate{c, nullptr}, {1}));
    EXPECT_FALSE(TestCandidate(15, ES::Candidate{c, nullptr}, {1}));
    for (int32_t n = 0; n < ES::kFacialValueCount; ++n)
        EXPECT_NE(ES::FindFacialValueSetter(n), nullptr) << n;
    EXPECT_EQ(ES::FindFacialValueSetter(4), nullptr);
}

TEST_F(CandidateConditionsTest, KeysOfCharactersAndPlacedObjects)
{
    Character::CharacterObject* c = MakeCharacter(40, 2);
    Item::ItemObject item(17);
    item.key.id = 3;
    const ES::Candidate character{c, nullptr};
    const ES::Candidate placed{nullptr, &item};
    EXPECT_TRUE(TestCandidate(K(106), character, {1}));
    EXPECT_FALSE(TestCandidate(K(106), character, {4}));
    EXPECT_TRUE(TestCandidate(K(106), placed, {4}));
    EXPECT_TRUE(TestCandidate(K(107), placed, {4, 17}));
    EXPECT_FALSE(TestCandidate(K(107), placed, {4, 18}));
    EXPECT_TRUE(TestCandidate(K(108), character, {1, 40, 0x70002})) << "the id is the low 16 bits";
    EXPECT_FALSE(TestCandidate(K(108), character, {1, 40, 3}));
    EXPECT_FALSE(TestCandidate(K(106), ES::Candidate{}, {0})) << "no candidate";
}

TEST_F(CandidateConditionsTest, PlayerAndCompanion)
{
    Character::CharacterObject* other = MakeCharacter(1, 2);  // the player's type, another id
    EXPECT_FALSE(TestCandidate(K(109), ES::Candidate{other, nullptr})) << "no player";
    MakePlayer();
    EXPECT_TRUE(TestCandidate(K(109), ES::Candidate{player, nullptr}));
    EXPECT_FALSE(TestCandidate(K(109), ES::Candidate{other, nullptr}));
    ASSERT_EQ(Game::Buddy::GetBuddyCharacter(), nullptr);
    EXPECT_FALSE(TestCandidate(K(110), ES::Candidate{player, nullptr})) << "no companion";
    Character::CharacterObject* companion = MakeCharacter(2, 1);
    ASSERT_NE(Game::Buddy::SetBuddyCharacter(companion), nullptr);
    EXPECT_TRUE(TestCandidate(K(110), ES::Candidate{companion, nullptr}));
    EXPECT_FALSE(TestCandidate(K(110), ES::Candidate{player, nullptr}));
    EXPECT_FALSE(TestCandidate(K(109), ES::Candidate{companion, nullptr}));
    Game::Buddy::ClearBuddyCharacter();
}

// Ready: an encounter ghost (spawn parameter 2) while the manager has its
// parts.
TEST_F(CandidateConditionsTest, GhostReadyNeedsTheManagersParts)
{
    Game::Ghost::GhostManager* ghosts = Game::Ghost::GhostManager::GetInstance();
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(40, 2, 2);
    Character::CharacterObject* placed = Character::CharacterManager::CreateCharacter(40, 3, 0);
    ASSERT_NE(ghost, nullptr);
    ASSERT_NE(placed, nullptr);
    ghosts->Reset();
    EXPECT_TRUE(TestCandidate(K(112), ES::Candidate{ghost, nullptr}));
    EXPECT_FALSE(TestCandidate(K(112), ES::Candidate{placed, nullptr}));
    ghosts->Dispose();
    EXPECT_FALSE(TestCandidate(K(112), ES::Candidate{ghost, nullptr}));
    ghosts->Reset();
}

// The character-state conditions are false for a placed object.
TEST_F(CandidateConditionsTest, StateBitsNeedACharacter)
{
    Character::CharacterObject* c = MakeCharacter(40, 2, 0xFFFFFFFFu);
    Item::ItemObject item(17);
    item.key.id = 3;
    struct Case {
        int32_t condition;
        int32_t bit;
    };
    const Case cases[] = {{111, 8}, {114, 4}, {115, 5}, {116, 6}, {117, 7}};
    for (const Case& k : cases) {
        c->flags = 0xFFFFFFFFu;
        EXPECT_TRUE(TestCandidate(K(k.condition), ES::Candidate{c, nullptr})) << k.condition;
        c->flags = ~(1u << k.bit);
        EXPECT_FALSE(TestCandidate(K(k.condition), ES::Candidate{c, nullptr})) << k.condition;
        EXPECT_FALSE(TestCandidate(K(k.condition), ES::Candidate{nullptr, &item})) << k.condition;
    }
    c->stopTimer = 1.0f;
    EXPECT_FALSE(TestCandidate(K(120), ES::Candidate{nullptr, &item}, {4}));
}

TEST_F(CandidateConditionsTest, FrozenByStopTimeAndResumeDelay)
{
    Character::CharacterObject* c = MakeCharacter(40, 2);
    struct Case {
        float stop, resume;
        bool frozen;
    };
    const Case cases[] = {{1.0f, 0.0f, true}, {1.0f, -1.0f, true}, {1.0f, 0.5f, false}, {0.0f, 0.0f, false},
                          {-1.0f, 0.0f, false}};
    for (const Case& k : cases) {
        c->stopTimer = k.stop;
        c->stopOverride = k.resume;
        EXPECT_EQ(TestCandidate(K(120), ES::Candidate{c, nullptr}, {1}), k.frozen) << k.stop << " " << k.resume;
    }
}

// Distance at most float(operand 2), never for the player itself.
TEST_F(CandidateConditionsTest, NearThePlayer)
{
    Character::CharacterObject* c = MakeCharacter(40, 2);
    Place(c, 300.0f, 0.0f, 400.0f);
    EXPECT_FALSE(TestCandidate(K(118), ES::Candidate{c, nullptr}, {1000})) << "no player";
    MakePlayer();
    Place(player, 0.0f, 0.0f, 0.0f);
    EXPECT_TRUE(TestCandidate(K(118), ES::Candidate{c, nullptr}, {500}));
    EXPECT_FALSE(TestCandidate(K(118), ES::Candidate{c, nullptr}, {499}));
    EXPECT_FALSE(TestCandidate(K(118), ES::Candidate{player, nullptr}, {500}));
    Item::ItemObject item(17);
    item.world.r[3] = Math::Vector4{0.0f, 10.0f, 0.0f, 1.0f};
    EXPECT_TRUE(TestCandidate(K(118), ES::Candidate{nullptr, &item}, {10}));
}

// At 100 x 100 the rectangle is the whole frame: only the open clip square
// and the player exclusion limit it.
TEST_F(CandidateConditionsTest, ScreenRectangleOfTheWholeFrame)
{
    testsupport::StoryCameraFake camera;
    MakePlayer();
    Character::CharacterObject* c = MakeCharacter(40, 2);
    Place(c, 0.999f, -0.999f, 0.0f);
    EXPECT_TRUE(TestCandidate(K(119), ES::Candidate{c, nullptr}, {100, 100}));
    EXPECT_FALSE(TestCandidate(K(119), ES::Candidate{c, nullptr}, {50, 50}));
    Place(c, 1.0f, 0.0f, 0.0f);
    EXPECT_FALSE(TestCandidate(K(119), ES::Candidate{c, nullptr}, {100, 100}));
    Place(player, 0.0f, 0.0f, 0.0f);
    EXPECT_FALSE(TestCandidate(K(119), ES::Candidate{player, nullptr}, {100, 100}));
}

TEST_F(CandidateConditionsTest, InBox)
{
    testsupport::SpdWriter file;
    file.Header();
    testsupport::SpdBox box;
    box.size[0] = box.size[1] = box.size[2] = 10.0f;
    file.Boxes({box});
    LoadStory(file);
    Character::CharacterObject* c = MakeCharacter(40, 2);
    Place(c, 5.0f, 5.0f, 5.0f);
    EXPECT_TRUE(TestCandidate(K(113), ES::Candidate{c, nullptr}, {1, 0}));
    EXPECT_FALSE(TestCandidate(K(113), ES::Candidate{c, nullptr}, {1, 1})) << "no such box";
    Place(c, 15.0f, 5.0f, 5.0f);
    EXPECT_FALSE(TestCandidate(K(113), ES::Candidate{c, nullptr}, {1, 0}));
}

}  // namespace
