// Group D's factory and the builders of its kinds whose trees come later.
#include "act/group_d/group_d_factory.h"

#include "act/ghost_tree_helpers.h"
#include "act/group_d/group_d_builders.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct {
namespace {

// Group D's types, 60 to 75; 72 (GHOST_HAND) has no behaviour.
constexpr int32_t kFirstGroupDType = 60;
constexpr int32_t kGroupDTypeCount = 16;

constexpr BehaviorBuilder kGroupDBuilders[kGroupDTypeCount] = {
    &SHIRAGIKU_ComBehavior::BuildBehavior,       // 60 SHIRAGIKU
    &SHIRAGIKU_ComBehavior::BuildBehavior,       // 61 SHIRAGIKU2
    &BOY_K_ComBehavior::BuildBehavior,           // 62 BOY_K
    &GIRL_K_ComBehavior::BuildBehavior,          // 63 GIRL_K
    &GIRL_G_ComBehavior::BuildBehavior,          // 64 GIRL_G
    &DOLL_ComBehavior::BuildBehavior,            // 65 DOLL
    &DOLL_ComBehavior::BuildBehavior,            // 66 DOLL2
    &KASA_WOMAN_ComBehavior::BuildBehavior,      // 67 KASA_WOMAN
    &TALL_WOMAN_ComBehavior::BuildBehavior,      // 68 TALL_WOMAN
    &OUSE_ComBehavior::BuildBehavior,            // 69 OUSE
    &OUSE2_ComBehavior::BuildBehavior,           // 70 OUSE2
    &OUSE_ComBehavior::BuildBehavior,            // 71 OUSE3
    nullptr,                                     // 72 GHOST_HAND
    &SHADOW_ComBehavior::BuildBehavior,          // 73 SHADOW
    &HAKAMORI_STAFF_ComBehavior::BuildBehavior,  // 74 HAKAMORI_STAFF
    &SHUT_IN_BOX_ComBehavior::BuildBehavior,     // 75 SHUT_IN_BOX
};

}  // namespace

BehaviorBuilder GetGroupDBuilder(int32_t type)
{
    const uint32_t index = static_cast<uint32_t>(type) - static_cast<uint32_t>(kFirstGroupDType);
    return index < static_cast<uint32_t>(kGroupDTypeCount) ? kGroupDBuilders[index] : nullptr;
}

// A behaviour that cannot be allocated leaves the character the one it had
// and answers false, where a null behaviour would have replaced a working
// one and been reported as made.
bool CreateBehaviorGroupD(int32_t type, Character::CharacterObject* character)
{
    const BehaviorBuilder builder = GetGroupDBuilder(type);
    return builder != nullptr && CreateBehaviorWith(builder, character);
}

}  // namespace CharacterAct

namespace CharacterAct::GroupD {

StoryActor::StoryActorLists StoryListsOf(Kind kind)
{
    const KindLists& lists = ListsOf(kind);
    return StoryActor::StoryActorLists{lists.actsA, lists.actsB, lists.macros, lists.decideModes, lists.moveModes};
}

void CountDroppedRoots(const Character::ActMacroDataBehavior* host)
{
    if (host == nullptr || !host->HasActTable())
        return;
    for (const Act::BehaviorNode* root : {host->comRoot, host->moveRoot, host->initializeRoot, host->padControlRoot}) {
        if (root == nullptr)
            CountDroppedNode();
    }
}

}  // namespace CharacterAct::GroupD
