// Game::Story::StoryManager: runs missions and their event scripts. What
// exists so far is the singleton, the set-up of its event-script control,
// the live route graph (made on first use, destroyed with the manager; its
// nodes are let go by every character before it is rebuilt or cleared) and
// its release at shutdown.
//
// Thread rules: built on the render thread while the application is built;
// used on the update thread; released on the render thread at shutdown.
#pragma once
#include <memory>

namespace Game::RouteSearch {
class AreaLookup;
}

namespace Game::Story {

class StoryManager {
public:
    StoryManager();
    ~StoryManager();
    StoryManager(StoryManager&&) noexcept;
    StoryManager& operator=(StoryManager&&) noexcept;

    static StoryManager* GetInstance();
    // Sets up the event-script control of the run.
    void InitializeEventScriptControl() { m_eventScriptControl = true; }
    bool HasEventScriptControl() const { return m_eventScriptControl; }
    // The live route graph of the current zone; never null.
    RouteSearch::AreaLookup* GetRouteGraph();

private:
    bool m_eventScriptControl = false;
    std::unique_ptr<RouteSearch::AreaLookup> m_routeGraph;
};

// Releases what the story manager holds; the instance itself goes with the
// singletons.
void ReleaseStory();

}  // namespace Game::Story
