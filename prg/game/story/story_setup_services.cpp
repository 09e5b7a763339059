#include "game/story/story_setup_services.h"

namespace Game::Story {
namespace {

StorySetupServices* g_services = nullptr;

}  // namespace

void SetStorySetupServices(StorySetupServices* services) { g_services = services; }
StorySetupServices* GetStorySetupServices() { return g_services; }

}  // namespace Game::Story
