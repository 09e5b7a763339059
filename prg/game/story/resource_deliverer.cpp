#include "game/story/resource_deliverer.h"

namespace Game::Story {
namespace {

SceneUtility::ResourceDeliver* g_currentDeliverer = nullptr;

}  // namespace

void SetCurrentDeliverer(SceneUtility::ResourceDeliver* deliverer)
{
    g_currentDeliverer = deliverer;
}

SceneUtility::ResourceDeliver* GetCurrentDeliverer()
{
    return g_currentDeliverer;
}

}  // namespace Game::Story
