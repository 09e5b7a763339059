// Group C's factory: each type's builder.
#include "act/group_c/group_c_builders.h"

namespace CharacterAct {
namespace {

// Group C's types.
constexpr int32_t kFirstNureMikoType = 42;
constexpr int32_t kLastNureMikoType = 44;
constexpr int32_t kFirstKoroMikoType = 45;
constexpr int32_t kLastKoroMikoType = 47;
constexpr int32_t kMusubimeType = 48;
constexpr int32_t kTadasumeType = 49;

}  // namespace

BehaviorBuilder GetGroupCBuilder(int32_t type)
{
    if (type >= kFirstNureMikoType && type <= kLastNureMikoType)
        return &NURE_MIKO_ComBehavior::BuildBehavior;
    if (type >= kFirstKoroMikoType && type <= kLastKoroMikoType)
        return &KORO_MIKO_ComBehavior::BuildBehavior;
    if (type == kMusubimeType)
        return &MUSUBIME_ComBehavior::BuildBehavior;
    if (type == kTadasumeType)
        return &TADASUME_ComBehavior::BuildBehavior;
    return nullptr;
}

// Types outside 42-49 are another group's; a behaviour that cannot be
// allocated leaves the character the one it had and answers false, where a
// null behaviour would have replaced a working one.
bool CreateBehaviorGroupC(int32_t type, Character::CharacterObject* character)
{
    const BehaviorBuilder builder = GetGroupCBuilder(type);
    return builder != nullptr && CreateBehaviorWith(builder, character);
}

}  // namespace CharacterAct
