#include "game/buddy/buddy_state.h"

#include <cmath>
#include <cstring>

#include "game/buddy/buddy_character.h"

namespace Game::Buddy {
namespace {

// Character types run 0-79.
constexpr int32_t kCharacterTypeCount = 80;

bool Finite(float v) { return std::isfinite(v); }

// The checks a saved record must pass before its values reach a world
// matrix: a NaN yaw would make every row NaN.
bool IsUsable(const BuddyState& record)
{
    if (record.characterType < 0 || record.characterType >= kCharacterTypeCount)
        return false;
    for (float v : record.position)
        if (!Finite(v))
            return false;
    return Finite(record.yaw) && Finite(record.wetness) && Finite(record.dryingRate) && record.dryingRate >= 0.0f;
}

}  // namespace

void SaveBuddyState(BuddyState* record)
{
    if (record == nullptr)
        return;
    BuddyState built;
    if (const BuddyWork* work = GetBuddyWork())
        work->WriteState(&built);
    std::memcpy(record, &built, sizeof(built));
}

void LoadBuddyState(const BuddyState* record)
{
    if (record == nullptr || record->valid == 0)
        return;
    BuddyWork* work = GetBuddyWork();
    if (work == nullptr || !IsUsable(*record))
        return;
    work->ReadState(*record);
}

}  // namespace Game::Buddy
