// The story manager's hold on the touch-mode script.
#include <gtest/gtest.h>

#include "system/singleton_ptr.h"
#include "game/story/story_manager.h"
#include "game/touch/script/touchmode_script_resource.h"
#include "prg/system/loader_fixture.h"

namespace {

using Game::Story::StoryManager;

class StoryTouchmodeScriptTest : public qmtest::LoaderFixture {
protected:
    void TearDown() override
    {
        System::SingletonPtr<StoryManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        LoadAll();
        qmtest::LoaderFixture::TearDown();
    }
};

TEST_F(StoryTouchmodeScriptTest, TheHeldScriptIsLoadedReplacedAndReleased)
{
    temp.Write("touchmode/touchmode.tmscript",
               std::string("<TouchmodeScript><Touchmode Name=\"door\"><TouchmodeInfo Target=\"door\"/>"
                           "<PauseEnd/></Touchmode></TouchmodeScript>"));
    StoryManager* story = StoryManager::GetInstance();
    EXPECT_EQ(story->GetTouchmodeScript(), nullptr);
    story->LoadTouchmodeScript();
    Game::Touchmode::ScriptResource* firstScript = story->GetTouchmodeScript();
    ASSERT_NE(firstScript, nullptr);
    LoadAll();
    const Game::Touchmode::ScriptResource::OperationList* list = firstScript->FindList("door");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 2u);

    // A second load holds the new script and gives back the first.
    qmgl::CSafeResource::AddRef(firstScript);
    EXPECT_EQ(firstScript->GetReferenceCount(), 2);
    story->LoadTouchmodeScript();
    Game::Touchmode::ScriptResource* secondScript = story->GetTouchmodeScript();
    EXPECT_NE(secondScript, firstScript);
    EXPECT_EQ(firstScript->GetReferenceCount(), 1);
    Release(firstScript);
    LoadAll();
    ASSERT_NE(secondScript->FindList("door"), nullptr);

    qmgl::CSafeResource::AddRef(secondScript);
    Game::Story::ReleaseStory();
    EXPECT_EQ(story->GetTouchmodeScript(), nullptr);
    EXPECT_EQ(secondScript->GetReferenceCount(), 1);
    Release(secondScript);
    // The destruction is queued for the next data pass.
    while (queue->CountDataDestroys() != 0)
        queue->ProcessData();
}

TEST_F(StoryTouchmodeScriptTest, ReplacingAPendingScriptCancelsItsLoad)
{
    temp.Write("touchmode/touchmode.tmscript", std::string("<TouchmodeScript/>"));
    StoryManager* story = StoryManager::GetInstance();
    story->LoadTouchmodeScript();
    story->LoadTouchmodeScript();
    EXPECT_EQ(first->GetPendingCount(), 1) << "the replaced script's job is gone";
    LoadAll();
    ASSERT_NE(story->GetTouchmodeScript(), nullptr);
    EXPECT_TRUE(story->GetTouchmodeScript()->GetTouchmodes().empty());
}

}  // namespace
