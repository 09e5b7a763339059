// The play step's tests: the in-game scene rig with pad 0 connected, the
// scene's state built (its run begun) with StepPlay current, the in-game
// text window and a Finder camera (mode 7) installed, and every item of the
// play step that runs recorded by name.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/ingame/ingame_play.h"
#include "app/ingame/ingame_play_managers.h"
#include "app/ingame/ingame_scene_impl.h"
#include "system/pause_manager.h"
#include "app/scene/scene_flow.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "character/camera/camera_request.h"
#include "game/player/player_object.h"
#include "game/story/event_script/event_script_control.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/story_manager.h"
#include "graphics/frame/render_frame.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "ingame_scene_rig.h"
#include "support/input/game_input_rig.h"
#include "support/game/recording_camera.h"

namespace ingameplaytest {

using Impl = Game::IngameScene::IngameSceneImpl;

class PlayStepRig : public testsupport::GameInputRigOver<testsupport::IngameSceneRig> {
protected:
    static constexpr float kStep = 1.0f / 60.0f;
    static constexpr int32_t kFinderMode = 7;

    void SetUp() override
    {
        GameInputRigOver::SetUp();
        env.backend.ConnectGamepad(0);
        Frame();
        // Made first: a new story manager clears the script variables.
        Game::Story::StoryManager::GetInstance();
        Game::Camera::CameraManager::Reset();
        Game::IngamePlay::SetPlayStepObserver(&Record, this);
        window.Setup();
        Layout::SetIngameTextWindow(&window);
        scene = MakeScene();
        ASSERT_NE(scene, nullptr);
        scene->m_step = &Impl::StepPlay;
        frame.SetTimeStep(kStep);
    }
    void TearDown() override
    {
        DestroyScene();
        scene = nullptr;
        Layout::SetIngameTextWindow(nullptr);
        Game::IngamePlay::SetPlayStepObserver(nullptr, nullptr);
        Game::Player::ClearPlayerCharacter();
        Game::Camera::CameraManager::Reset();
        Game::Story::EventScript::SetVariable(Game::Story::EventScript::kStoryStepVariable,
                                              Game::Story::EventScript::kNoStoryStep);
        GameInputRigOver::TearDown();
    }

public:
    static void Record(void* context, const char* name)
    {
        static_cast<PlayStepRig*>(context)->ran.emplace_back(name);
    }

    // One play step with the pad holding `actions` (pressed where newly held).
    Game::TransitionHolder Play(std::initializer_list<int32_t> actions = {})
    {
        HoldActions(actions);
        ran.clear();
        return scene->StepPlay(&frame);
    }

    bool Ran(const std::string& name) const { return std::find(ran.begin(), ran.end(), name) != ran.end(); }

    // The Finder view runs (mode 7).
    void EnterFinderCamera()
    {
        testsupport::EnterCamera(Game::Camera::CameraRequest(kFinderMode));
        ASSERT_EQ(Game::Camera::CameraManager::GetCurrentMode(), kFinderMode);
    }

    // A player character of kind 0 with `life`.
    Character::CharacterObject* MakePlayer(int32_t life)
    {
        Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(1, 0, 0);
        EXPECT_NE(c, nullptr);
        if (c == nullptr)
            return nullptr;
        EXPECT_NE(Game::Player::CreatePlayerObject(0, c), nullptr);
        c->hitPoints = life;
        return c;
    }

    void Pause()
    {
        Game::PauseManager::GetInstance()->ChangePauseCount(0, true);
        Game::PauseManager::GetInstance()->Update();
    }

    Game::Story::StoryManager& Story() { return *Game::Story::StoryManager::GetInstance(); }

    testsupport::RecordingCamera finderCamera{kFinderMode};
    testsupport::ModeCameraScope finderScope{kFinderMode, &finderCamera};
    Layout::LayoutIngameWindow window;
    Graphics::RenderFrame frame;
    Impl* scene = nullptr;
    std::vector<std::string> ran;
};

}  // namespace ingameplaytest
