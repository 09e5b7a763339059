// The rig of the out-game scene tests: the game input and arenas, recorded
// out-game and menu services, and the common fade, loading screen, window
// and text installed without layout files. Scenes are built by the test and
// updated directly; Target names the scene a returned transition builds
// (and frees it), so that no destination scene is ever constructed.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/ingame/ingame_scene.h"
#include "app/scene/digital_art_book_scene.h"
#include "app/scene/loop_logo_scene.h"
#include "app/scene/mission_select_scene.h"
#include "app/scene/new_game_scene.h"
#include "app/scene/outgame_load_scene.h"
#include "app/scene/outgame_services.h"
#include "app/scene/scene_flow.h"
#include "app/scene/title_menu_scene.h"
#include "layout/common/layout_common_loading.h"
#include "layout/common/layout_common_text.h"
#include "layout/common/layout_common_window.h"
#include "menu/menu_cursor_memory.h"
#include "support/layout/common_fade_scope.h"
#include "support/input/game_input_rig.h"
#include "support/layout/menu_services_recorder.h"
#include "system/memory/arenas.h"

namespace outgametest {

// Answers from settable fields and logs every request as a text line.
class OutgameServicesRecorder final : public Game::OutgameServices {
public:
    OutgameServicesRecorder() { Game::SetOutgameServices(this); }
    ~OutgameServicesRecorder() override { Game::SetOutgameServices(nullptr); }
    OutgameServicesRecorder(const OutgameServicesRecorder&) = delete;
    OutgameServicesRecorder& operator=(const OutgameServicesRecorder&) = delete;

    void RequestLayout(int32_t kind) override { Log("load " + std::to_string(kind)); }
    void UnloadLayout(int32_t kind) override { Log("unload " + std::to_string(kind)); }
    bool IsLayoutLoaded(int32_t kind) override { return loadedKinds.count(kind) != 0; }
    void RequestLayoutSet(int32_t set) override { Log("load set " + std::to_string(set)); }
    void UnloadLayoutSet(int32_t set) override { Log("unload set " + std::to_string(set)); }
    bool IsLayoutSetLoaded(int32_t /*set*/) override { return setLoaded; }
    void EnsureCommonLayouts() override { Log("common layouts"); }
    Layout::LayoutCompanyLogo* FindLogo(int32_t kind) override
    {
        auto found = logos.find(kind);
        return found != logos.end() ? found->second : nullptr;
    }
    bool AreCommonBanksLoaded() override { return banksLoaded; }
    void PlayMusic(int32_t id) override { Log("play music " + std::to_string(id)); }
    void StopMusic(float fadeMs) override { Log("stop music " + std::to_string(static_cast<int>(fadeMs))); }
    void ClearMovie() override { Log("clear movie"); }
    void StopMovie() override { Log("stop movie"); }
    void PushMovie(int32_t id) override { Log("push movie " + std::to_string(id)); }
    void UpdateMovie(float /*dt*/) override { ++movieUpdates; }
    void SetGameMode(int32_t mode) override { Log("game mode " + std::to_string(mode)); }
    void SetStoryValueSlot(int32_t slot, int32_t value) override
    {
        Log("value slot " + std::to_string(slot) + " " + std::to_string(value));
    }
    void ResetInventoryMap() override { Log("reset map"); }
    void StartNewGameSave() override { Log("new game save"); }
    void RequestSaveWithUnlocks() override { Log("save with unlocks"); }
    int32_t CountNewReleases() override { return static_cast<int32_t>(releases.size()); }
    int32_t GetReleaseMessageId(int32_t n) override { return Release(n).first; }
    int32_t GetReleaseTextId(int32_t n) override { return Release(n).second; }
    void MarkReleasesSeen() override { Log("releases seen"); }

    // The log since the last call, emptied.
    std::vector<std::string> Take() { return std::exchange(log, {}); }

    std::set<int32_t> loadedKinds;
    bool setLoaded = false;
    bool banksLoaded = false;
    std::map<int32_t, Layout::LayoutCompanyLogo*> logos;
    // {message id, text id} of each release not yet announced.
    std::vector<std::pair<int32_t, int32_t>> releases;
    int32_t movieUpdates = 0;
    std::vector<std::string> log;

private:
    void Log(std::string line) { log.push_back(std::move(line)); }
    std::pair<int32_t, int32_t> Release(int32_t n) const
    {
        return n >= 0 && n < static_cast<int32_t>(releases.size()) ? releases[static_cast<size_t>(n)]
                                                                     : std::pair<int32_t, int32_t>{-1, -1};
    }
};

template <class Scene>
bool BuildsScene(const Game::TransitionHolder& holder)
{
    using Next = Game::scene_state_detail::state_next_transition<Scene, System::InPlaceFactoryBase>;
    return dynamic_cast<const Next*>(holder.transition) != nullptr;
}

// "stay", "end" or the log name of the scene the transition builds; the
// transition is freed.
inline std::string Target(Game::TransitionHolder holder)
{
    std::string name = "stay";
    if (holder.transition == nullptr)
        return name;
    if (dynamic_cast<const Game::scene_state_detail::state_end_transition*>(holder.transition) != nullptr)
        name = "end";
    else if (BuildsScene<Game::OutgameLoadScene>(holder))
        name = "out-game load";
    else if (BuildsScene<Game::TitleMenuScene>(holder))
        name = "title menu";
    else if (BuildsScene<Game::NewGameScene>(holder))
        name = "new game";
    else if (BuildsScene<Game::LoopLogoScene>(holder))
        name = "logo loop";
    else if (BuildsScene<Game::MissionSelectScene>(holder))
        name = "mission select";
    else if (BuildsScene<Game::DigitalArtBookScene>(holder))
        name = "digital art book";
    else if (BuildsScene<Game::IngameScene>(holder))
        name = "in-game";
    else
        name = "unknown";
    Game::DestroyAndFree(holder.transition, holder.allocator);
    return name;
}

class OutgameSceneRig : public testsupport::GameInputRig {
protected:
    void SetUp() override
    {
        GameInputRig::SetUp();
        ASSERT_TRUE(System::InitializeArenas(env.context));
        Menu::ClearAllCursorMemory();
        Game::SceneFlow::ResetSceneFlow();
        env.backend.ConnectGamepad(0);
        Frame();
        fade = std::make_unique<testsupport::CommonFadeScope>();
        window = std::make_unique<Layout::LayoutCommonWindow>(nullptr);
        Layout::SetCommonWindow(window.get());
        loading = std::make_unique<Layout::LayoutCommonLoading>(nullptr);
        Layout::SetCommonLoading(loading.get());
    }
    // After the scenes under test are gone.
    void TearDown() override
    {
        scene.reset();
        Layout::SetCommonText(nullptr);
        text.reset();
        Layout::SetCommonLoading(nullptr);
        loading.reset();
        Layout::SetCommonWindow(nullptr);
        window.reset();
        fade.reset();
        Game::SceneFlow::ResetSceneFlow();
        Menu::ClearAllCursorMemory();
        System::DestroyArenas();
        GameInputRig::TearDown();
    }
    void InstallCommonText()
    {
        text = std::make_unique<Layout::LayoutCommonText>(nullptr);
        Layout::SetCommonText(text.get());
    }
    // Builds the scene under test in `scene` and returns it.
    template <class Scene>
    Scene* Build()
    {
        auto* made = new Scene();
        scene.reset(made);
        return made;
    }
    // One update of the scene under test; the target of its transition.
    std::string Update() { return Target(scene->Update(nullptr)); }

    // Closes the open common window as the player would.
    void CloseWindow()
    {
        window->Close(true);
        window->Update();
        window->Update();
    }

    OutgameServicesRecorder services;
    // Destroyed before the arenas go.
    std::unique_ptr<Game::SceneState> scene;
    testsupport::MenuServicesRecorder menuServices;
    std::unique_ptr<testsupport::CommonFadeScope> fade;
    std::unique_ptr<Layout::LayoutCommonWindow> window;
    std::unique_ptr<Layout::LayoutCommonLoading> loading;
    std::unique_ptr<Layout::LayoutCommonText> text;
};

}  // namespace outgametest
