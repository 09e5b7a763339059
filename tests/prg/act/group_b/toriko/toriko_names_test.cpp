#include "act/group_b/toriko/toriko_names.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

#include "act/group_b/group_b_builders.h"
#include "act/group_b/toriko_ex/toriko_ex_names.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/act/act_name_tables.h"
#include "support/arena_scope.h"

namespace {

using CharacterAct::StoryActor::NameList;

std::string_view TorikoNameText(const Character::ActNameView& name) { return {name.name, name.length}; }

// Every move state maps to the act of its name; the act list's extra names
// map from nothing.
void ExpectActTable(Character::ActMacroDataBehavior* (*build)(void*), NameList states, NameList acts,
                    const std::vector<int32_t>& expected)
{
    alignas(Character::ActMacroDataBehavior) unsigned char memory[sizeof(Character::ActMacroDataBehavior)];
    Character::ActMacroDataBehavior* host = build(memory);
    ASSERT_NE(host, nullptr);
    ASSERT_EQ(host->GetActTableLength(), static_cast<int32_t>(expected.size()));
    for (int32_t i = 0; i < host->GetActTableLength(); ++i) {
        const int32_t act = host->actTable.first[i];
        EXPECT_EQ(act, expected[static_cast<size_t>(i)]) << TorikoNameText(states.first[i]);
        ASSERT_GE(act, 0);
        EXPECT_EQ(TorikoNameText(acts.first[act]), TorikoNameText(states.first[i]));
    }
    host->~ActMacroDataBehavior();
}

void ExpectRegistered(NameList modes, NameList macros)
{
    for (const Character::ActNameView* name = modes.first; name != modes.end; ++name)
        EXPECT_NE(Character::ActModeNameTable::FindId(*name), -1) << TorikoNameText(*name);
    for (const Character::ActNameView* name = macros.first; name != macros.end; ++name)
        EXPECT_NE(Character::ActMacroNameTable::FindId(*name), -1) << TorikoNameText(*name);
}

class TorikoNamesTest : public testing::Test {
protected:
    testsupport::ArenaScope arenas;
};

// The special-shot reaction has an act of its own (26); SAFE_WARP is 52.
TEST_F(TorikoNamesTest, TorikoMapsEveryMoveStateToItsAct)
{
    namespace T = CharacterAct::TORIKO_ComBehavior;
    std::vector<int32_t> expected = {0, 1, 2, 3, 4, 5, 6, 9, 11, 12, 13, 14, 15, 10, 7, 16, 17, 18, 19, 25, 20, 21, 22,
                                     23, 24, 26, 52};
    for (int32_t act = 27; act <= 51; ++act)
        expected.push_back(act);
    ExpectActTable(&T::BuildBehavior, T::TorikoMoveStateNames(), T::TorikoActNames(), expected);
    EXPECT_EQ(TorikoNameText(T::TorikoActNames().first[T::TorikoAct::MORROW_REACTION]), "MORROW_REACTION");
    EXPECT_EQ(T::TorikoAct::MORROW_REACTION, 26);
    EXPECT_EQ(T::TorikoAct::SAFE_WARP, 52);
    // No move state names MOVE_WARP (act 8).
    const NameList states = T::TorikoMoveStateNames();
    for (const Character::ActNameView* name = states.first; name != states.end; ++name)
        EXPECT_NE(TorikoNameText(*name), "MOVE_WARP");
    EXPECT_EQ(TorikoNameText(T::TorikoActNames().first[8]), "MOVE_WARP");
}

TEST_F(TorikoNamesTest, TorikoExMapsEveryMoveStateToItsAct)
{
    namespace E = CharacterAct::TORIKO_EX_ComBehavior;
    std::vector<int32_t> expected = {0, 1, 2, 3, 4, 5, 6, 9, 11, 12, 13, 14, 15, 10, 7, 16, 17, 18, 19, 25, 20, 21, 22,
                                     23, 24};
    for (int32_t act = 27; act <= 37; ++act)
        expected.push_back(act);
    ExpectActTable(&E::BuildBehavior, E::TorikoExMoveStateNames(), E::TorikoExActNames(), expected);
    const NameList states = E::TorikoExMoveStateNames();
    for (const Character::ActNameView* name = states.first; name != states.end; ++name) {
        EXPECT_NE(TorikoNameText(*name), "MOVE_WARP");
        EXPECT_NE(TorikoNameText(*name), "SAFE_WARP");
    }
    EXPECT_EQ(TorikoNameText(E::TorikoExActNames().first[8]), "MOVE_WARP");
    EXPECT_EQ(TorikoNameText(E::TorikoExActNames().first[26]), "SAFE_WARP");
}

TEST_F(TorikoNamesTest, ModesAndMacrosAreInTheRegistries)
{
    namespace TORIKO_ComBehavior = CharacterAct::TORIKO_ComBehavior;
    namespace TORIKO_EX_ComBehavior = CharacterAct::TORIKO_EX_ComBehavior;
    const NameList decide = TORIKO_ComBehavior::TorikoDecideModeNames();
    const NameList move = TORIKO_ComBehavior::TorikoMoveModeNames();
    ASSERT_EQ(move.end - move.first, 4);
    for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(TorikoNameText(move.first[i]), TorikoNameText(decide.first[i]));
    EXPECT_EQ(TorikoNameText(decide.first[TORIKO_ComBehavior::TorikoMode::DISABLED]), "DISABLED");
    ExpectRegistered(decide, TORIKO_ComBehavior::TorikoMacroNames());
    EXPECT_EQ(TorikoNameText(TORIKO_ComBehavior::TorikoMacroNames().first[23]), "TORIKO4_M10A_SHOWROOM_STAND");

    const NameList exDecide = TORIKO_EX_ComBehavior::TorikoExDecideModeNames();
    const NameList exMove = TORIKO_EX_ComBehavior::TorikoExMoveModeNames();
    ASSERT_EQ(exMove.end - exMove.first, exDecide.end - exDecide.first);
    for (int32_t i = 0; i < exMove.end - exMove.first; ++i)
        EXPECT_EQ(TorikoNameText(exMove.first[i]), TorikoNameText(exDecide.first[i]));
    ExpectRegistered(exDecide, TORIKO_EX_ComBehavior::TorikoExMacroNames());
}

}  // namespace
