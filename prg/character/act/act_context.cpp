#include "character/act/act_context.h"

#include <cstring>
#include <limits>

#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "character/act/act_behavior.h"
#include "character/act/act_command_queue.h"
#include "character/act/act_name_list.h"
#include "character/act/fragment_services.h"
#include "character/character_manager.h"
#include "character/model/model_joints.h"
#include "sound/game_sound_manager.h"
#include "system/loadset/load_set.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/loadset/load_set_manager.h"
#include "sound/se/game_se_manager.h"
#include "character/act/act_service_hooks.h"
#include "character/services/party_members.h"

namespace Character {
namespace {

// Ids the searches and counts leave out.
constexpr uint16_t kPropIdFirst = 9990;
constexpr uint16_t kPropIdLast = 9995;
constexpr uint32_t kFlagTargetRowFixed = 0x400000;
// The joint whose position the searches compare.
constexpr int32_t kSearchJoint = 2;
// Character sounds the services play carry no caller keys.
constexpr int32_t kNoSeKey = -1;

bool IsPropId(const CharacterObject& c)
{
    return c.GetKey().id >= kPropIdFirst && c.GetKey().id <= kPropIdLast;
}

// Counted by the mode and target counts: a living enemy, not a prop.
bool IsCountedEnemy(const CharacterObject& c)
{
    return !IsPropId(c) && (c.flags & kCharacterFlagIsEnemy) != 0 && (c.flags & kCharacterFlagVanished) == 0;
}

Math::Vector4 SearchPosition(const CharacterObject& c)
{
    Math::Matrix44 joint;
    if (ReadJointMatrix(ModelOf(c), kSearchJoint, &joint))
        return joint.r[3];
    return c.GetWorldMatrix().r[3];
}

bool MotionBelongsToKey(const CharacterObject* character, int32_t motionId, int32_t key)
{
    return character != nullptr && motionId != -1 &&
           CharacterObject::FindMotionVariant(character, motionId, key, false);
}

}  // namespace

void ActContext::FromBlackboard(ActContext* context, const Act::Blackboard* blackboard)
{
    *context = ActContext{};
    auto* owner = static_cast<ActOwnerRecord*>(blackboard != nullptr ? blackboard->FindPointer(Act::Keys::OwnerRecord)
                                                                     : nullptr);
    if (owner == nullptr)
        return;
    context->owner = owner;
    context->character = owner->acting;
    context->target = owner->target.character;
    CharacterObject* c = context->character;
    if (c == nullptr)
        return;
    context->moveState = &c->moveState;
    context->animation = &c->animation;
    context->actLink = &c->GetActLink();
    if (Character::GetCompanionCharacter() == c)
        context->buddyWork = c->work;
    context->currentMotionId = c->animation.GetMotionId();
}

void ActContext::PlayNamedMotion(const ActContext& context, int32_t motionKey, float blend)
{
    if (context.animation != nullptr)
        context.animation->PlayNamedMotion(context.character, motionKey, 0, 0.0f, 1.0f, blend);
}

bool ActContext::ChangeMotion(const ActContext& context, int32_t motionId, float blend, bool force)
{
    if (context.animation == nullptr)
        return false;
    const bool ended = context.animation->IsMotionEnded();
    force = force || context.animation->GetSourceCharacter() != nullptr;
    if (ended || motionId != context.currentMotionId || force)
        context.animation->PlayMotion(motionId, 0, 0.0f, 1.0f, blend);
    return ended;
}

bool ActContext::FindMotionVariant(const ActContext& context, int32_t key)
{
    return MotionBelongsToKey(context.character, context.currentMotionId, key);
}

bool GetCurrentMotionVariant(const CharacterObject* character, int32_t key)
{
    return character != nullptr && MotionBelongsToKey(character, character->animation.GetMotionId(), key);
}

void ActContext::SetMoveParam(const ActContext& context, int32_t mode, float value)
{
    if (context.character == nullptr)
        return;
    context.character->moveParamMode = mode;
    context.character->moveParamValue = value;
    if (ActServiceHooks* hooks = GetActServiceHooks())
        hooks->AfterSetMoveParam(context.character, mode, value);
}

bool ActContext::SetTargetRow(const ActContext& context, int32_t row)
{
    if (context.character == nullptr)
        return false;
    const bool switched =
        (context.character->flags & kFlagTargetRowFixed) != 0 || context.character->targetSet.SelectLayout(row);
    if (ActServiceHooks* hooks = GetActServiceHooks())
        hooks->AfterSetTargetRow(context.character, row, switched);
    return switched;
}

bool ActContext::IsTargetPartLocked(const ActContext& context, int32_t id)
{
    if (context.character == nullptr)
        return false;
    bool answered = false;
    if (ActServiceHooks* hooks = GetActServiceHooks();
        hooks != nullptr && hooks->IsTargetPartLocked(context.character, id, &answered))
        return answered;
    return context.character->targetSet.IsPartLocked(id);
}

bool ActContext::BeginFade(const ActContext& context, float length)
{
    if (context.character == nullptr)
        return false;
    System::FadeTimer& fade = context.character->fade0;
    if (!(fade.GetWeight() > 0.0f) || fade.fadeOutRemaining > 0.0f)
        return false;
    fade.StartFadeOut(length, 0.0f);  // a fall towards weight 0
    return true;
}

void ActContext::SetBehaviorStateBit0(const ActContext& context, bool on)
{
    if (context.owner != nullptr)
        ActBehaviorBase::SetStateBit0(context.owner, on ? 1 : 0);
}

bool ActContext::PlaySeAt(const ActContext& context, int32_t seId, const Math::Vector4& position)
{
    if (context.character == nullptr || context.character->figureFlag != 0)
        return false;
    if (Sound::GameSoundManager::GetInstance() == nullptr)
        return false;
    return Sound::GameSoundManager::GetSeManager().PlayCharacterSeAtPoint(seId, position, context.character, kNoSeKey,
                                                                          kNoSeKey);
}

bool ActContext::PlaySeAtJoint(const ActContext& context, int32_t seId, int32_t joint)
{
    if (context.character == nullptr)
        return false;
    Math::Vector4 position = context.character->GetWorldMatrix().r[3];
    Math::Matrix44 matrix;
    if (joint >= 0 && ReadJointMatrix(ModelOf(*context.character), joint, &matrix))
        position = matrix.r[3];
    const bool played = PlaySeAt(context, seId, position);
    if (ActServiceHooks* hooks = GetActServiceHooks())
        hooks->AfterPlaySeAtJoint(context.character, seId, joint, played);
    return played;
}

int32_t SetPartVisible(CharacterObject* character, const char* name, bool visible)
{
    if (character == nullptr || name == nullptr)
        return -1;
    const int64_t index = character->FindPartIndex(name, std::strlen(name));
    if (index >= 0)
        character->partVisible[static_cast<size_t>(index)] = visible ? 1 : 0;
    const int32_t result = index >= 0 ? static_cast<int32_t>(index) : -1;
    if (ActServiceHooks* hooks = GetActServiceHooks())
        hooks->AfterSetPartVisible(character, name, visible, result);
    return result;
}

bool IsPartVisible(const CharacterObject* character, const char* name)
{
    if (character == nullptr || name == nullptr)
        return false;
    const int64_t index = character->FindPartIndex(name, std::strlen(name));
    return index >= 0 && character->partVisible[static_cast<size_t>(index)] != 0;
}

void SpawnFragmentsAtPart(CharacterObject* character, int32_t kind, int32_t jointId, int32_t amount)
{
    if (character == nullptr)
        return;
    const int32_t modelJoint = FindModelJoint(ModelOf(*character), jointId);
    if (modelJoint < 0)
        return;
    const Math::Vector4 origin{0.0f, 0.0f, 0.0f, 0.0f};
    if (kind >= 0 && kind <= 2)
        ReleaseCharacterFragments(static_cast<FragmentRelease>(kind), character, modelJoint, origin, amount);
}

bool CharacterManager::IsCharacterSetLoaded(int32_t type, int32_t resourceInstance)
{
    bool answered = false;
    if (ActServiceHooks* hooks = GetActServiceHooks();
        hooks != nullptr && hooks->IsCharacterSetLoaded(type, resourceInstance, &answered))
        return answered;
    const System::LoadSetIdHelper* ids = System::LoadSetIdHelper::GetInstance();
    const System::LoadSetManager* sets = System::LoadSetManager::GetInstance();
    const int32_t index = ids != nullptr ? ids->FindCharacterLoadSet(type) : -1;
    if (index < 0 || sets == nullptr)
        return false;
    const LoadSet* set =
        sets->FindLoadSet(static_cast<uint32_t>(index), static_cast<uint32_t>(resourceInstance));
    return set != nullptr && set->IsReady();
}

bool TestMotionKind(const CharacterObject* character, int32_t selector)
{
    if (character == nullptr)
        return false;
    const Animation::AnimationObject& a = character->animation;
    switch (selector) {
    case 0:
        return a.IsMotionKind0Or10();
    case 1:
        return a.IsMotionKind1();
    case 2:
        return a.IsMotionKind2();
    case 3:
        return a.IsMotionKind7();
    case 4:
        return a.IsMotionKind8To9Or14();
    case 5:
        return a.IsMotionKind10();
    case 6:
        return a.IsMotionKind6To8Or13To14();
    default:
        return false;
    }
}

}  // namespace Character

namespace Act {
namespace {

using Character::ActNameList;
using Character::ActOwnerRecord;
using Character::CharacterObject;

const ActOwnerRecord* OwnerOf(const Blackboard& blackboard)
{
    return static_cast<const ActOwnerRecord*>(blackboard.FindPointer(Keys::OwnerRecord));
}

// The id at an index of the owner's active mode list (-1 without a list).
int32_t ModeIdAt(const ActOwnerRecord& owner, int32_t index)
{
    return owner.activeModes != nullptr ? ActNameList::ToGlobal(*owner.activeModes, index) : -1;
}

bool SameTypeAs(const CharacterObject& c, const CharacterObject* owner, bool sameTypeOnly)
{
    return !sameTypeOnly || (owner != nullptr && c.GetType() == owner->GetType());
}

}  // namespace

bool OnInterval(const Blackboard& blackboard, float interval)
{
    const ActOwnerRecord* owner = OwnerOf(blackboard);
    return owner != nullptr && Character::ActBehaviorBase::CrossedInterval(owner, interval);
}

bool ClockPassed(const Blackboard& blackboard, float time)
{
    const ActOwnerRecord* owner = OwnerOf(blackboard);
    return owner != nullptr && Character::ActBehaviorBase::ClockPassed(owner, time);
}

int32_t FindSharedModeIndex(const Blackboard& blackboard, int32_t slot)
{
    const ActOwnerRecord* owner = OwnerOf(blackboard);
    if (owner == nullptr || owner->activeModes == nullptr)
        return -1;
    return ActNameList::ToLocal(*owner->activeModes, Character::ActCommandQueue::GetModeSlot(slot));
}

void SetSharedMode(const Blackboard& blackboard, int32_t slot, int32_t index)
{
    const ActOwnerRecord* owner = OwnerOf(blackboard);
    if (owner != nullptr)
        Character::ActCommandQueue::SetModeSlot(slot, ModeIdAt(*owner, index));
}

int32_t CountInMode(const Blackboard& blackboard, int32_t modeIndex, int32_t start, bool sameTypeOnly)
{
    const ActOwnerRecord* owner = OwnerOf(blackboard);
    if (owner == nullptr)
        return 0;
    const int32_t modeId = ModeIdAt(*owner, modeIndex);
    int32_t count = start;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (c == owner->owner || !Character::IsCountedEnemy(*c) || !SameTypeAs(*c, owner->owner, sameTypeOnly))
            continue;
        if (c->blackboard.FindInt(Keys::Mode) == modeId)
            ++count;
    }
    walk.End();
    return count;
}

int32_t CountOthersInMode(const Blackboard& blackboard)
{
    return CountInMode(blackboard, blackboard.FindInt(Keys::Mode), 1, false);
}

int32_t CountInMyModeOfType(const Blackboard& blackboard)
{
    return CountInMode(blackboard, blackboard.FindInt(Keys::Mode), 1, true);
}

int32_t CountInModeIndex(const Blackboard& blackboard, int32_t modeIndex)
{
    return CountInMode(blackboard, modeIndex, modeIndex == blackboard.FindInt(Keys::Mode) ? 1 : 0, false);
}

int32_t CountInModeIndexOfType(const Blackboard& blackboard, int32_t modeIndex)
{
    return CountInMode(blackboard, modeIndex, modeIndex == blackboard.FindInt(Keys::Mode) ? 1 : 0, true);
}

int32_t CountTargeting(const Blackboard& blackboard, int32_t targetKind, bool sameTypeOnly)
{
    const ActOwnerRecord* owner = OwnerOf(blackboard);
    if (owner == nullptr)
        return 0;
    int32_t count = 0;
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (Character::IsCountedEnemy(*c) && SameTypeAs(*c, owner->owner, sameTypeOnly) &&
            c->blackboard.FindInt(Keys::TargetKind) == targetKind)
            ++count;
    }
    walk.End();
    return count;
}

Math::Vector4 FindNearestOfType(const Blackboard& blackboard, int32_t type, int32_t modeIndex, int32_t newModeIndex)
{
    const ActOwnerRecord* owner = OwnerOf(blackboard);
    if (owner == nullptr || owner->owner == nullptr)
        return Math::Vector4{0.0f, kNoGroundHeight, 0.0f, 1.0f};
    const Math::Vector4 from = Character::SearchPosition(*owner->owner);
    const int32_t wantedMode = modeIndex >= 0 ? ModeIdAt(*owner, modeIndex) : -1;
    CharacterObject* nearest = nullptr;
    Math::Vector4 nearestPosition{};
    float best = std::numeric_limits<float>::max();
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (c == owner->owner || c->GetType() != type || Character::IsPropId(*c) ||
            (c->flags & Character::kCharacterFlagVanished) != 0)
            continue;
        if (modeIndex >= 0 && c->blackboard.FindInt(Keys::Mode) != wantedMode)
            continue;
        const Math::Vector4 at = Character::SearchPosition(*c);
        const float dx = at.x - from.x;
        const float dy = at.y - from.y;
        const float dz = at.z - from.z;
        const float distance = dx * dx + dy * dy + dz * dz;
        if (distance < best) {
            best = distance;
            nearest = c;
            nearestPosition = at;
        }
    }
    walk.End();
    if (nearest == nullptr) {
        Math::Vector4 none = owner->owner->GetWorldMatrix().r[3];
        none.y = kNoGroundHeight;
        return none;
    }
    if (newModeIndex >= 0) {
        nearest->blackboard.GetInt(Keys::Mode) = ModeIdAt(*owner, newModeIndex);
        nearest->blackboard.GetBool(Keys::ActRestart) = true;
    }
    return nearestPosition;
}

bool GetCurrentMotionVariant(const Blackboard& blackboard, int32_t key)
{
    const ActOwnerRecord* owner = OwnerOf(blackboard);
    return owner != nullptr && Character::GetCurrentMotionVariant(owner->acting, key);
}

int32_t CountOwnFragments(const Blackboard& blackboard, int32_t kind)
{
    const ActOwnerRecord* owner = OwnerOf(blackboard);
    if (owner == nullptr)
        return 0;
    // An installed answer stands for the whole service, the count gate
    // included (the sensor pass writes that gate from the real fragments).
    int32_t answered = 0;
    if (Character::ActServiceHooks* hooks = Character::GetActServiceHooks();
        hooks != nullptr && hooks->CountOwnFragments(owner->owner, kind, &answered))
        return answered;
    if (blackboard.FindUInt(Keys::FragmentCountGate) == 0)
        return 0;
    return static_cast<int32_t>(Character::CountCharacterFragments(owner->owner, kind));
}

}  // namespace Act
