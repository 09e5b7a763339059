#include "game/story/story_player_values.h"

#include "game/story/story_manager.h"

namespace Game::Story {

int32_t GetDifficulty() { return StoryManager::GetInstance()->GetDifficulty(); }
void SetDifficulty(int32_t difficulty) { StoryManager::GetInstance()->SetDifficulty(difficulty); }
int32_t GetPlayerMaxLife() { return StoryManager::GetInstance()->GetPlayerLife(); }
int32_t GetZavuroMaxLife() { return StoryManager::GetInstance()->GetPlayerLifeKind3(); }
float GetWetDrainFactor() { return StoryManager::GetInstance()->GetGhostFactorC(); }

}  // namespace Game::Story
