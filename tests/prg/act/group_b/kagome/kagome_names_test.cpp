#include "act/group_b/kagome/kagome_names.h"

#include <gtest/gtest.h>

#include <string_view>

#include "character/act/act_name_tables.h"

namespace {

using namespace CharacterAct::KAGOME_ComBehavior;
using CharacterAct::StoryActor::NameList;

std::string_view KagomeNameText(const Character::ActNameView& name) { return {name.name, name.length}; }

TEST(KagomeNames, TheStateListHoldsTheNumberingTheTreesRelyOn)
{
    const NameList decide = KagomeMoveStateNames();
    ASSERT_EQ(decide.end - decide.first, kKagomeStateCount);
    // Spot checks of the numbering the trees rely on.
    EXPECT_EQ(KagomeNameText(decide.first[KagomeState::WARP_DISTURB]), "WARP_DISTURB");
    EXPECT_EQ(KagomeNameText(decide.first[KagomeState::HAIR_ATTACK]), "HAIR_ATTACK");
    EXPECT_EQ(KagomeNameText(decide.first[KagomeState::SAFE_WARP]), "SAFE_WARP");
}

TEST(KagomeNames, ModeAndMacroNamesAreInTheRegistries)
{
    const NameList decideModes = KagomeDecideModeNames();
    const NameList moveModes = KagomeMoveModeNames();
    ASSERT_EQ(decideModes.end - decideModes.first, kKagomeDecideModeCount);
    ASSERT_EQ(moveModes.end - moveModes.first, kKagomeMoveModeCount);
    EXPECT_EQ(KagomeNameText(decideModes.first[KagomeMode::EVENT]), "KAGOME_EVENT_MODE");
    for (int32_t i = 0; i < kKagomeMoveModeCount; ++i)
        EXPECT_EQ(KagomeNameText(moveModes.first[i]), KagomeNameText(decideModes.first[i])) << i;
    for (const Character::ActNameView* name = decideModes.first; name != decideModes.end; ++name)
        EXPECT_NE(Character::ActModeNameTable::FindId(*name), -1) << KagomeNameText(*name);

    const NameList macros = KagomeMacroNames();
    ASSERT_EQ(macros.end - macros.first, kKagomeMacroCount);
    EXPECT_EQ(KagomeNameText(macros.first[KagomeMacro::KAGOME_KINDAN]), "KAGOME_KINDAN");
    for (const Character::ActNameView* name = macros.first; name != macros.end; ++name)
        EXPECT_NE(Character::ActMacroNameTable::FindId(*name), -1) << KagomeNameText(*name);
}

}  // namespace
