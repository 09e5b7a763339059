#include "character/motion/animation/motion_keys.h"

#include <algorithm>

#include "character/character_manager.h"
#include "character/script/script_services.h"

namespace Character {
namespace {

// Which table a type uses: type 1's, the other playable types', the
// guest's and the cast's.
enum TableIndex { kPlayableTable, kOtherPlayableTable, kGuestTable, kCastTable, kTableCount };

const int32_t kType1Key0[MotionKeyRecord::kColumnCount] = {1, 249, 274, 222, 344, -1};
const int32_t kType1Key27Row0[MotionKeyRecord::kColumnCount] = {23, 267, 295, 243, 360, -1};
const int32_t kType1Key27Row2[MotionKeyRecord::kColumnCount] = {29, -1, 295, -1, 366, -1};
const int32_t kCastKey241[MotionKeyRecord::kColumnCount] = {1, 53, 88, -1, -1, -1};

const MotionKeyRecord kPlayableRecords[] = {
    {0, {kType1Key0, nullptr, nullptr}},
    {27, {kType1Key27Row0, nullptr, kType1Key27Row2}},
};
// The template game's companion (VOZI's model) plays one motion for every
// column of the keys her movement uses: the stand (1), the walk (2) and its
// stop (3), the run (4) and its stop (5), the turns to the right (6, around
// 8) and to the left (7, around 9), an idle (10), and walking backwards (11)
// and its stop (12). A battle walk and a route walk are her walk.
const int32_t kCastStand[MotionKeyRecord::kColumnCount] = {1, -1, -1, -1, -1, -1};
const int32_t kCastWalk[MotionKeyRecord::kColumnCount] = {2, -1, -1, -1, -1, -1};
const int32_t kCastWalkStop[MotionKeyRecord::kColumnCount] = {3, -1, -1, -1, -1, -1};
const int32_t kCastRun[MotionKeyRecord::kColumnCount] = {4, -1, -1, -1, -1, -1};
const int32_t kCastRunStop[MotionKeyRecord::kColumnCount] = {5, -1, -1, -1, -1, -1};
const int32_t kCastTurnRight[MotionKeyRecord::kColumnCount] = {6, -1, -1, -1, -1, -1};
const int32_t kCastTurnLeft[MotionKeyRecord::kColumnCount] = {7, -1, -1, -1, -1, -1};
const int32_t kCastTurnRightAround[MotionKeyRecord::kColumnCount] = {8, -1, -1, -1, -1, -1};
const int32_t kCastTurnLeftAround[MotionKeyRecord::kColumnCount] = {9, -1, -1, -1, -1, -1};
const int32_t kCastIdle[MotionKeyRecord::kColumnCount] = {10, -1, -1, -1, -1, -1};
const int32_t kCastWalkBack[MotionKeyRecord::kColumnCount] = {11, -1, -1, -1, -1, -1};
const int32_t kCastWalkBackStop[MotionKeyRecord::kColumnCount] = {12, -1, -1, -1, -1, -1};
const MotionKeyRecord kCastRecords[] = {
    {241, {kCastKey241, nullptr, nullptr}},
    {242, {kCastStand, nullptr, nullptr}},
    {243, {kCastStand, nullptr, nullptr}},
    {244, {kCastIdle, nullptr, nullptr}},
    {245, {kCastIdle, nullptr, nullptr}},
    {246, {kCastIdle, nullptr, nullptr}},
    {247, {kCastIdle, nullptr, nullptr}},
    {248, {kCastWalk, nullptr, nullptr}},
    {249, {kCastWalk, nullptr, nullptr}},
    {250, {kCastWalkStop, nullptr, nullptr}},
    {260, {kCastWalk, nullptr, nullptr}},
    {261, {kCastWalk, nullptr, nullptr}},
    {262, {kCastWalkStop, nullptr, nullptr}},
    {266, {kCastWalk, nullptr, nullptr}},
    {267, {kCastWalk, nullptr, nullptr}},
    {268, {kCastWalkStop, nullptr, nullptr}},
    {269, {kCastWalkBack, nullptr, nullptr}},
    {270, {kCastWalkBack, nullptr, nullptr}},
    {271, {kCastWalkBackStop, nullptr, nullptr}},
    {278, {kCastRun, nullptr, nullptr}},
    {279, {kCastRun, nullptr, nullptr}},
    {280, {kCastRunStop, nullptr, nullptr}},
    {302, {kCastTurnRight, nullptr, nullptr}},
    {303, {kCastTurnRightAround, nullptr, nullptr}},
    {304, {kCastTurnLeft, nullptr, nullptr}},
    {305, {kCastTurnLeftAround, nullptr, nullptr}},
};

// The other playable types stand (motion 0), walk (motion 1) and run
// (motion 2), with one motion for every column: the walk's start and the
// walk itself play the walk, its end the stand; the run's start and the run
// play the run, its end the run's stop (motion 11), which ends in the
// stand. The Finder's keys (raise, stand and walk with it
// raised, lower), which the Finder view acts play, are motions 3 to 6. The
// keys of a sliding door's touch from either side (reaching for the door,
// sliding it open) are motions 7 and 8; the light damage motions of a hit
// from ahead and from behind, motions 9 and 10.
const int32_t kOwnStand[MotionKeyRecord::kColumnCount] = {0, -1, -1, -1, -1, -1};
const int32_t kOwnWalk[MotionKeyRecord::kColumnCount] = {1, -1, -1, -1, -1, -1};
const int32_t kOwnRun[MotionKeyRecord::kColumnCount] = {2, -1, -1, -1, -1, -1};
const int32_t kOwnRunStop[MotionKeyRecord::kColumnCount] = {11, -1, -1, -1, -1, -1};
const int32_t kOwnFinderRaise[MotionKeyRecord::kColumnCount] = {3, -1, -1, -1, -1, -1};
const int32_t kOwnFinderStand[MotionKeyRecord::kColumnCount] = {4, -1, -1, -1, -1, -1};
const int32_t kOwnFinderWalk[MotionKeyRecord::kColumnCount] = {5, -1, -1, -1, -1, -1};
const int32_t kOwnFinderLower[MotionKeyRecord::kColumnCount] = {6, -1, -1, -1, -1, -1};
const int32_t kOwnDoorReach[MotionKeyRecord::kColumnCount] = {7, -1, -1, -1, -1, -1};
const int32_t kOwnDoorSlide[MotionKeyRecord::kColumnCount] = {8, -1, -1, -1, -1, -1};
const int32_t kOwnDamageFront[MotionKeyRecord::kColumnCount] = {9, -1, -1, -1, -1, -1};
const int32_t kOwnDamageBack[MotionKeyRecord::kColumnCount] = {10, -1, -1, -1, -1, -1};
const MotionKeyRecord kOtherPlayableRecords[] = {
    {0, {kOwnStand, nullptr, nullptr}},
    {12, {kOwnWalk, nullptr, nullptr}},
    {13, {kOwnWalk, nullptr, nullptr}},
    {14, {kOwnStand, nullptr, nullptr}},
    {27, {kOwnRun, nullptr, nullptr}},
    {28, {kOwnRun, nullptr, nullptr}},
    {29, {kOwnRunStop, nullptr, nullptr}},
    {60, {kOwnFinderRaise, nullptr, nullptr}},
    {61, {kOwnFinderStand, nullptr, nullptr}},
    {62, {kOwnFinderWalk, nullptr, nullptr}},
    {63, {kOwnFinderLower, nullptr, nullptr}},
    {70, {kOwnDamageFront, nullptr, nullptr}},
    {80, {kOwnDamageBack, nullptr, nullptr}},
    {131, {kOwnDoorReach, nullptr, nullptr}},
    {132, {kOwnDoorSlide, nullptr, nullptr}},
    {135, {kOwnDoorReach, nullptr, nullptr}},
    {136, {kOwnDoorSlide, nullptr, nullptr}},
};

struct TableRange {
    const MotionKeyRecord* begin;
    const MotionKeyRecord* end;
};

TableRange g_tables[kTableCount] = {
    {std::begin(kPlayableRecords), std::end(kPlayableRecords)},
    {std::begin(kOtherPlayableRecords), std::end(kOtherPlayableRecords)},
    {nullptr, nullptr},
    {std::begin(kCastRecords), std::end(kCastRecords)},
};

const TableRange kBuiltIn[kTableCount] = {
    {std::begin(kPlayableRecords), std::end(kPlayableRecords)},
    {std::begin(kOtherPlayableRecords), std::end(kOtherPlayableRecords)},
    {nullptr, nullptr},
    {std::begin(kCastRecords), std::end(kCastRecords)},
};

int32_t TableOf(int32_t type)
{
    switch (type) {
    case 1: return kPlayableTable;
    case 3:
    case 4: return kOtherPlayableTable;
    case 5: return kGuestTable;
    case 2:
    case 10:
    case 7:
    case 8:
    case 17:
    case 18:
    case 9:
    case 6:
    case 27:
    case 14: return kCastTable;
    default: return -1;
    }
}

// Hold states that pick their own column.
bool IsStateColumn(int32_t s)
{
    return s == 1 || s == 2 || s == 3 || s == 5;
}

int32_t ColumnOrZero(const int32_t* row, int32_t column)
{
    return row[column] != -1 ? column : 0;
}

bool IsPlayer(const CharacterObject* character)
{
    const Animation::ScriptServices& services = Animation::GetScriptServices();
    return services.player != nullptr && services.playerWorkTag != nullptr &&
           character->workRef.tag == services.playerWorkTag;
}

bool IsCompanion(const CharacterObject* character)
{
    const Animation::ScriptServices& services = Animation::GetScriptServices();
    return services.companion != nullptr && services.companionWorkTag != nullptr &&
           character->workRef.tag == services.companionWorkTag;
}

// The companion's state: her posture, or the forced column unless injured.
int32_t CompanionStateColumn()
{
    const Animation::CompanionMotionState& companion = *Animation::GetScriptServices().companion;
    if (companion.second != -1 && companion.first != 2)
        return companion.second;
    return companion.first;
}

int32_t PlayerColumn(const CharacterObject* character, const int32_t* row)
{
    const Animation::ScriptServices& services = Animation::GetScriptServices();
    const Animation::PlayerScriptState& player = *services.player;
    const int32_t s = player.motionStyle;
    if (IsStateColumn(s))
        return ColumnOrZero(row, s);
    const Animation::PlayerColumnState state =
        services.playerColumnState != nullptr ? services.playerColumnState(character) : Animation::PlayerColumnState{};
    const bool weak = state.weak ||
                      static_cast<float>(character->hitPoints) <= 0.1f * static_cast<float>(character->maxHitPoints);
    if (character->GetType() == 5) {
        if (weak && row[2] != -1)
            return 2;
        if (!state.searchBlocked && (!state.action45Flag || state.actionCode > 34)) {
            if (state.searchHasBlockingTarget && row[3] != -1)
                return 3;
        } else if (row[5] != -1) {
            return 5;
        }
    }
    if (weak)
        return ColumnOrZero(row, 2);
    if (player.column4Flag == 0)
        return ColumnOrZero(row, 4);
    return 0;
}

}  // namespace

const int32_t kMotionKeyTypes[kMotionKeyTypeCount] = {1, 3, 4, 5, 2, 10, 7, 8, 17, 18, 9, 6, 27, 14};

void InstallMotionKeyTable(int32_t type, const MotionKeyRecord* begin, const MotionKeyRecord* end)
{
    const int32_t table = TableOf(type);
    if (table < 0)
        return;
    g_tables[table] = begin != nullptr && end >= begin ? TableRange{begin, end} : kBuiltIn[table];
}

const MotionKeyRecord* FindMotionKey(int32_t type, uint32_t key)
{
    const int32_t table = TableOf(type);
    if (table < 0 || g_tables[table].begin == nullptr)
        return nullptr;
    const TableRange& range = g_tables[table];
    const MotionKeyRecord* found = std::lower_bound(
        range.begin, range.end, key, [](const MotionKeyRecord& record, uint32_t k) { return record.key < k; });
    return found != range.end && found->key == key ? found : nullptr;
}

int32_t CharacterObject::SelectMotionRow(const CharacterObject* character, const int32_t* const* rows)
{
    if (character == nullptr || rows == nullptr)
        return 0;
    if (rows[1] != nullptr && character->moveState.HasGroundFlag80() && character->moveState.HasGroundFlag80Ahead())
        return 1;
    if (rows[2] != nullptr && IsPlayer(character) && Animation::GetScriptServices().player->row2Flag != 0)
        return 2;
    return 0;
}

int32_t CharacterObject::SelectMotionColumn(const CharacterObject* character, const int32_t* row)
{
    if (character == nullptr || row == nullptr)
        return 0;
    if (IsPlayer(character))
        return PlayerColumn(character, row);
    if (IsCompanion(character)) {
        const int32_t s = CompanionStateColumn();
        return IsStateColumn(s) ? ColumnOrZero(row, s) : 0;
    }
    return 0;
}

int32_t CharacterObject::GetMotionVariantColumn(const CharacterObject* character)
{
    if (character == nullptr || character->animation.GetMotionId() == -1 || !IsCompanion(character))
        return 0;
    const int32_t s = CompanionStateColumn();
    return IsStateColumn(s) ? s : 0;
}

namespace {

// The row the character's state selects for the key, null when missing.
const int32_t* SelectedRow(const CharacterObject* character, int32_t key)
{
    if (character == nullptr || key < 0)
        return nullptr;
    const MotionKeyRecord* record = FindMotionKey(character->GetType(), static_cast<uint32_t>(key));
    return record != nullptr ? record->rows[CharacterObject::SelectMotionRow(character, record->rows)] : nullptr;
}

}  // namespace

int32_t CharacterObject::ResolveMotionColumn(const CharacterObject* character, int32_t key)
{
    const int32_t* row = SelectedRow(character, key);
    return row != nullptr ? SelectMotionColumn(character, row) : 0;
}

int32_t CharacterObject::ResolveMotion(const CharacterObject* character, int32_t key)
{
    const int32_t* row = SelectedRow(character, key);
    return row != nullptr ? row[SelectMotionColumn(character, row)] : 0;
}

int32_t CharacterObject::ResolveMotionInRow(const CharacterObject* character, int32_t key, int32_t row)
{
    if (character == nullptr || key < 0 || row < 0 || row >= MotionKeyRecord::kRowCount)
        return 0;
    const MotionKeyRecord* record = FindMotionKey(character->GetType(), static_cast<uint32_t>(key));
    if (record == nullptr || record->rows[row] == nullptr)
        return 0;
    return record->rows[row][SelectMotionColumn(character, record->rows[row])];
}

int32_t CharacterObject::GetMotionForKey(const CharacterObject* character, int32_t key, int32_t row, int32_t column)
{
    if (character == nullptr || key < 0 || row < 0 || row >= MotionKeyRecord::kRowCount || column < 0 ||
        column >= MotionKeyRecord::kColumnCount)
        return 0;
    const MotionKeyRecord* record = FindMotionKey(character->GetType(), static_cast<uint32_t>(key));
    if (record == nullptr || record->rows[row] == nullptr)
        return 0;
    return record->rows[row][column];
}

bool CharacterObject::FindMotionVariant(const CharacterObject* character, int32_t motion, int32_t key,
                                        bool selectedColumnOnly)
{
    if (character == nullptr || key < 0)
        return false;
    const MotionKeyRecord* record = FindMotionKey(character->GetType(), static_cast<uint32_t>(key));
    if (record == nullptr)
        return false;
    for (const int32_t* row : record->rows) {
        if (row == nullptr)
            continue;
        if (selectedColumnOnly) {
            if (row[SelectMotionColumn(character, row)] == motion)
                return true;
            continue;
        }
        for (int32_t c = 0; c < MotionKeyRecord::kColumnCount; ++c) {
            if (row[c] == motion)
                return true;
        }
    }
    return false;
}

}  // namespace Character
