#include "game/story/story_manager.h"

#include "app/singleton_ptr.h"
#include "character/character_types.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/character_routes.h"
#include "layout/ghost_data_manager.h"

namespace Game::Story {

StoryManager::StoryManager() = default;
StoryManager::~StoryManager() = default;
StoryManager::StoryManager(StoryManager&&) noexcept = default;
StoryManager& StoryManager::operator=(StoryManager&&) noexcept = default;

RouteSearch::AreaLookup* StoryManager::GetRouteGraph()
{
    if (m_routeGraph == nullptr) {
        m_routeGraph = std::make_unique<RouteSearch::AreaLookup>();
        // Characters hold nodes of this graph: they let go before it frees them.
        m_routeGraph->SetRebuildHook(RouteSearch::ResetCharacterRoutes);
    }
    return m_routeGraph.get();
}

void StoryManager::NoteCapture(uint32_t characterType)
{
    m_captured = true;
    const int32_t entry = Character::GetGhostEntryNumber(characterType);
    if (entry >= 0)
        Layout::GhostDataManager::RevealProfile(entry);
}

StoryManager* StoryManager::GetInstance()
{
    return System::SingletonPtr<StoryManager>::GetInstance();
}

void ReleaseStory()
{
    if (StoryManager* manager = System::SingletonPtr<StoryManager>::Holder().Peek())
        *manager = StoryManager();
}

}  // namespace Game::Story
