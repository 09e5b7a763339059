#include "game/story/secret_release/secret_release_manager.h"

#include <initializer_list>

#include "system/platform/platform_services.h"
#include "system/singleton_ptr.h"
#include "item/equipment/costume_data.h"
#include "game/story/start_point.h"
#include "game/story/story_manager.h"
#include "item/inventory/item_state.h"
#include "layout/screen_data/ghost_data_manager.h"
#include "game/story/story_bytes.h"

namespace Game::SecretRelease {
namespace {

// What earns a secret.
enum class Earn : uint8_t { Mission31, Movies, Collection, Ghosts1, Completion, AllSixes, Ghosts2, Ghosts3 };
// What its release applies.
enum class Apply : uint8_t { Accessory, Costume, Collection, Nothing };

struct SecretRow {
    int32_t category;  // message id of the announcement
    int32_t name;      // text id of its argument, -1 none
    Earn earn;
    uint32_t movies;   // Earn::Movies: the movie bits needed
    Apply apply;
    int32_t characters[2];  // -1 unused
    int32_t index;          // costume, accessory or collection record
};

constexpr uint32_t Bits(std::initializer_list<int> bits)
{
    uint32_t mask = 0;
    for (int b : bits)
        mask |= 1u << b;
    return mask;
}

constexpr uint32_t kBoth67 = Bits({6, 7});
const SecretRow kSecrets[kSecretCount] = {
    {846, 795, Earn::Mission31, 0, Apply::Accessory, {0, -1}, 1},
    {846, 797, Earn::Movies, kBoth67, Apply::Accessory, {0, -1}, 2},
    {846, 803, Earn::Movies, kBoth67, Apply::Accessory, {0, -1}, 8},
    {849, -1, Earn::Movies, kBoth67, Apply::Costume, {2, 1}, 1},
    {852, 818, Earn::Movies, kBoth67, Apply::Costume, {0, -1}, 1},
    {852, 819, Earn::Mission31, 0, Apply::Costume, {0, -1}, 2},
    {848, 809, Earn::Movies, Bits({4}), Apply::Accessory, {2, -1}, 1},
    // Movie 3 is not needed.
    {848, 817, Earn::Movies, Bits({0, 1, 2, 4, 5, 6, 7}), Apply::Accessory, {2, -1}, 8},
    {851, -1, Earn::Movies, Bits({5}), Apply::Costume, {2, 1}, 3},
    {854, 823, Earn::Movies, Bits({4}), Apply::Costume, {0, -1}, 5},
    {854, 824, Earn::Movies, Bits({4}), Apply::Costume, {0, -1}, 6},
    {847, 805, Earn::Movies, Bits({0}), Apply::Accessory, {1, -1}, 1},
    {850, -1, Earn::Movies, Bits({2}), Apply::Costume, {2, 1}, 2},
    {853, 820, Earn::Movies, Bits({1}), Apply::Costume, {0, -1}, 3},
    {853, 821, Earn::Movies, Bits({1}), Apply::Costume, {0, -1}, 4},
    {845, 175, Earn::Collection, 0, Apply::Collection, {-1, -1}, 188},
    {845, 177, Earn::Ghosts1, 0, Apply::Collection, {-1, -1}, 197},
    {845, 171, Earn::Movies, Bits({8, 9}), Apply::Collection, {-1, -1}, 195},
    {845, 173, Earn::Mission31, 0, Apply::Collection, {-1, -1}, 196},
    {845, 196, Earn::Completion, 0, Apply::Collection, {-1, -1}, 202},
    {845, 194, Earn::AllSixes, 0, Apply::Collection, {-1, -1}, 201},
    {855, -1, Earn::Mission31, 0, Apply::Nothing, {-1, -1}, 0},
    {856, -1, Earn::Mission31, 0, Apply::Nothing, {-1, -1}, 0},
    {857, 12330, Earn::Ghosts2, 0, Apply::Nothing, {-1, -1}, 0},
    {857, 12354, Earn::Ghosts3, 0, Apply::Nothing, {-1, -1}, 0},
};

// The pre-rendered movie of each tracked bit.
constexpr int32_t kTrackedMovies[kTrackedMovieCount] = {62, 63, 60, 99, 64, 65, 67, 68, 131, 132};
constexpr uint32_t kSecretMask = (1u << kSecretCount) - 1;
constexpr uint32_t kMovieMask = (1u << kTrackedMovieCount) - 1;

// Achievements of the earning tests, and of movie pairs.
constexpr int32_t kAchievementAllSixes = 2;
constexpr int32_t kAchievementCompletion = 3;
constexpr int32_t kAchievementCollection = 4;
constexpr int32_t kAchievementGhosts1 = 5;
constexpr int32_t kAchievementGhosts2 = 6;
constexpr int32_t kAchievementGhosts3 = 7;
struct MoviePairAchievement {
    uint32_t movies;
    int32_t achievement;
};
constexpr MoviePairAchievement kMoviePairs[] = {
    {Bits({6, 7}), 12}, {Bits({0, 1}), 13}, {Bits({2, 3}), 14}, {Bits({4, 5}), 15}};

// The collection category whose records earn secret 15, without record 284.
constexpr int32_t kSecretCollectionKind = 4;
constexpr int32_t kUncountedCollection = 284;
constexpr int32_t kFinalMission = 31;
constexpr int32_t kScoredMissionFirst = 9;
constexpr int32_t kScoredMissionLast = 35;
constexpr int32_t kUnscoredMission = 19;
constexpr int32_t kTopResult = 6;

// The story manager's answers, from the run's story manager and the
// start-point table.
const Game::Story::ProgressRecord* StoryRecord(int32_t mission, int32_t difficulty)
{
    return Game::Story::StoryManager::GetInstance()->GetProgressRecord(mission, difficulty);
}
bool StoryHasProgressRecord(int32_t mission, int32_t difficulty)
{
    const Game::Story::ProgressRecord* record = StoryRecord(mission, difficulty);
    return record != nullptr && record->cleared != 0;
}
int32_t StoryProgressResult(int32_t mission, int32_t difficulty)
{
    const Game::Story::ProgressRecord* record = StoryRecord(mission, difficulty);
    return record != nullptr ? record->resultValue : -1;
}
int32_t StoryCompletionPercent()
{
    return Game::Story::StoryManager::GetInstance()->GetCompletionPercent();
}
bool StoryStartPointKind(int32_t mission, int32_t* kind)
{
    const Game::Story::StartPoint* point = Game::Story::GetStartPoint(mission);
    if (point == nullptr)
        return false;
    *kind = point->missionKind;
    return true;
}
SecretStoryQueries StoryManagerQueries()
{
    SecretStoryQueries queries;
    queries.hasProgressRecord = &StoryHasProgressRecord;
    queries.progressResult = &StoryProgressResult;
    queries.completionPercent = &StoryCompletionPercent;
    queries.startPointKind = &StoryStartPointKind;
    return queries;
}

SecretStoryQueries g_storyQueries = StoryManagerQueries();

bool FinalMissionCleared()
{
    if (g_storyQueries.hasProgressRecord == nullptr)
        return false;
    for (int32_t difficulty = 0; difficulty < 3; ++difficulty)
        if (g_storyQueries.hasProgressRecord(kFinalMission, difficulty))
            return true;
    return false;
}

bool CollectionComplete()
{
    const Game::Baggage::BaggageManager* items = Game::Baggage::BaggageManager::GetInstance();
    int32_t total = 0;
    int32_t obtained = 0;
    for (int32_t i = 0; i < Game::Baggage::BaggageManager::kCollectionCount; ++i) {
        if (i == kUncountedCollection || items->GetCollectionKind(i) != kSecretCollectionKind)
            continue;
        ++total;
        obtained += items->IsCollectionObtained(i) ? 1 : 0;
    }
    return total > 0 && obtained >= total;
}

// Without the story manager's start points nothing can be judged.
bool AllScoredMissionsTopped()
{
    if (g_storyQueries.startPointKind == nullptr || g_storyQueries.progressResult == nullptr)
        return false;
    for (int32_t difficulty = 1; difficulty <= 2; ++difficulty) {
        for (int32_t mission = kScoredMissionFirst; mission <= kScoredMissionLast; ++mission) {
            int32_t kind = 0;
            if (mission == kUnscoredMission || !g_storyQueries.startPointKind(mission, &kind) || kind == 1 ||
                kind == 2)
                continue;
            if (g_storyQueries.progressResult(mission, difficulty) != kTopResult)
                return false;
        }
    }
    return true;
}

bool EarnWithAchievement(bool earned, int32_t achievement)
{
    if (earned)
        System::UnlockPlatformAchievement(achievement);
    return earned;
}

}  // namespace

void SetSecretStoryQueries(const SecretStoryQueries& queries)
{
    g_storyQueries = queries;
}

void RestoreSecretStoryQueries()
{
    g_storyQueries = StoryManagerQueries();
}

SecretReleaseManager* SecretReleaseManager::GetInstance()
{
    return System::SingletonPtr<SecretReleaseManager>::GetInstance();
}

void SecretReleaseManager::EvaluateSecrets()
{
    using Layout::GhostDataManager;
    for (int32_t i = 0; i < kSecretCount; ++i) {
        const SecretRow& row = kSecrets[i];
        bool earned = false;
        switch (row.earn) {
        case Earn::Mission31: earned = FinalMissionCleared(); break;
        case Earn::Movies: earned = MoviesWatched(row.movies); break;
        case Earn::Collection: earned = EarnWithAchievement(CollectionComplete(), kAchievementCollection); break;
        case Earn::Ghosts1:
            earned = EarnWithAchievement(GhostDataManager::GetCompletionPercent(1) >= 100, kAchievementGhosts1);
            break;
        case Earn::Completion:
            earned = EarnWithAchievement(
                g_storyQueries.completionPercent != nullptr && g_storyQueries.completionPercent() >= 100,
                kAchievementCompletion);
            break;
        case Earn::AllSixes: earned = EarnWithAchievement(AllScoredMissionsTopped(), kAchievementAllSixes); break;
        case Earn::Ghosts2:
            earned = EarnWithAchievement(GhostDataManager::GetCompletionPercent(2) == 100, kAchievementGhosts2);
            break;
        case Earn::Ghosts3:
            earned = EarnWithAchievement(GhostDataManager::GetCompletionPercent(3) == 100, kAchievementGhosts3);
            break;
        }
        if (earned)
            m_earned |= 1u << i;
    }
    for (const MoviePairAchievement& pair : kMoviePairs)
        if (MoviesWatched(pair.movies))
            System::UnlockPlatformAchievement(pair.achievement);
}

int32_t SecretReleaseManager::NewSecret(int32_t n) const
{
    if (n < 0)
        return -1;
    const uint32_t fresh = m_earned & ~m_released;
    for (int32_t i = 0; i < kSecretCount; ++i)
        if ((fresh >> i & 1u) != 0 && n-- == 0)
            return i;
    return -1;
}

int32_t SecretReleaseManager::CountNewSecrets() const
{
    return __builtin_popcount(m_earned & ~m_released & kSecretMask);
}

int32_t SecretReleaseManager::GetNewSecretCategory(int32_t n) const
{
    const int32_t secret = NewSecret(n);
    return secret < 0 ? -1 : kSecrets[secret].category;
}

int32_t SecretReleaseManager::GetNewSecretName(int32_t n) const
{
    const int32_t secret = NewSecret(n);
    return secret < 0 ? -1 : kSecrets[secret].name;
}

void SecretReleaseManager::ReleaseSecrets()
{
    m_released = (m_released | m_earned) & kSecretMask;
    m_earned = 0;
    CostumeData* costumes = CostumeData::GetInstance();
    for (int32_t i = 0; i < kSecretCount; ++i) {
        if ((m_released >> i & 1u) == 0)
            continue;
        const SecretRow& row = kSecrets[i];
        switch (row.apply) {
        // The unlock setters mark an entry new only when it was locked.
        case Apply::Accessory: costumes->SetAccessoryUnlocked(row.characters[0], row.index, true); break;
        case Apply::Costume:
            for (int32_t character : row.characters)
                if (character >= 0)
                    costumes->SetCostumeUnlocked(character, row.index, true);
            break;
        case Apply::Collection:
            Game::Baggage::BaggageManager::GetInstance()->SetCollectionObtained(row.index, 1);
            break;
        case Apply::Nothing: break;
        }
    }
}

void SecretReleaseManager::LoadFromGameData(const uint8_t* words)
{
    m_released = Story::LoadStoryWord(words) & kSecretMask;
    m_movies = Story::LoadStoryWord(words + 4) & kMovieMask;
}

void SecretReleaseManager::MergeUnlockFlags(uint8_t* words) const
{
    Story::StoreStoryWord(words, Story::LoadStoryWord(words) | m_released);
    Story::StoreStoryWord(words + 4, Story::LoadStoryWord(words + 4) | m_movies);
}

bool SecretReleaseManager::RecordMovie(int32_t movieId)
{
    for (int32_t bit = 0; bit < kTrackedMovieCount; ++bit)
        if (kTrackedMovies[bit] == movieId)
            m_movies |= 1u << bit;
    if ((m_movies >> 8 & 1u) != 0)
        m_movies |= 1u << 6;
    if ((m_movies >> 9 & 1u) != 0)
        m_movies |= 1u << 7;
    return (m_movies >> 9 & 1u) != 0;
}

}  // namespace Game::SecretRelease
