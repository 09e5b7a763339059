// A touch-mode script that the story manager holds while the scope lives:
// one list, empty, for the event script of entry kEntry. A touch of that
// entry has a script whose PauseEnd never comes, so its result states wait
// for the PauseEnd the test gives.
#pragma once
#include <cstdint>

#include "game/story/story_manager.h"
#include "game/touch/script/touchmode_script_resource.h"

namespace testsupport {

class EventTouchScriptScope {
public:
    // The entry the event-script table gives "TOUCH_M08A_MINZOKU_YANEURA".
    static constexpr int32_t kEntry = 1167;

    EventTouchScriptScope()
    {
        m_script.ParseText("<TouchmodeScript><Touchmode Name=\"TOUCH_M08A_MINZOKU_YANEURA\">"
                           "<TouchmodeInfo Target=\"TOUCH_M08A_MINZOKU_YANEURA\"/></Touchmode></TouchmodeScript>");
        // Counted high: neither the story manager's release nor a flow's
        // ever destroys the scope's own resource.
        m_script.SetReferenceCount(kHeldReferences);
        Game::Story::StoryManager::GetInstance()->AdoptTouchmodeScript(&m_script);
    }
    ~EventTouchScriptScope()
    {
        Game::Story::StoryManager* story = Game::Story::StoryManager::GetInstance();
        if (story->GetTouchmodeScript() == &m_script)
            story->AdoptTouchmodeScript(nullptr);
    }
    EventTouchScriptScope(const EventTouchScriptScope&) = delete;
    EventTouchScriptScope& operator=(const EventTouchScriptScope&) = delete;

private:
    static constexpr int32_t kHeldReferences = 100;
    Game::Touchmode::ScriptResource m_script{"RES:/touchmode/touchmode.tmscript", nullptr};
};

}  // namespace testsupport
