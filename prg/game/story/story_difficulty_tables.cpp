#include "game/story/story_manager.h"

namespace Game::Story {
namespace {

// Columns 0, 1, 2; difficulty 3 reads column 0, and the life tables add
// this much to it.
constexpr int32_t kSpecialDifficulty = 3;
constexpr int32_t kSpecialLifeBonus = 500;
constexpr int32_t kPlayerLifeKind3[] = {1000, 500, 250};
constexpr int32_t kPlayerLife[] = {1000, 750, 500};
constexpr int32_t kShotThreshold[] = {70, 100, 105};
constexpr float kGhostFactorA[] = {1.5f, 1.2f, 0.5f};
constexpr float kGhostFactorB[] = {1.5f, 1.2f, 0.7f};
constexpr float kGhostFactorC[] = {0.5f, 1.2f, 1.1f};
constexpr float kGhostFactorD[] = {0.5f, 0.8f, 1.5f};
constexpr int32_t kDifficultyThreshold[] = {1000, 750, 500};

template <class T>
T Column(const T (&table)[3], int32_t difficulty)
{
    return table[DifficultyColumn(difficulty)];
}

int32_t Life(const int32_t (&table)[3], int32_t difficulty)
{
    return Column(table, difficulty) + (difficulty == kSpecialDifficulty ? kSpecialLifeBonus : 0);
}

}  // namespace

int32_t GetDifficultyThreshold()
{
    const StoryManager* manager = StoryManager::GetInstance();
    return manager != nullptr ? manager->GetDifficultyThreshold() : Column(kDifficultyThreshold, 0);
}

int32_t StoryManager::GetPlayerLifeKind3() const { return Life(kPlayerLifeKind3, m_difficulty); }
int32_t StoryManager::GetPlayerLife() const { return Life(kPlayerLife, m_difficulty); }
int32_t StoryManager::GetShotThreshold() const { return Column(kShotThreshold, m_difficulty); }
int32_t StoryManager::GetDifficultyThreshold() const { return Column(kDifficultyThreshold, m_difficulty); }
float StoryManager::GetGhostFactorA() const { return Column(kGhostFactorA, m_difficulty); }
float StoryManager::GetGhostFactorB() const { return Column(kGhostFactorB, m_difficulty); }
float StoryManager::GetGhostFactorC() const { return Column(kGhostFactorC, m_difficulty); }
float StoryManager::GetGhostFactorD() const { return Column(kGhostFactorD, m_difficulty); }

}  // namespace Game::Story
