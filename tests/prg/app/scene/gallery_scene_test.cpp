// The gallery scene over the game arenas: each update empties its menu
// state manager (table, stack and pending request) without running a
// state's lifecycle or detaching it, and the scene stays.
#include "app/scene/gallery_scene.h"

#include <gtest/gtest.h>

#include "menu/menu_ids.h"
#include "menu/menu_state_manager.h"
#include "prg/app/scene/scene_holder_rig.h"
#include "prg/system/loader_fixture.h"

namespace {

using Game::GalleryScene;

// Counts every lifecycle call the manager makes on it.
class CountingState final : public Menu::MenuStateBase {
public:
    explicit CountingState(int32_t id) : MenuStateBase(id) {}
    void Enter() override { ++calls; }
    void Exit() override { ++calls; }
    void Resume() override { ++calls; }
    void Suspend() override { ++calls; }
    void OnEntered() override { ++calls; }
    void Update() override { ++calls; }
    int32_t calls = 0;
};

class GallerySceneTest : public qmtest::LoaderFixture {
protected:
    void TearDown() override
    {
        scene.Clear();
        LoaderFixture::TearDown();
    }
    scenetest::SceneHolderRig scene;
};

TEST_F(GallerySceneTest, EachUpdateEmptiesItsManagerAndTouchesNoState)
{
    scene.Start<GalleryScene>();
    GalleryScene* gallery = scene.Current<GalleryScene>();
    ASSERT_NE(gallery, nullptr);
    Menu::MenuStateManager* menus = gallery->GetMenuStateManager();
    CountingState top(Menu::kStateDigitalArtBookTop);
    CountingState page(Menu::kStateDigitalArtBookArtWork);
    for (int round = 0; round < 2; ++round) {
        menus->RegisterState(&top);
        menus->RegisterState(&page);
        ASSERT_TRUE(menus->Start(Menu::kStateDigitalArtBookTop));
        ASSERT_TRUE(menus->RequestPush(Menu::kStateDigitalArtBookArtWork));
        menus->ApplyRequest();
        ASSERT_EQ(menus->GetStackDepth(), 2);
        const int32_t callsBefore = top.calls + page.calls;

        EXPECT_TRUE(scene.Update()) << "the gallery stays";
        EXPECT_FALSE(menus->IsRegistered(Menu::kStateDigitalArtBookTop)) << round;
        EXPECT_FALSE(menus->IsRegistered(Menu::kStateDigitalArtBookArtWork)) << round;
        EXPECT_EQ(menus->GetStackDepth(), 0);
        EXPECT_EQ(menus->GetCurrentState(), nullptr);
        EXPECT_EQ(menus->GetRequestKind(), Menu::kRequestNone) << "the pending push is forgotten";
        EXPECT_EQ(top.calls + page.calls, callsBefore) << "clearing runs no lifecycle";
        EXPECT_EQ(top.GetManager(), menus) << "clearing detaches no state";
        // An emptied manager's update reaches none of the states it held.
        menus->Update();
        EXPECT_EQ(top.calls + page.calls, callsBefore);
    }
    EXPECT_TRUE(scene.Update());
    EXPECT_FALSE(scene.HasLeft());
}

}  // namespace
