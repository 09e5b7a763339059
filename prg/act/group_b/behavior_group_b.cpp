// Group B's factory: the builder of each group B type, and the rootless host
// a builder falls back on.
#include <new>

#include "act/group_b/group_b_builders.h"
#include "act/group_b/toriko/toriko_behavior.h"
#include "character/act/act_macro_data_behavior.h"

namespace CharacterAct {
namespace {

// Group B's types.
constexpr int32_t kFirstKagomeType = 28;
constexpr int32_t kLastKagomeType = 29;
using TORIKO_ComBehavior::kFirstTorikoType;
using TORIKO_ComBehavior::kLastTorikoType;
constexpr int32_t kTorikoExType = 35;

}  // namespace

BehaviorBuilder GetGroupBBuilder(int32_t type)
{
    if (type >= kFirstKagomeType && type <= kLastKagomeType)
        return &KAGOME_ComBehavior::BuildBehavior;
    if (type >= kFirstTorikoType && type <= kLastTorikoType)
        return &TORIKO_ComBehavior::BuildBehavior;
    if (type == kTorikoExType)
        return &TORIKO_EX_ComBehavior::BuildBehavior;
    return nullptr;
}

Character::ActMacroDataBehavior* BuildRootlessBehavior(void* memory)
{
    if (memory == nullptr)
        return nullptr;
    auto* host = ::new (memory) Character::ActMacroDataBehavior(nullptr, nullptr);
    host->Setup(nullptr, nullptr, nullptr, nullptr);
    return host;
}

// Types outside 28-35 are another group's; a behaviour that cannot be
// allocated leaves the character the one it had and answers false, where a
// null behaviour would have replaced a working one.
bool CreateBehaviorGroupB(int32_t type, Character::CharacterObject* character)
{
    const BehaviorBuilder builder = GetGroupBBuilder(type);
    return builder != nullptr && CreateBehaviorWith(builder, character);
}

}  // namespace CharacterAct
