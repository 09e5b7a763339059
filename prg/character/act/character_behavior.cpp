// The character's side of its behaviour: creation with the seeded keys, the
// home area and act macro requests.
#include "character/act/blackboard.h"
#include "character/act/act_behavior.h"
#include "character/act/act_macro_data_behavior.h"
#include "character/character_manager.h"

namespace Character {
namespace {

namespace Keys = Act::Keys;

// Radii at or below this are replaced by the defaults below.
constexpr float kSmallestHomeRadius = 0.0011920929f;
constexpr float kDefaultHomeRadius = 800.0f;
constexpr float kDefaultLeashRadius = 1000.0f;
// The joint whose position stands for a character as a target.
constexpr int32_t kTargetJoint = 2;
// The height of a target that is no character: below any ground.
constexpr float kNoTargetHeight = -10000.0f;

Math::Vector4 JointPosition(const CharacterObject* character, int32_t joint)
{
    const TransformSourceTable* table = character->GetTransformTable();
    return table->getJointPosition(character, joint);
}

// The owner record the behaviour published in the blackboard; null before
// its Initialize.
const ActOwnerRecord* FindOwnerRecord(const CharacterObject* character)
{
    const Act::Blackboard::Entry* entry = character->blackboard.Find(Keys::OwnerRecord);
    if (entry == nullptr || entry->type != Act::BlackboardType::Pointer)
        return nullptr;
    return *static_cast<ActOwnerRecord* const*>(entry->value);
}

}  // namespace

bool CharacterObject::CreateBehavior(CharacterObject* character)
{
    if (character == nullptr)
        return false;
    Act::Blackboard& bb = character->blackboard;
    const Math::Vector4 position = character->GetWorldMatrix().r[3];
    bb.GetInt(Keys::CharacterType) = character->GetType();
    bb.GetFloat(Keys::HomeHeight) = position.y;
    bb.GetVector(Keys::HomePosition) = position;
    bb.GetFloat(Keys::HomeRadius) = kDefaultHomeRadius;
    bb.GetFloat(Keys::HomeLeashRadius) = kDefaultLeashRadius;
    CreateBehaviorFunction dispatcher = GetCreateBehaviorDispatcher();
    return dispatcher != nullptr && dispatcher(character->GetType(), character);
}

void CharacterObject::SetHomeArea(CharacterObject* character, const Math::Vector4& position, float homeRadius,
                                  float leashRadius)
{
    if (character == nullptr)
        return;
    Act::Blackboard& bb = character->blackboard;
    bb.GetVector(Keys::HomePosition) = position;
    bb.GetFloat(Keys::HomeRadius) = homeRadius <= kSmallestHomeRadius ? kDefaultHomeRadius : homeRadius;
    bb.GetFloat(Keys::HomeLeashRadius) = leashRadius <= kSmallestHomeRadius ? kDefaultLeashRadius : leashRadius;
}

void CharacterObject::RequestActWithTarget(CharacterObject* character, int32_t actMacroId,
                                           const Math::Vector4* targetPosition)
{
    if (character == nullptr || character->behavior == nullptr)
        return;
    Math::Vector4 target{};
    if (targetPosition != nullptr) {
        target = *targetPosition;
    } else {
        const ActOwnerRecord* record = FindOwnerRecord(character);
        if (record != nullptr && record->target.character != nullptr) {
            target = JointPosition(record->target.character, kTargetJoint);
        } else {
            target = JointPosition(character, kTargetJoint);
            target.y = kNoTargetHeight;
        }
    }
    Act::Blackboard& bb = character->blackboard;
    bb.GetVector(Keys::ActTarget) = target;
    bb.GetInt(Keys::ActMacro) = actMacroId;
    character->routeWaypoint = nullptr;  // navigation starts over
    ActLink& link = character->GetActLink();
    if (link.holding != 0) {
        if (link.partner != nullptr)
            link.partner->GetActLink().Reset();
        link.Reset();
    }
}

void CharacterObject::RequestAct(CharacterObject* character, int32_t actMacroId)
{
    RequestActWithTarget(character, actMacroId, nullptr);
}

void CharacterObject::GetActRequest(const CharacterObject* character, int32_t* actMacroId, Math::Vector4* targetPosition)
{
    if (character == nullptr)
        return;
    const Act::Blackboard& bb = character->blackboard;
    if (actMacroId != nullptr)
        *actMacroId = bb.FindInt(Keys::ActMacro);
    if (targetPosition != nullptr) {
        const Act::Blackboard::Entry* entry = bb.Find(Keys::ActTarget);
        if (entry != nullptr && entry->type == Act::BlackboardType::Vector4)
            *targetPosition = *static_cast<const Math::Vector4*>(entry->value);
        else
            *targetPosition = *static_cast<const Math::Vector4*>(Keys::ActTarget.getDefault().value);
    }
}

}  // namespace Character
