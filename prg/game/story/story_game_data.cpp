// The story state in the game-data block (little-endian):
//   2896 start point (i32, -1 none)     2900 zone, sub-zone (2 x i32)
//   2908 difficulty (i32)               2912 play time (f32 ticks)
//   2916 carried score (i32)            2920 81 progress records of 16 bytes
//   4216 mission result (i32)           4224 story flags (3,328 bytes)
//   7552 persistent flags (160 bytes)   7712 variables (256 x i32)
//  10112 running event ids (1,024 x i32, the rest -1)
//  28468 return room (i32, -1 none)    34736 rain byte
//  34738 final-mission flag            34739 achievement mark
//  34740 five saved extras (i32)       34760 saved-extra byte
// The player, companion, costume, bank and stage-object regions belong to
// their owners and are written through the set-up services.
#include <cstring>

#include "game/story/scene_selection.h"
#include "game/environment/weather_state.h"
#include "game/environment/zone/zone_manager.h"
#include "game/story/start_point.h"
#include "game/story/story_game_data.h"
#include "game/story/story_links.h"
#include "game/story/story_bytes.h"
#include "game/story/story_manager.h"
#include "game/story/story_setup_services.h"
#include "system/save/save_image.h"

namespace Game::Story {
namespace {

constexpr size_t kStartPointOffset = 2896;
constexpr size_t kZoneOffset = 2900;
constexpr size_t kDifficultyOffset = 2908;
constexpr size_t kPlayTimeOffset = 2912;
constexpr size_t kScoreOffset = 2916;
constexpr size_t kProgressOffset = 2920;
constexpr size_t kMissionResultOffset = 4216;
constexpr size_t kStoryFlagsOffset = 4224;
constexpr size_t kPersistentFlagsOffset = 7552;
constexpr size_t kVariablesOffset = 7712;
constexpr size_t kEventIdsOffset = 10112;
constexpr int32_t kSavedEventIds = 1024;
constexpr size_t kReturnRoomOffset = 28468;
constexpr size_t kRainByteOffset = 34736;
constexpr size_t kFinalMissionOffset = 34738;
constexpr size_t kAchievementMarkOffset = 34739;
constexpr size_t kSavedExtrasOffset = 34740;
constexpr size_t kSavedExtraByteOffset = 34760;
constexpr size_t kProgressRecordBytes = 16;
constexpr int32_t kHighestDifficulty = 3;
constexpr float kPlayTimeTickLimit = 2147483648.0f;  // 2^31

// Zones whose return room is fixed rather than found at the player.
struct FixedReturnRoom {
    int32_t zone;
    int32_t room;
};
constexpr FixedReturnRoom kFixedReturnRooms[] = {
    {19, 1900000}, {24, 2400000}, {26, 2600000}, {27, 2700000},
};

void PutWord(uint8_t* block, size_t offset, uint32_t v) { StoreStoryWord(block + offset, v); }
uint32_t GetWord(const uint8_t* block, size_t offset) { return LoadStoryWord(block + offset); }
void PutInt(uint8_t* block, size_t offset, int32_t v) { PutWord(block, offset, static_cast<uint32_t>(v)); }
int32_t GetInt(const uint8_t* block, size_t offset) { return static_cast<int32_t>(GetWord(block, offset)); }
void PutFloat(uint8_t* block, size_t offset, float v) { StoreStoryFloat(block + offset, v); }
float GetFloat(const uint8_t* block, size_t offset) { return LoadStoryFloat(block + offset); }

int32_t ReturnRoom()
{
    const int32_t zone = ZoneManager::GetInstance()->GetCurrentZone();
    for (const FixedReturnRoom& row : kFixedReturnRooms)
        if (row.zone == zone)
            return row.room;
    StorySetupServices* services = GetStorySetupServices();
    return services != nullptr ? services->FindPlayerAreaCode() : -1;
}

}  // namespace

void StoryManager::InitGameData(uint8_t* block, size_t size) const
{
    if (block == nullptr || size < System::kGameDataSize)
        return;
    PutInt(block, kStartPointOffset, -1);
    PutInt(block, kZoneOffset, 0);
    PutInt(block, kZoneOffset + 4, 0);
    PutInt(block, kDifficultyOffset, 1);
    PutFloat(block, kPlayTimeOffset, 0.0f);
    PutInt(block, kScoreOffset, 0);
    std::memset(block + kProgressOffset, 0, kProgressRecordCount * kProgressRecordBytes);
    PutInt(block, kMissionResultOffset, 0);
    std::memset(block + kStoryFlagsOffset, 0, Links::kStoryFlagBytes + Links::kPersistentFlagBytes + Links::kVariableBytes);
    std::memset(block + kEventIdsOffset, 0xFF, kSavedEventIds * 4);
    std::memset(block + kAchievementMarkOffset, 0, kSavedExtraByteOffset - kAchievementMarkOffset);
    block[kSavedExtraByteOffset] = 1;
}

void StoryManager::WriteGameData(uint8_t* block, size_t size) const
{
    if (block == nullptr || size < System::kGameDataSize)
        return;
    PutInt(block, kStartPointOffset, Links::GetStoryStep() == -1 ? GetSelectedStartPoint() : m_startPoint);
    const ZoneManager* zones = ZoneManager::GetInstance();
    PutInt(block, kZoneOffset, zones->GetCurrentZone());
    PutWord(block, kZoneOffset + 4, zones->GetCurrentSubZone());
    PutInt(block, kDifficultyOffset, m_difficulty);
    PutFloat(block, kPlayTimeOffset, static_cast<float>(m_playTime));
    PutInt(block, kScoreOffset, m_carriedScore);
    for (int32_t n = 0; n < kProgressRecordCount; ++n) {
        const ProgressRecord& record = m_progress[n];
        const size_t at = kProgressOffset + static_cast<size_t>(n) * kProgressRecordBytes;
        PutWord(block, at, record.cleared);
        PutFloat(block, at + 4, record.bestTime);
        PutInt(block, at + 8, record.bestScore);
        PutInt(block, at + 12, record.resultValue);
    }
    block[kFinalMissionOffset] = m_finalMissionCleared ? 1 : 0;
    if (StorySetupServices* services = GetStorySetupServices())
        services->WritePlayerRegions(block, size);
    Links::CopyOutStoryFlags(block + kStoryFlagsOffset);
    Links::CopyOutPersistentFlags(block + kPersistentFlagsOffset);
    Links::CopyOutVariables(block + kVariablesOffset);

    int32_t ids[kSavedEventIds];
    const int32_t count = Links::CollectEventIds(ids, kSavedEventIds);
    for (int32_t i = 0; i < kSavedEventIds; ++i)
        PutInt(block, kEventIdsOffset + static_cast<size_t>(i) * 4, i < count ? ids[i] : -1);

    PutInt(block, kReturnRoomOffset, ReturnRoom());
    PutInt(block, kMissionResultOffset, m_missionResult);
    block[kAchievementMarkOffset] = m_achievementMark ? 1 : 0;
    for (int32_t i = 0; i < kSavedExtraCount; ++i)
        PutInt(block, kSavedExtrasOffset + static_cast<size_t>(i) * 4, m_savedExtras[i]);
    block[kSavedExtraByteOffset] = m_savedExtraByte;
    const Environment::WeatherState* weather = Environment::GetWeatherState();
    block[kRainByteOffset] = weather != nullptr && weather->IsRainEnabled() ? 1 : 0;
}

void StoryManager::ReadGameDataFlags(const uint8_t* block, size_t size)
{
    if (block == nullptr || size < System::kGameDataSize)
        return;
    Links::CopyInPersistentFlags(block + kPersistentFlagsOffset);
    Links::CopyInVariables(block + kVariablesOffset);
    if (Environment::WeatherState* weather = Environment::GetWeatherState())
        weather->SetRainEnabled(block[kRainByteOffset] != 0);
}

void StoryManager::ReadGameData(const uint8_t* block, size_t size)
{
    if (block == nullptr || size < System::kGameDataSize)
        return;
    if (StorySetupServices* services = GetStorySetupServices())
        services->ReadCostume(block, size);
    const int32_t difficulty = GetInt(block, kDifficultyOffset);
    // A difficulty the tables do not have is read as the default one.
    m_difficulty = difficulty >= 0 && difficulty <= kHighestDifficulty ? difficulty : 1;
    m_playTime = GetFloat(block, kPlayTimeOffset);
    m_carriedScore = GetInt(block, kScoreOffset);
    for (int32_t n = 0; n < kProgressRecordCount; ++n) {
        ProgressRecord& record = m_progress[n];
        const size_t at = kProgressOffset + static_cast<size_t>(n) * kProgressRecordBytes;
        record = ProgressRecord{};
        record.cleared = block[at];
        record.bestTime = GetFloat(block, at + 4);
        record.bestScore = GetInt(block, at + 8);
        record.resultValue = GetInt(block, at + 12);
    }
    m_finalMissionCleared = block[kFinalMissionOffset] != 0;
    Links::CopyInStoryFlags(block + kStoryFlagsOffset);
    m_missionResult = GetInt(block, kMissionResultOffset);
    m_achievementMark = block[kAchievementMarkOffset] != 0;
    for (int32_t i = 0; i < kSavedExtraCount; ++i)
        m_savedExtras[i] = GetInt(block, kSavedExtrasOffset + static_cast<size_t>(i) * 4);
    m_savedExtraByte = block[kSavedExtraByteOffset];
}

bool StoryManager::IsGameDataReadable(const uint8_t* block, size_t size)
{
    if (block == nullptr || size < System::kGameDataSize)
        return false;
    const int32_t startPoint = GetInt(block, kStartPointOffset);
    if (startPoint != -1 && GetStartPoint(startPoint) == nullptr)
        return false;
    const int32_t difficulty = GetInt(block, kDifficultyOffset);
    if (difficulty < 0 || difficulty > kHighestDifficulty)
        return false;
    // The result screen counts the play time's ticks in 32 bits (NaN fails too).
    const float playTime = GetFloat(block, kPlayTimeOffset);
    if (!(playTime >= 0.0f && playTime < kPlayTimeTickLimit))
        return false;
    for (int32_t n = 0; n < kSavedEventIds; ++n) {
        const int32_t id = GetInt(block, kEventIdsOffset + static_cast<size_t>(n) * 4);
        if (id == -1)
            break;
        if (id < 0)
            return false;
    }
    return true;
}

int32_t ReadSavedEventIds(const uint8_t* block, size_t size, int32_t* out)
{
    int32_t n = 0;
    if (block != nullptr && size >= System::kGameDataSize)
        for (; n < kSavedEventIds; ++n) {
            out[n] = GetInt(block, kEventIdsOffset + static_cast<size_t>(n) * 4);
            if (out[n] == -1)
                break;
        }
    out[n] = -1;
    return n;
}

bool ReadSavedZone(const uint8_t* block, size_t size, int32_t* zone, int32_t* subZone)
{
    if (block == nullptr || size < System::kGameDataSize)
        return false;
    *zone = GetInt(block, kZoneOffset);
    *subZone = GetInt(block, kZoneOffset + 4);
    return true;
}

}  // namespace Game::Story
