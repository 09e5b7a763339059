#include "game/story/story_manager.h"

#include "app/singleton_ptr.h"
#include "character/character_types.h"
#include "game/route_search/area_lookup.h"
#include "game/route_search/character_routes.h"
#include "game/touch/touchmode_script_resource.h"
#include "layout/ghost_data_manager.h"
#include "system/resource/file_load_job.h"
#include "system/resource/resource_loader.h"

namespace Game::Story {
namespace {

constexpr const char kTouchmodeScriptPath[] = "RES:/touchmode/touchmode.tmscript";

}  // namespace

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

void StoryManager::ScriptReleaser::operator()(Touchmode::ScriptResource* script) const
{
    // A pending job holds no reference: it must not outlive the manager's.
    if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
        loader->CancelJobs(script);
    qmgl::CSafeResource::Release(script);
}

void StoryManager::LoadTouchmodeScript()
{
    auto* script = System::NewResource<Touchmode::ScriptResource>(kTouchmodeScriptPath, System::get_game_allocator());
    if (script == nullptr)
        return;
    if (System::ResourceLoader* loader = System::ResourceLoader::Get(0))
        loader->Queue(script);
    // The creation's reference becomes the manager's.
    m_touchmodeScript.reset(script);
}

void StoryManager::NoteCapture(uint32_t characterType)
{
    m_captured = true;
    const int32_t entry = Character::GetGhostEntryNumber(characterType);
    if (entry >= 0)
        Layout::GhostDataManager::RevealProfile(entry);
}

void StoryManager::RecordGhostDefeat(uint32_t characterType)
{
    m_defeated = true;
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
