// The behaviour pass: sense, order by target distance, decide and move.
#include <algorithm>
#include <vector>

#include "act/blackboard_keys.h"
#include "act/sensor_pass.h"
#include "character/act/act_behavior.h"
#include "character/character_manager.h"
#include "system/memory/byte_allocator.h"

namespace Character {
namespace {

// Characters that sit the pass out: skipped, still and frozen steps, and
// the vanished (a dismissed character that kept deciding would go on
// spawning).
constexpr uint32_t kFlagsOutOfPass = 0x2 | 0x4 | 0x8 | kCharacterFlagVanished;
// Motion attributes of the counting rule.
constexpr int32_t kAttributeCountsTowardsPlayer = 0;
constexpr int32_t kAttributeNotCounted = 16;

using PassList = std::vector<CharacterObject*, System::arena_allocator<CharacterObject*, System::get_character_allocator>>;

float PassStep(const CharacterObject& c, float dt)
{
    if (c.stopTimer > 0.0f && c.stopOverride <= 0.0f)
        return 0.0f;
    if (c.slowTimer > 0.0f)
        return dt * c.slowFactor;
    return dt;
}

}  // namespace

bool CharacterObject::IsCountedTowardsPlayer(const CharacterObject* character)
{
    if (character->blackboard.FindInt(Act::Keys::TargetKind) != 0)
        return false;
    return HasMotionAttribute(character, kAttributeCountsTowardsPlayer) &&
           !HasMotionAttribute(character, kAttributeNotCounted);
}

bool CharacterManager::CompareTargetDistance(const CharacterObject* a, const CharacterObject* b)
{
    return a->blackboard.FindFloat(Act::Keys::TargetDistance) < b->blackboard.FindFloat(Act::Keys::TargetDistance);
}

void CharacterManager::UpdateBehaviors(CharacterIteration& walk, float dt)
{
    // One allocation: room for every character there is.
    PassList list;
    list.reserve(static_cast<size_t>(GetCount()));
    int32_t counted = 0;
    for (CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (c->behavior == nullptr || (c->flags & kFlagsOutOfPass) != 0)
            continue;
        if (c->GetActLink().holding != 0)
            c->GetActLink().Follow();
        Act::UpdateSensorKeys(c->blackboard, c);
        list.push_back(c);
        counted += CharacterObject::IsCountedTowardsPlayer(c) ? 1 : 0;
    }
    if (list.empty()) {
        walk.End();
        return;
    }
    if (list.size() > 1)
        std::sort(list.begin(), list.end(), CompareTargetDistance);
    CharacterAct::UpdateGroupCounts(list.data(), list.data() + list.size());
    for (CharacterObject* c : list) {
        if (CharacterObject::IsCountedTowardsPlayer(c))
            --counted;
        c->blackboard.GetUInt(Act::Keys::CountedOthers) = static_cast<uint32_t>(counted);
        c->behavior->Decide(&c->blackboard, c, PassStep(*c, dt));
        c->behavior->Move(&c->blackboard, c);
        if (CharacterObject::IsCountedTowardsPlayer(c))
            ++counted;
    }
    walk.End();
}

}  // namespace Character
