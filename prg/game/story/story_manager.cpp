#include "game/story/story_manager.h"

#include "app/singleton_ptr.h"

namespace Game::Story {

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
