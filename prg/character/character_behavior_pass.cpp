// The behaviour pass: sense, order by target distance, decide and move.
#include <algorithm>

#include "character/act/act_behavior.h"
#include "character/act/behavior_pass_services.h"
#include "character/act/blackboard_keys.h"
#include "character/character_manager.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace Character {
namespace {

// Characters that sit the pass out: skipped, still and frozen steps, and
// the vanished (a dismissed character that kept deciding would go on
// spawning).
constexpr uint32_t kFlagsOutOfPass = 0x2 | 0x4 | 0x8 | kCharacterFlagVanished;
// Motion attributes of the counting rule.
constexpr int32_t kAttributeCountsTowardsPlayer = 0;
constexpr int32_t kAttributeNotCounted = 16;

// The pass's list of characters, one block from the character arena.
class PassList {
public:
    explicit PassList(int64_t capacity)
    {
        m_arena = System::get_character_allocator();
        if (m_arena == nullptr || capacity <= 0 || static_cast<uint64_t>(capacity) > UINT64_MAX / sizeof(CharacterObject*))
            return;
        m_items = static_cast<CharacterObject**>(
            m_arena->Allocate(static_cast<uint64_t>(capacity) * sizeof(CharacterObject*), &qmgl::kDefaultTag));
        if (m_items == nullptr)
            System::OnAllocationFailure();
        else
            m_capacity = capacity;
    }
    ~PassList()
    {
        if (m_items != nullptr)
            m_arena->Free(m_items);
    }
    PassList(const PassList&) = delete;
    PassList& operator=(const PassList&) = delete;

    bool IsValid() const { return m_items != nullptr; }
    // False once the block is full (the walk met more characters than it
    // counted at the start).
    bool Push(CharacterObject* c)
    {
        if (m_size >= m_capacity)
            return false;
        m_items[m_size++] = c;
        return true;
    }
    CharacterObject** begin() const { return m_items; }
    CharacterObject** end() const { return m_items + m_size; }
    bool empty() const { return m_size == 0; }
    int64_t size() const { return m_size; }

private:
    qmgl::IMemoryAllocator* m_arena = nullptr;
    CharacterObject** m_items = nullptr;
    int64_t m_capacity = 0;
    int64_t m_size = 0;
};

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
    // One allocation: room for every character there is. An exhausted
    // character arena skips this frame's pass rather than failing the game.
    PassList list(GetCount());
    if (!list.IsValid()) {
        walk.End();
        return;
    }
    int32_t counted = 0;
    for (CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        if (c->behavior == nullptr || (c->flags & kFlagsOutOfPass) != 0)
            continue;
        if (c->GetActLink().holding != 0)
            c->GetActLink().Follow();
        SenseForBehavior(c->blackboard, c);
        if (!list.Push(c))
            break;
        counted += CharacterObject::IsCountedTowardsPlayer(c) ? 1 : 0;
    }
    if (list.empty()) {
        walk.End();
        return;
    }
    if (list.size() > 1)
        std::sort(list.begin(), list.end(), CompareTargetDistance);
    CountBehaviorGroups(list.begin(), list.end());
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
