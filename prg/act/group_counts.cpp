// The group pass: enemy counts per type and in all, and each character's
// nearest enemy, written into every listed character's blackboard.
#include <cmath>
#include <cstdint>
#include <new>

#include "character/act/blackboard.h"
#include "character/act/blackboard_keys.h"
#include "act/sensing_geometry.h"
#include "act/sensor_pass.h"
#include "character/character_manager.h"
#include "qmgl/core/math/facing_angles.h"
#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/allocation_failure.h"
#include "system/memory/arenas.h"

namespace CharacterAct {
namespace {

using Character::CharacterObject;
using Math::Vector4;

// An enemy carries both flags and not the not-counted one.
constexpr uint32_t kGroupEnemyFlags = 0x10 | 0x1;
constexpr uint32_t kGroupNotCounted = 0x200;
constexpr uint32_t kGroupHitFlag = 0x20;
constexpr uint32_t kGroupShotHitFlag = 0x40;

struct GroupCounts {
    uint32_t count = 0;
    uint32_t hit = 0;
    uint32_t shotHit = 0;
    uint32_t slowed = 0;
    uint32_t stopped = 0;

    void Add(const CharacterObject& c)
    {
        ++count;
        hit += (c.flags & kGroupHitFlag) != 0 ? 1 : 0;
        shotHit += (c.flags & kGroupShotHitFlag) != 0 ? 1 : 0;
        slowed += c.slowTimer > 0.0f ? 1 : 0;
        stopped += c.stopTimer > 0.0f && !(c.stopOverride > 0.0f) ? 1 : 0;
    }
};

struct TypeCounts {
    int32_t type = 0;
    GroupCounts counts;
};

// One listed character as the pass measures it.
struct GroupMember {
    CharacterObject* character = nullptr;
    Vector4 position;
    Vector4 forward;
    TypeCounts* type = nullptr;  // enemies only
    int32_t nearest = -1;        // enemies only: position in the enemy list
    float distance = 0.0f;
};

// The scratch of one pass: enemies from the front of `members` in list
// order, onlookers from the back (the last listed at the end), the type
// table after them. One block of the character arena.
struct GroupScratch {
    GroupMember* members = nullptr;
    TypeCounts* types = nullptr;
    int64_t enemyCount = 0;
    int64_t onlookerCount = 0;
    int64_t typeCount = 0;
    int64_t capacity = 0;

    GroupMember& Enemy(int64_t i) { return members[i]; }
    GroupMember& Onlooker(int64_t i) { return members[capacity - onlookerCount + i]; }
};

bool IsGroupEnemy(const CharacterObject& c)
{
    return (c.flags & kGroupEnemyFlags) == kGroupEnemyFlags && (c.flags & kGroupNotCounted) == 0;
}

// The same measure as CharacterObject::DistanceTo, over positions taken once.
float GroupDistance(const Vector4& p, const Vector4& q)
{
    const float dx = q.x - p.x;
    const float dy = q.y - p.y;
    const float dz = q.z - p.z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

TypeCounts* FindOrAddType(GroupScratch& s, int32_t type)
{
    for (int64_t i = 0; i < s.typeCount; ++i)
        if (s.types[i].type == type)
            return &s.types[i];
    TypeCounts* added = ::new (static_cast<void*>(&s.types[s.typeCount++])) TypeCounts{};
    added->type = type;
    return added;
}

void Sort(GroupScratch& s, GroupCounts& totals, CharacterObject* const* first, CharacterObject* const* last)
{
    for (CharacterObject* const* it = first; it != last; ++it)
        s.onlookerCount += IsGroupEnemy(**it) ? 0 : 1;
    int64_t nextOnlooker = 0;
    for (CharacterObject* const* it = first; it != last; ++it) {
        CharacterObject* c = *it;
        const bool enemy = IsGroupEnemy(*c);
        GroupMember& m = enemy ? s.Enemy(s.enemyCount++) : s.Onlooker(nextOnlooker++);
        ::new (static_cast<void*>(&m)) GroupMember{};
        m.character = c;
        m.position = Act::SensedPosition(*c);
        m.forward = Act::SensedForward(*c);
        if (enemy) {
            m.type = FindOrAddType(s, c->GetType());
            m.type->counts.Add(*c);
            totals.Add(*c);
        }
    }
}

Math::FacingAngle AnglesTowards(const GroupMember& from, const GroupMember& to)
{
    const Vector4 d{to.position.x - from.position.x, 0.0f, to.position.z - from.position.z,
                    to.position.w - from.position.w};
    return Math::FacingAngles(from.forward, d);
}

void WriteNearest(Act::Blackboard& b, const GroupMember& from, const GroupMember& nearest, float distance)
{
    const Math::FacingAngle a = AnglesTowards(from, nearest);
    b.GetFloat(Act::Keys::NearestEnemyDistance) = distance;
    b.GetFloat(Act::Keys::NearestEnemyAngle) = a.unsignedDegrees;
    b.GetFloat(Act::Keys::NearestEnemySignedAngle) = a.signedDegrees;
    b.GetInt(Act::Keys::NearestEnemyTargetKind) = nearest.character->blackboard.FindInt(Act::Keys::TargetKind);
}

void ResetNearest(Act::Blackboard& b)
{
    b.ResetToDefault(Act::Keys::NearestEnemyDistance);
    b.ResetToDefault(Act::Keys::NearestEnemyAngle);
    b.ResetToDefault(Act::Keys::NearestEnemySignedAngle);
    b.ResetToDefault(Act::Keys::NearestEnemyTargetKind);
}

// The ten counts: the totals, and the type's (zero for an onlooker).
void WriteCounts(Act::Blackboard& b, const GroupCounts& totals, const GroupCounts& type)
{
    b.GetUInt(Act::Keys::EnemyCount) = totals.count;
    b.GetUInt(Act::Keys::EnemyTypeCount) = type.count;
    b.GetUInt(Act::Keys::EnemyHitCount) = totals.hit;
    b.GetUInt(Act::Keys::EnemyTypeHitCount) = type.hit;
    b.GetUInt(Act::Keys::EnemyShotHitCount) = totals.shotHit;
    b.GetUInt(Act::Keys::EnemyTypeShotHitCount) = type.shotHit;
    b.GetUInt(Act::Keys::EnemySlowedCount) = totals.slowed;
    b.GetUInt(Act::Keys::EnemyTypeSlowedCount) = type.slowed;
    b.GetUInt(Act::Keys::EnemyStoppedCount) = totals.stopped;
    b.GetUInt(Act::Keys::EnemyTypeStoppedCount) = type.stopped;
}

void WriteOnlookers(GroupScratch& s, const GroupCounts& totals)
{
    const GroupCounts none;
    for (int64_t i = 0; i < s.onlookerCount; ++i) {
        const GroupMember& o = s.Onlooker(i);
        Act::Blackboard& b = o.character->blackboard;
        WriteCounts(b, totals, none);
        b.ResetToDefault(Act::Keys::EnemyIndex);
        if (s.enemyCount == 0) {
            ResetNearest(b);
            continue;
        }
        int64_t best = 0;
        float bestDistance = GroupDistance(o.position, s.Enemy(0).position);
        for (int64_t e = 1; e < s.enemyCount; ++e) {
            const float d = GroupDistance(o.position, s.Enemy(e).position);
            if (d < bestDistance) {
                best = e;
                bestDistance = d;
            }
        }
        WriteNearest(b, o, s.Enemy(best), bestDistance);
    }
}

// Each enemy's nearest other enemy, each pair measured once; ties keep the
// enemy listed first.
void FindNearestEnemies(GroupScratch& s)
{
    const int64_t n = s.enemyCount;
    const float d01 = GroupDistance(s.Enemy(0).position, s.Enemy(1).position);
    s.Enemy(0).nearest = 1;
    s.Enemy(0).distance = d01;
    s.Enemy(1).nearest = 0;
    s.Enemy(1).distance = d01;
    for (int64_t i = 2; i < n; ++i) {
        const float d = GroupDistance(s.Enemy(0).position, s.Enemy(i).position);
        if (d < s.Enemy(0).distance) {
            s.Enemy(0).nearest = static_cast<int32_t>(i);
            s.Enemy(0).distance = d;
        }
        s.Enemy(i).nearest = 0;
        s.Enemy(i).distance = d;
    }
    for (int64_t i = 1; i < n - 1; ++i) {
        GroupMember& a = s.Enemy(i);
        for (int64_t j = i + 1; j < n; ++j) {
            GroupMember& c = s.Enemy(j);
            const float d = GroupDistance(a.position, c.position);
            if (d < a.distance) {
                a.nearest = static_cast<int32_t>(j);
                a.distance = d;
            }
            if (d < c.distance) {
                c.nearest = static_cast<int32_t>(i);
                c.distance = d;
            }
        }
    }
}

void WriteEnemies(GroupScratch& s, const GroupCounts& totals)
{
    if (s.enemyCount == 1) {
        Act::Blackboard& b = s.Enemy(0).character->blackboard;
        WriteCounts(b, totals, s.Enemy(0).type->counts);
        b.GetInt(Act::Keys::EnemyIndex) = 0;
        ResetNearest(b);
        return;
    }
    if (s.enemyCount < 2)
        return;
    FindNearestEnemies(s);
    for (int64_t j = 0; j < s.enemyCount; ++j) {
        const GroupMember& e = s.Enemy(j);
        Act::Blackboard& b = e.character->blackboard;
        WriteNearest(b, e, s.Enemy(e.nearest), e.distance);
        WriteCounts(b, totals, e.type->counts);
        b.GetInt(Act::Keys::EnemyIndex) = static_cast<int32_t>(j);
    }
}

}  // namespace

void UpdateGroupCounts(CharacterObject* const* first, CharacterObject* const* last)
{
    if (first == nullptr || last <= first)
        return;
    qmgl::IMemoryAllocator* arena = System::get_character_allocator();
    const int64_t n = last - first;
    const uint64_t bytes = static_cast<uint64_t>(n) * (sizeof(GroupMember) + sizeof(TypeCounts));
    void* block = arena != nullptr ? arena->AllocateAligned(bytes, alignof(GroupMember), &qmgl::kDefaultTag) : nullptr;
    if (block == nullptr) {
        System::OnAllocationFailure();
        return;
    }
    GroupScratch s;
    s.capacity = n;
    s.members = static_cast<GroupMember*>(block);
    s.types = reinterpret_cast<TypeCounts*>(static_cast<unsigned char*>(block) + static_cast<uint64_t>(n) * sizeof(GroupMember));
    GroupCounts totals;
    Sort(s, totals, first, last);
    WriteOnlookers(s, totals);
    WriteEnemies(s, totals);
    arena->Free(block);
}

}  // namespace CharacterAct
