// Conditions on characters: the selection walk, characters named by
// operands and every character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "act/blackboard_keys.h"
#include "character/act/act_name_tables.h"
#include "support/story_rig.h"

namespace {

namespace ES = Game::Story::EventScript;

class CharacterConditionsTest : public testsupport::StoryRig {
protected:
    void Select(const Character::CharacterObject* c)
    {
        const Character::CharacterKey& key = c->GetKey();
        Thread().Selection().push_back(ES::ObjectKey{key.type, key.category, static_cast<int16_t>(key.id)});
    }
    // Words of `text` in storage order, NUL-padded to whole words.
    static std::vector<int32_t> StoredWords(const std::string& text, bool terminate = true)
    {
        std::string bytes = text;
        if (terminate)
            bytes.push_back('\0');
        while (bytes.size() % 4 != 0)
            bytes.push_back(terminate ? '\0' : 'X');
        std::vector<int32_t> words(bytes.size() / 4);
        std::memcpy(words.data(), bytes.data(), bytes.size());
        return words;
    }
    bool TestWords(int32_t condition, const std::vector<int32_t>& words)
    {
        switch (words.size()) {
        case 3: return Test(condition, {words[0], words[1], words[2]});
        case 4: return Test(condition, {words[0], words[1], words[2], words[3]});
        case 5: return Test(condition, {words[0], words[1], words[2], words[3], words[4]});
        default: ADD_FAILURE() << "no row for " << words.size() << " words"; return false;
        }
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
    EXPECT_TRUE(Test(28, {40, 0x10003})) << "the id is the low 16 bits";
    c->flags = 1u << 8 | 1u << 17 | 1u << 28;
    EXPECT_TRUE(Test(28, {40, 3}));
    EXPECT_TRUE(Test(29, {40, 3}));
    EXPECT_TRUE(Test(102, {40, 3}));
    EXPECT_TRUE(Test(105, {40, 3}));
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
    const int32_t walk = Character::ActMacroNameTable::FindId(Character::ActNameView{"WALK", 4});
    ASSERT_NE(walk, -1);
    Character::CharacterObject* c = MakeCharacter(40, 1);
    Select(c);
    c->blackboard.GetInt(Act::Keys::CurrentAct) = walk;
    EXPECT_TRUE(TestWords(39, StoredWords("0123456789WALK")));
    EXPECT_FALSE(TestWords(39, StoredWords("0123456789RUNX")));
    // No NUL: the string ends with the instruction (16 characters).
    EXPECT_FALSE(TestWords(39, StoredWords("0123456789WALKXX", false)));
    EXPECT_TRUE(TestWords(39, StoredWords("0123456789WALK", true)));
    // A name of ten characters or fewer names nothing (-1).
    c->blackboard.GetInt(Act::Keys::CurrentAct) = -1;
    EXPECT_TRUE(TestWords(39, StoredWords("0123456789")));
    EXPECT_TRUE(TestWords(39, StoredWords("0123456789NOTANACT")));
    // Without the key the act id is 0.
    c->blackboard.Clear();
    EXPECT_FALSE(TestWords(39, StoredWords("0123456789")));
}

}  // namespace
