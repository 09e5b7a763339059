#include "layout/screen_data/ghost_data_manager.h"

#include <algorithm>
#include <vector>

#include "system/platform/platform_services.h"
#include "system/singleton_ptr.h"
#include "character/character_manager.h"
#include "character/character_types.h"
#include "layout/services/layout_world_services.h"
#include "layout/services/layout_story_services.h"

namespace Layout {
namespace {

constexpr uint8_t kRegisteredBit = 0x01;
constexpr uint8_t kViewedBit = 0x02;
constexpr uint8_t kRevealedBit = 0x01;
constexpr int32_t kNoLocation = -1;
constexpr int32_t kGroupCategory = 1;     // the category whose groups count towards completion
constexpr int32_t kFirstGroupRow = 216;   // shipped rows 216-255 are category 1
constexpr int32_t kUnscoredEntry = 252;   // left out of the score sums
constexpr int32_t kCategory2Achievement = 6;
constexpr int32_t kCategory3Achievement = 7;
constexpr int32_t kStageLocationScale = 100000;
constexpr uint32_t kDefeatedFlag = 0x100;
constexpr uint32_t kDefeatedSealedFlag = 0x100000;  // the only defeat flag of types 69 and 70
constexpr int32_t kRevealingType = 68;
constexpr int32_t kRevealedByType68 = 253;

struct FixedLocation {
    int32_t entry;
    int32_t location;
};
constexpr FixedLocation kFixedLocations[] = {{32, 1100005}, {58, 700000},   {65, 101003}, {66, 101000},
                                             {80, 2200000}, {81, 2201007}, {97, 101003}};
// Stages whose ghosts record the stage instead of the room.
constexpr int32_t kStageLevelStages[] = {19, 24, 26, 27};
constexpr int32_t kNoScoreEntries[] = {229, 230, 252};

GhostDataManager::EntryState g_entries[GhostDataManager::kEntryCount];
bool g_entriesReady = false;

const GhostRow* ShippedRows()
{
    static const std::vector<GhostRow> rows = [] {
        std::vector<GhostRow> table(GhostDataManager::kRowCount, GhostRow{-1, 0, 0});
        for (int32_t i = kFirstGroupRow; i < GhostDataManager::kRowCount; ++i)
            table[static_cast<size_t>(i)].category = kGroupCategory;
        return table;
    }();
    return rows.data();
}

const GhostRow* g_rows = nullptr;

const GhostRow* Rows()
{
    return g_rows != nullptr ? g_rows : ShippedRows();
}

bool IsEntry(int32_t entry)
{
    return static_cast<uint32_t>(entry) < static_cast<uint32_t>(GhostDataManager::kEntryCount);
}

bool IsRow(int32_t entry)
{
    return static_cast<uint32_t>(entry) < static_cast<uint32_t>(GhostDataManager::kRowCount);
}

void ResetEntry(GhostDataManager::EntryState* state)
{
    *state = {0, 0, 0, kNoLocation};
}

GhostDataManager::EntryState* Entries()
{
    if (!g_entriesReady) {
        for (GhostDataManager::EntryState& state : g_entries)
            ResetEntry(&state);
        g_entriesReady = true;
    }
    return g_entries;
}

// The distinct groups (not 45) over the rows with a parameter index; only
// those whose entry is revealed when `revealedOnly`.
int32_t CountDistinctGroups(bool revealedOnly)
{
    std::vector<int32_t> seen;
    const GhostRow* rows = Rows();
    for (int32_t i = 0; i < GhostDataManager::kRowCount; ++i) {
        if (rows[i].parameterIndex < 0 || (revealedOnly && !GhostDataManager::IsProfileRevealed(i)))
            continue;
        const int32_t group = Layout::GetGhostParameterGroup(rows[i].parameterIndex);
        if (group != Layout::kNoGhostParameterGroup && std::find(seen.begin(), seen.end(), group) == seen.end())
            seen.push_back(group);
    }
    return static_cast<int32_t>(seen.size());
}

void CheckCompletionAchievements()
{
    if (GhostDataManager::GetCompletionPercent(2) == 100)
        System::UnlockPlatformAchievement(kCategory2Achievement);
    if (GhostDataManager::GetCompletionPercent(3) == 100)
        System::UnlockPlatformAchievement(kCategory3Achievement);
}

void Register(int32_t entry)
{
    if (IsEntry(entry))
        Entries()[entry].flags |= kRegisteredBit;
    CheckCompletionAchievements();
}

// The room id of a character's current route node, or -1.
int32_t RoomOf(const Character::CharacterObject* character)
{
    return Layout::GetCharacterRoom(character);
}

bool IsDefeated(const Character::CharacterObject& c)
{
    if (c.hitPoints > 0)
        return false;
    const int32_t type = c.GetType();
    const uint32_t flags = type == 69 || type == 70 ? kDefeatedSealedFlag : kDefeatedFlag | kDefeatedSealedFlag;
    return (c.flags & flags) != 0;
}

void PutU32(uint8_t* at, uint32_t value)
{
    for (int b = 0; b < 4; ++b)
        at[b] = static_cast<uint8_t>(value >> (8 * b));
}
uint32_t GetU32(const uint8_t* at)
{
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b)
        v |= static_cast<uint32_t>(at[b]) << (8 * b);
    return v;
}

void PutEntry(uint8_t* at, const GhostDataManager::EntryState& state)
{
    at[0] = state.flags;
    at[1] = state.revealed;
    at[2] = at[3] = 0;
    PutU32(at + 4, state.bestScore);
    PutU32(at + 8, static_cast<uint32_t>(state.recordLocation));
}

}  // namespace

GhostDataManager* GhostDataManager::GetInstance()
{
    return System::SingletonPtr<GhostDataManager>::GetInstance();
}

void GhostDataManager::SetGhostTable(const GhostRow* rows)
{
    g_rows = rows;
}

bool GhostDataManager::IsEntryRegistered(int32_t entry)
{
    return IsEntry(entry) && (Entries()[entry].flags & kRegisteredBit) != 0;
}
bool GhostDataManager::IsEntryViewed(int32_t entry)
{
    return IsEntry(entry) && (Entries()[entry].flags & kViewedBit) != 0;
}
bool GhostDataManager::IsProfileRevealed(int32_t entry)
{
    return IsEntry(entry) && (Entries()[entry].revealed & kRevealedBit) != 0;
}
uint32_t GhostDataManager::GetBestScore(int32_t entry)
{
    return IsEntry(entry) ? Entries()[entry].bestScore : 0;
}
int32_t GhostDataManager::GetRecordLocation(int32_t entry)
{
    return IsEntry(entry) ? Entries()[entry].recordLocation : kNoLocation;
}
int32_t GhostDataManager::GetCategory(int32_t entry)
{
    return IsRow(entry) ? Rows()[entry].category : 0;
}
int32_t GhostDataManager::GetGroup(int32_t entry)
{
    if (!IsRow(entry) || Rows()[entry].parameterIndex < 0)
        return Layout::kNoGhostParameterGroup;
    return Layout::GetGhostParameterGroup(Rows()[entry].parameterIndex);
}
int32_t GhostDataManager::CountGroups()
{
    return CountDistinctGroups(false);
}
bool GhostDataManager::IsOrdinaryEntry(int32_t entry)
{
    return std::find(std::begin(kNoScoreEntries), std::end(kNoScoreEntries), entry) == std::end(kNoScoreEntries);
}

int32_t GhostDataManager::GetNameTextId(int32_t entry, bool revealed) const
{
    const GhostRecord& record = FindGhost(entry);
    return revealed && record.alternativeName != 0 ? record.alternativeName : record.name;
}
int32_t GhostDataManager::GetProfileTextId(int32_t entry) const
{
    return FindGhost(entry).profile;
}

uint32_t GhostDataManager::SumBestScores(int32_t category)
{
    uint32_t sum = 0;
    for (int32_t i = 0; i < kRowCount; ++i) {
        if (i != kUnscoredEntry && Rows()[i].category == category && IsEntryRegistered(i))
            sum += Entries()[i].bestScore;
    }
    return sum;
}

int32_t GhostDataManager::GetCompletionPercent(int32_t category)
{
    int32_t count = 0;
    int32_t registered = 0;
    for (int32_t i = 0; i < kRowCount; ++i) {
        if (Rows()[i].category != category)
            continue;
        ++count;
        if (IsEntryRegistered(i))
            ++registered;
    }
    if (category == kGroupCategory) {
        registered += CountDistinctGroups(true);
        count += CountDistinctGroups(false);
    }
    if (count == 0)
        return 0;
    return static_cast<int32_t>(static_cast<float>(registered) * 100.0f / static_cast<float>(count));
}

int32_t GhostDataManager::GetTotalCompletionPercent()
{
    return (GetCompletionPercent(1) + GetCompletionPercent(2) + GetCompletionPercent(3)) / 3;
}

void GhostDataManager::MarkPhotographed(int32_t entry)
{
    if (IsEntry(entry))
        Register(entry);
}

void GhostDataManager::MarkViewed(int32_t entry)
{
    if (IsEntry(entry))
        Entries()[entry].flags |= kViewedBit;
}

void GhostDataManager::RevealProfile(int32_t entry)
{
    if (!IsEntry(entry))
        return;
    Entries()[entry].revealed |= kRevealedBit;
    const int32_t group = GetGroup(entry);
    if (group == Layout::kNoGhostParameterGroup)
        return;
    for (int32_t i = 0; i < kRowCount; ++i) {
        if (i != entry && GetGroup(i) == group)
            Entries()[i].revealed |= kRevealedBit;
    }
}

void GhostDataManager::SetRecordLocation(int32_t entry, int32_t value)
{
    if (!IsEntry(entry))
        return;
    for (const FixedLocation& fixed : kFixedLocations) {
        if (fixed.entry == entry)
            value = fixed.location;
    }
    Entries()[entry].recordLocation = value;
}

void GhostDataManager::UpdateBestScore(int32_t entry, uint32_t score)
{
    if (IsEntry(entry) && score > Entries()[entry].bestScore)
        Entries()[entry].bestScore = score;
}

void GhostDataManager::RegisterDefeatedGhosts()
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    for (Character::CharacterObject* c = walk.Next(); c != nullptr; c = walk.Next()) {
        const int32_t entry = Character::GetGhostEntryNumber(static_cast<uint32_t>(c->GetType()));
        if (entry == -1 || IsEntryRegistered(entry) || !IsDefeated(*c))
            continue;
        Register(entry);
        if (GetBestScore(entry) == 0) {
            int32_t stage = -1;
            Layout::FindWorldZone(&stage);
            if (std::find(std::begin(kStageLevelStages), std::end(kStageLevelStages), stage) !=
                std::end(kStageLevelStages))
                SetRecordLocation(entry, stage * kStageLocationScale);
            else if (const int32_t room = RoomOf(c); room != -1)
                SetRecordLocation(entry, room);
        }
        if (c->GetType() == kRevealingType)
            RevealProfile(kRevealedByType68);
    }
}

void GhostDataManager::RecordSpecialGhost(int32_t characterType)
{
    const int32_t zone = RoomOf(Character::GetPlayerCharacter());
    auto record = [zone](int32_t entry) {
        Register(entry);
        RevealProfile(entry);
        SetRecordLocation(entry, zone);
    };
    switch (characterType) {
        case 60:
        case 99:
            Register(246);
            RevealProfile(246);
            RevealProfile(250);
            RevealProfile(251);
            break;
        case 86:
            record(229);
            record(230);
            break;
        case 105:
            record(252);
            break;
        default:
            break;
    }
}

void GhostDataManager::NotifyMovieWatched(int32_t movieId)
{
    // The special ghosts are recorded by the movie of their defeat, whose
    // ids are the ones RecordSpecialGhost knows (it ignores the others);
    // nothing else sets those entries.
    RecordSpecialGhost(movieId);
}

void GhostDataManager::ReadSave(const uint8_t* gameData)
{
    const uint8_t* block = gameData + kSaveOffset;
    EntryState* entries = Entries();
    for (int32_t i = 0; i < kEntryCount; ++i) {
        const uint8_t* at = block + static_cast<size_t>(i) * kEntrySaveSize;
        entries[i] = {at[0], at[1], GetU32(at + 4), static_cast<int32_t>(GetU32(at + 8))};
    }
}

void GhostDataManager::WriteSave(uint8_t* gameData)
{
    uint8_t* block = gameData + kSaveOffset;
    const EntryState* entries = Entries();
    for (int32_t i = 0; i < kEntryCount; ++i)
        PutEntry(block + static_cast<size_t>(i) * kEntrySaveSize, entries[i]);
}

void GhostDataManager::InitSaveBlock(uint8_t* block)
{
    EntryState fresh;
    ResetEntry(&fresh);
    for (int32_t i = 0; i < kEntryCount; ++i)
        PutEntry(block + static_cast<size_t>(i) * kEntrySaveSize, fresh);
}

}  // namespace Layout
