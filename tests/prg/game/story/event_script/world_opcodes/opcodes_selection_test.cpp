// The selection rows: the candidate walk of 53 and 54, placing what the
// selection names, and the selected characters' life and state marks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "character/character_manager.h"
#include "game/buddy/buddy_character.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/handler_table.h"
#include "game/story/event_script/world_opcodes/opcodes_selection.h"
#include "game/story/event_script/script_operands.h"
#include "game/story/event_script/script_thread.h"
#include "support/game/event_script_assembler.h"
#include "support/game/selection_rig.h"

namespace {

namespace es = Game::Story::EventScript;
using SelectionAsm = testsupport::EventScriptAssembler;

// Candidate 1 (condition 107): the key's category is operand 2, its type
// operand 3.
constexpr int32_t kTypeCandidate = 1;
// Candidate 8 (condition 114): an enemy; it only ever tests characters.
constexpr int32_t kEnemyCandidate = 8;
constexpr int32_t kTypeA = 20;
constexpr int32_t kTypeB = 21;

class OpcodesSelectionTest : public testsupport::SelectionRig {
protected:
    void TearDown() override
    {
        es::EventScriptControl::GetInstance()->SetCompanionMark(false);
        Game::Buddy::ClearBuddyCharacter();
        testsupport::SelectionRig::TearDown();
    }
};

bool Has(const std::vector<es::ObjectKey>& keys, const Character::CharacterObject* c)
{
    for (const es::ObjectKey& k : keys)
        if (k.category == 1 && k.typeOrValue == c->GetKey().type && k.id == static_cast<int16_t>(c->GetKey().id))
            return true;
    return false;
}

TEST_F(OpcodesSelectionTest, SelectTwiceAddsEachOnce)
{
    Character::CharacterObject* a1 = MakeCharacter(kTypeA, 1);
    Character::CharacterObject* a2 = MakeCharacter(kTypeA, 2);
    Character::CharacterObject* b = MakeCharacter(kTypeB, 3);
    SelectionAsm code;
    code.OpWords(es::kOpSelect, {});
    code.CandidateWords(kTypeCandidate, {1, kTypeA});
    const size_t after = code.Label();
    code.OpWords(es::kOpClearSelection, {});
    es::ScriptThread& thread = Over(code);
    for (int run = 0; run < 2; ++run) {
        thread.SetProgramCounter(thread.GetCodeStart());
        EXPECT_EQ(RunAt(thread), 0u);
        EXPECT_EQ(Offset(thread), after) << "the counter ends after the candidate";
    }
    ASSERT_EQ(thread.Selection().size(), 2u);
    EXPECT_TRUE(Has(thread.Selection(), a1) && Has(thread.Selection(), a2));
    EXPECT_FALSE(Has(thread.Selection(), b));
    EXPECT_EQ(RunAt(thread), es::kResultAdvance) << "52";
    EXPECT_TRUE(thread.Selection().empty());
}

// Inverted: the objects for which the condition is false go; keys without
// objects and keys the condition holds for stay.
TEST_F(OpcodesSelectionTest, DeselectInvertedKeepsKeysWithoutObjects)
{
    Character::CharacterObject* a = MakeCharacter(kTypeA, 1);
    Character::CharacterObject* b = MakeCharacter(kTypeB, 3);
    const es::ObjectKey gone{kTypeB, 1, 77};
    SelectionAsm code;
    code.OpWords(es::kOpDeselect, {});
    code.Not();
    code.CandidateWords(kTypeCandidate, {1, kTypeA});
    es::ScriptThread& thread = Over(code, {Key(a), Key(b), gone});
    EXPECT_EQ(RunAt(thread), 0u);
    const std::vector<es::ObjectKey>& s = thread.Selection();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_TRUE(Has(s, a));
    EXPECT_FALSE(Has(s, b));
    EXPECT_EQ(s[1].id, 77);
}

// A walk that meets another opcode first tests nothing and stops on it; a
// character-only candidate takes every character whatever category is named.
TEST_F(OpcodesSelectionTest, WalkEndsOnAnotherOpcodeAndCharacterOnlyCandidates)
{
    Character::CharacterObject* enemy = MakeCharacter(kTypeA, 1, es::kCharacterEnemyBit);
    Character::CharacterObject* other = MakeCharacter(kTypeB, 2);
    SelectionAsm code;
    code.OpWords(es::kOpSelect, {});
    const size_t stop = code.Label();
    code.OpWords(es::kOpClearSelection, {});
    code.CandidateWords(kTypeCandidate, {1, kTypeA});
    es::ScriptThread& thread = Over(code);
    EXPECT_EQ(RunAt(thread), 0u);
    EXPECT_EQ(Offset(thread), stop);
    EXPECT_TRUE(thread.Selection().empty());

    SelectionAsm enemies;
    enemies.OpWords(es::kOpSelect, {});
    enemies.CandidateWords(kEnemyCandidate, {4});
    es::ScriptThread& t2 = Over(enemies);
    RunAt(t2);
    EXPECT_TRUE(Has(t2.Selection(), enemy));
    EXPECT_FALSE(Has(t2.Selection(), other));
}

TEST_F(OpcodesSelectionTest, PlacingRelativeToThePlayer)
{
    testsupport::SpdWriter file;
    file.Header();
    testsupport::SpdPosition p;
    p.position[2] = 10.0f;
    file.Positions({p});
    Character::CharacterObject* c = MakeCharacter(kTypeA, 1);
    struct Case {
        uint32_t op;
        bool withPlayer;
        float x, z;
    };
    const Case cases[] = {
        {es::kOpPlaceAt, true, 0.0f, 10.0f},
        {es::kOpPlaceRelativeToPlayer, true, 110.0f, 0.0f},
        {es::kOpPlaceOffsetFromPlayer, true, 100.0f, 10.0f},
        {es::kOpPlaceRelativeToPlayer, false, 0.0f, 10.0f},
        {es::kOpPlaceOffsetFromPlayer, false, 0.0f, 10.0f},
    };
    for (const Case& k : cases) {
        Game::Player::ClearPlayerCharacter();
        Character::SetPlayerCharacter(nullptr);
        if (player != nullptr)
            Character::CharacterManager::ReleaseCharacter(player);
        player = nullptr;
        if (k.withPlayer) {
            MakePlayer();
            Math::Matrix44 m{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {100, 0, 0, 1}}};
            player->PlaceWorldMatrix(m);
        }
        LoadStory(file);
        Place(c, 5.0f, 5.0f, 5.0f);
        EXPECT_EQ(RunOne(k.op, {0}, {Key(c)}), es::kResultAdvance) << k.op;
        EXPECT_NEAR(c->GetWorldMatrix().r[3].x, k.x, 1e-4f) << k.op << " player " << k.withPlayer;
        EXPECT_NEAR(c->GetWorldMatrix().r[3].z, k.z, 1e-4f) << k.op << " player " << k.withPlayer;
    }
    EXPECT_EQ(RunOne(es::kOpPlaceAt, {5}, {Key(c)}), es::kResultRetryLoad) << "no such record";
}

// 62 and 63 without their character move nothing; the companion stays
// while the companion mark is set.
TEST_F(OpcodesSelectionTest, AnchorMissingAndCompanionMark)
{
    testsupport::SpdWriter file;
    file.Header();
    testsupport::SpdPosition p;
    p.position[0] = 7.0f;
    file.Positions({p});
    LoadStory(file);
    Character::CharacterObject* c = MakeCharacter(kTypeA, 1);
    Character::CharacterObject* buddy = MakeCharacter(4, 2);
    ASSERT_NE(Game::Buddy::SetBuddyCharacter(buddy), nullptr);
    Place(c, 1.0f, 0.0f, 0.0f);
    Place(buddy, 2.0f, 0.0f, 0.0f);
    EXPECT_EQ(RunOne(es::kOpPlaceRelativeTo, {kTypeB, 9, 0}, {Key(c)}), es::kResultAdvance);
    EXPECT_EQ(c->GetWorldMatrix().r[3].x, 1.0f);
    RunOne(es::kOpSetCompanionMark, {1}, {});
    RunOne(es::kOpPlaceAt, {0}, {Key(c), Key(buddy)});
    EXPECT_EQ(c->GetWorldMatrix().r[3].x, 7.0f);
    EXPECT_EQ(buddy->GetWorldMatrix().r[3].x, 2.0f);
    RunOne(es::kOpSetCompanionMark, {0}, {});
    RunOne(es::kOpPlaceOffsetFrom, {kTypeA, 1, 0}, {Key(buddy)});
    EXPECT_EQ(buddy->GetWorldMatrix().r[3].x, 14.0f);
}

TEST_F(OpcodesSelectionTest, HitPointsAreClamped)
{
    Character::CharacterObject* c = MakeCharacter(kTypeA, 1, 0, 100, 600);
    const es::ObjectKey gone{kTypeB, 1, 5};
    struct Case {
        int32_t maximum;
        int32_t value;
        int32_t stored;
    };
    // A negative maximum leaves no range: 0.
    const Case cases[] = {{600, 900, 600}, {600, -4, 0}, {600, 250, 250}, {-10, 50, 0}};
    for (const Case& k : cases) {
        RunOne(es::kOpSetMaxHitPoints, {k.maximum}, {gone, Key(c)});
        EXPECT_EQ(c->maxHitPoints, k.maximum);
        EXPECT_EQ(RunOne(es::kOpSetHitPoints, {k.value}, {gone, Key(c)}), es::kResultAdvance);
        EXPECT_EQ(c->hitPoints, k.stored) << k.maximum << " " << k.value;
    }
}

TEST_F(OpcodesSelectionTest, StateBitsAndFreezes)
{
    Character::CharacterObject* c = MakeCharacter(kTypeA, 1);
    const std::pair<uint32_t, uint32_t> bits[] = {
        {es::kOpShowSelected, es::kCharacterShownBit}, {es::kOpSetEnemy, es::kCharacterEnemyBit},
        {es::kOpStopBehavior, es::kCharacterStopBit},  {es::kOpSetMark27, es::kCharacterMark27Bit},
        {es::kOpSetMark18, es::kCharacterMark18Bit},
    };
    for (const auto& [op, bit] : bits) {
        c->flags = 0;
        RunOne(op, {1}, {Key(c)});
        EXPECT_EQ(c->flags, bit) << op;
        RunOne(op, {0}, {Key(c)});
        EXPECT_EQ(c->flags, 0u) << op;
    }
    // The pause byte follows a freeze only while the other bit is clear.
    c->flags = 0;
    RunOne(es::kOpFreezeA, {1}, {Key(c)});
    EXPECT_EQ(c->animation.pauseFlag, 1);
    RunOne(es::kOpFreezeB, {1}, {Key(c)});
    RunOne(es::kOpFreezeB, {0}, {Key(c)});
    EXPECT_EQ(c->animation.pauseFlag, 1) << "bit 1 holds the pause";
    EXPECT_EQ(c->flags, es::kCharacterFreezeABit);
    RunOne(es::kOpFreezeA, {0}, {Key(c)});
    EXPECT_EQ(c->animation.pauseFlag, 0);

    Character::CharacterObject* enemy = MakeCharacter(kTypeB, 2, es::kCharacterEnemyBit);
    RunOne(es::kOpFreezeEnemies, {1}, {});
    EXPECT_EQ(enemy->flags, es::kCharacterEnemyBit | es::kCharacterFreezeBBit);
    EXPECT_EQ(enemy->animation.pauseFlag, 1);
    EXPECT_EQ(c->flags, 0u);
}

// 68 and 69 request the motion of each selected character; 90 and 91 end
// its stop and slow effects.
TEST_F(OpcodesSelectionTest, MotionsAndEffectEnds)
{
    Character::CharacterObject* c = MakeCharacter(kTypeA, 1);
    Character::CharacterObject* d = MakeCharacter(kTypeB, 2);
    RunOne(es::kOpSelectedPlayMotion, {12}, {Key(c)});
    EXPECT_EQ(c->animation.GetPendingMotionId(), 12);
    EXPECT_NE(d->animation.GetPendingMotionId(), 12) << "not selected";
    RunOne(es::kOpPlayMotionFrom, {13, 30, 15}, {Key(c), Key(d)});
    EXPECT_EQ(c->animation.GetPendingMotionId(), 13);
    EXPECT_EQ(d->animation.GetPendingMotionId(), 13);

    c->stopTimer = 2.0f;
    c->slowTimer = 3.0f;
    RunOne(es::kOpEndStop, {}, {Key(c)});
    EXPECT_EQ(c->stopTimer, 0.0f);
    EXPECT_EQ(c->slowTimer, 3.0f);
    RunOne(es::kOpEndSlow, {}, {Key(c)});
    EXPECT_EQ(c->slowTimer, 0.0f);

    RunOne(es::kOpChangeActMode, {4}, {Key(c)});
    EXPECT_EQ(c->sneakMode, 4) << "the act mode is the sneak mode";
    EXPECT_EQ(d->sneakMode, Character::kSneakModeCombat);
}

}  // namespace
