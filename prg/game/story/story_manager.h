// Game::Story::StoryManager: runs missions and their event scripts. What
// exists so far is the singleton, the set-up of its event-script control
// and its release at shutdown.
//
// Thread rules: built on the render thread while the application is built;
// used on the update thread; released on the render thread at shutdown.
#pragma once

namespace Game::Story {

class StoryManager {
public:
    static StoryManager* GetInstance();
    // Sets up the event-script control of the run.
    void InitializeEventScriptControl() { m_eventScriptControl = true; }
    bool HasEventScriptControl() const { return m_eventScriptControl; }

private:
    bool m_eventScriptControl = false;
};

// Releases what the story manager holds; the instance itself goes with the
// singletons.
void ReleaseStory();

}  // namespace Game::Story
