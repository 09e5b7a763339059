// Group F's factory: types 50 to 59, each built by its kind's builder.
#include "act/group_f/group_f_builders.h"
#include "act/group_f/group_f_names.h"

namespace CharacterAct {
namespace {

// By kind (GroupFKind order).
constexpr BehaviorBuilder kGroupFBuilders[GroupF::kKindCount] = {
    &HAKOME_K_ComBehavior::BuildBehavior,    &HAKOME_G_ComBehavior::BuildBehavior,
    &KUBITSURI_K_ComBehavior::BuildBehavior, &KUBITSURI_G_ComBehavior::BuildBehavior,
    &TOBIORI_K_ComBehavior::BuildBehavior,   &TOBIORI_G_ComBehavior::BuildBehavior,
    &JISHOU_K_ComBehavior::BuildBehavior,    &JISHOU_G_ComBehavior::BuildBehavior,
    &YUUKON_K_ComBehavior::BuildBehavior,
};

}  // namespace

BehaviorBuilder GetGroupFBuilder(int32_t type)
{
    GroupF::GroupFKind kind = GroupF::kHakomeK;
    return GroupF::KindOfType(type, &kind) ? kGroupFBuilders[kind] : nullptr;
}

// Types outside 50-59 are another group's. A behaviour set that cannot be
// allocated leaves the character the set it had and answers false, where
// destroying the old set for none would leave the ghost without behaviour.
bool CreateBehaviorGroupF(int32_t type, Character::CharacterObject* character)
{
    const BehaviorBuilder builder = GetGroupFBuilder(type);
    return builder != nullptr && CreateBehaviorWith(builder, character);
}

}  // namespace CharacterAct
