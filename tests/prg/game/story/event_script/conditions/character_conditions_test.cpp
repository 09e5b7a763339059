// Conditions on characters: the selection walk, characters named by
// operands and every character.
#include <gtest/gtest.h>

#include <string>

#include "character/act/blackboard_keys.h"
#include "character/act/act_name_tables.h"
#include "support/game/story_rig.h"

namespace {

namespace ES = Game::Story::EventScript;

class CharacterConditionsTest : public testsupport::StoryRig {
protected:
    void Select(const Character::CharacterObject* c)
    {
        const Character::CharacterKey& key = c->GetKey();
        Thread().Selection().push_back(ES::ObjectKey{key.type, key.category, static_cast<int16_t>(key.id)});
    }
    // Words of `text` in storage order, NUL-terminated, or ending with the
    // last whole word of text (no NUL).
    static std::vector<int32_t> StoredWords(const std::string& text, bool terminate = true)
    {
        std::vector<int32_t> words = testsupport::EventScriptAssembler::PlainString(text);
        if (!terminate && text.size() % 4 == 0)
            words.pop_back();
        return words;
    }
};

TEST_F(CharacterConditionsTest, MissingCharactersPassTheGoneTests)
{
    EXPECT_TRUE(Test(28, {40, 3}));
    EXPECT_TRUE(Test(29, {40, 3}));
    EXPECT_FALSE(Test(102, {40, 3}));
    EXPECT_FALSE(Test(104, {40, 3, 0}));
    EXPECT_FALSE(Test(105, {40, 3}));
    Character::CharacterObject* c = MakeCharacter(40, 3, 1u << 26);
    EXPECT_FALSE(Test(28, {40, 3}));
    EXPECT_FALSE(Test(29, {40, 3}));
    EXPECT_FALSE(Test(29, {40, 0x10003})) << "the id is the low 16 bits";
    c->flags = 1u << 8 | 1u << 17 | 1u << 28;
    EXPECT_TRUE(Test(28, {40, 3}));
    EXPECT_TRUE(Test(29, {40, 3}));
    EXPECT_TRUE(Test(102, {40, 3}));
    EXPECT_TRUE(Test(105, {40, 3}));
}

// A maximum of zero (or below) gives no life ratio: every comparison is
// false for the character, none divides by it.
TEST_F(CharacterConditionsTest, LifeComparisonSkipsCharactersWithoutAMaximum)
{
    struct Case {
        const char* name;
        int32_t hitPoints, maxHitPoints;
    };
    const Case cases[] = {{"zero maximum", 300, 0}, {"zero of zero", 0, 0}, {"negative maximum", 300, -600}};
    uint16_t id = 7;
    for (const Case& c : cases) {
        Thread().Selection().clear();
        Select(MakeCharacter(40, id++, 0, c.hitPoints, c.maxHitPoints));
        for (int32_t code = 0; code <= 4; ++code)
            EXPECT_FALSE(Test(38, {code, 0x8000})) << c.name << ", code " << code;
    }
}

TEST_F(CharacterConditionsTest, EveryCharacterScans)
{
    EXPECT_FALSE(Test(27));
    Character::CharacterObject* enemy = MakeCharacter(40, 1, 1u << 4 | 1u << 8);
    EXPECT_FALSE(Test(27)) << "bit 8 set";
    EXPECT_FALSE(Test(101));
    MakeCharacter(41, 1, 1u << 4);
    EXPECT_TRUE(Test(27));
    enemy->flags |= 1u << 17;
    EXPECT_TRUE(Test(101));
}

TEST_F(CharacterConditionsTest, SelectionWalkSkipsOtherKindsAndGoneCharacters)
{
    Character::CharacterObject* a = MakeCharacter(40, 1, 0, 300, 600);
    Character::CharacterObject* b = MakeCharacter(40, 2, 1u << 12, 600, 600);
    Thread().Selection().push_back(ES::ObjectKey{40, 4, 2});  // a placed object's key
    Thread().Selection().push_back(ES::ObjectKey{40, 1, 9});  // no such character
    Select(a);
    // Life ratio 0.5 of a: 16.16 operands.
    EXPECT_TRUE(Test(38, {2, 0x8000}));
    EXPECT_FALSE(Test(38, {0, 0x8000}));
    EXPECT_FALSE(Test(80, {2})) << "b is not selected";
    Select(b);
    EXPECT_TRUE(Test(38, {0, 0x8000})) << "b is above one half";
    EXPECT_TRUE(Test(80, {2}));
    EXPECT_FALSE(Test(80, {1})) << "a has no bit 12";
    a->sneakMode = 3;
    EXPECT_TRUE(Test(42, {3}));
    EXPECT_FALSE(Test(42, {4}));
    EXPECT_FALSE(Test(41)) << "no target circles";
}

// The act name is read in storage order up to its NUL or the instruction's
// end, its ten-character prefix dropped.
TEST_F(CharacterConditionsTest, ActNameInStorageOrderWithinTheInstruction)
{
    const int32_t stand = Character::ActMacroNameTable::FindId(Character::ActNameView{"CMN_ENEMY_STAND", 15});
    const int32_t away = Character::ActMacroNameTable::FindId(Character::ActNameView{"CHILD_RUN_AWAY", 14});
    ASSERT_NE(stand, -1);
    ASSERT_NE(away, -1);
    Character::CharacterObject* c = MakeCharacter(40, 1);
    Select(c);
    c->blackboard.GetInt(Act::Keys::CurrentAct) = stand;
    EXPECT_TRUE(Test(39, StoredWords("0123456789CMN_ENEMY_STAND")));
    EXPECT_FALSE(Test(39, StoredWords("0123456789CHILD_RUN_AWAY")));
    // Without a NUL the string ends with the instruction.
    c->blackboard.GetInt(Act::Keys::CurrentAct) = away;
    EXPECT_TRUE(Test(39, StoredWords("0123456789CHILD_RUN_AWAY", false)));
    // The bytes as stored: the opcodes' reversed words name nothing here.
    EXPECT_FALSE(Test(39, testsupport::EventScriptAssembler::ReversedString("0123456789CHILD_RUN_AWAY")));
    // A name of ten characters or fewer names nothing (-1).
    c->blackboard.GetInt(Act::Keys::CurrentAct) = -1;
    EXPECT_TRUE(Test(39, StoredWords("0123456789")));
    EXPECT_TRUE(Test(39, StoredWords("01234")));
    EXPECT_TRUE(Test(39, StoredWords("0123456789NOTANACT")));
    // Without the key the act id is 0.
    c->blackboard.Clear();
    EXPECT_FALSE(Test(39, StoredWords("0123456789")));
}

}  // namespace
