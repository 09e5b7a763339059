// A rig for the in-game scene's tests: the bank rig (arenas, setup queue,
// load-set manager with test sets, synthetic id tables, character manager,
// fresh banks) plus a collision system for the run's world, the scene-flow
// values at their start, and an IngameScene::IngameSceneImpl built in the
// game arena on which a test sets `m_step` and `m_submit` and runs steps.
// The rig watches the run's named call lists (run begin and end, the
// teardown, the run banks) through their observer.
//
// The scene is destroyed before the rig's managers go; a test may destroy
// it earlier (DestroyScene) to watch the teardown.
//
// Header-only, for the game's test program.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "app/ingame/ingame_run_sequence.h"
#include "app/ingame/ingame_scene_impl.h"
#include "app/scene/scene_flow.h"
#include "effect/effect_manager.h"
#include "game/battle/fragment_manager.h"
#include "game/camera/camera_manager.h"
#include "layout/layout_manager.h"
#include "qmgl/collision/collision_system.h"
#include "support/app/game_services_scope.h"
#include "support/loadset/bank_rig.h"
#include "support/layout/common_fade_scope.h"
#include "support/recording_allocator.h"
#include "system/memory/arenas.h"

namespace testsupport {

class IngameSceneRig : public BankRig {
protected:
    using Impl = Game::IngameScene::IngameSceneImpl;

    testsupport::GameItemServicesScope m_itemServices;  // the scene's items reach the player and the inventory's partners

    void SetUp() override
    {
        BankRig::SetUp();
        m_collision = qmgl::CCollisionSystem::Create(&m_collisionArena, 4, nullptr, 64, 0, nullptr);
        Game::SceneFlow::ResetSceneFlow();
        Game::IngameRun::SetObserver(&IngameSceneRig::RecordCall, this);
    }

    void TearDown() override
    {
        DestroyScene();
        // The run set the process-wide camera manager's default mode and
        // clip range; the next test starts from the manager's own state.
        Game::Camera::CameraManager::Reset();
        // The run made the effect manager, whose character handler would
        // otherwise bring effects to every later test's characters, and the
        // fragment manager, whose release handler would read every later
        // test's released characters.
        Drop<Effect::Manager>();
        Drop<Game::Battle::FragmentManager>();
        m_fade.reset();
        if (m_layoutsMade)
            Layout::LayoutManager::Destroy();
        m_layoutsMade = false;
        Game::IngameRun::SetObserver(nullptr, nullptr);
        Game::SceneFlow::ResetSceneFlow();
        BankRig::TearDown();
        if (m_collision != nullptr)
            m_collision->ReleaseReference();
        m_collision = nullptr;
    }

    // Builds the scene's state in the game arena (its constructor begins the
    // run); the calls seen so far are forgotten first.
    Impl* MakeScene()
    {
        DestroyScene();
        m_calls.clear();
        qmgl::IMemoryAllocator* arena = System::get_game_allocator();
        void* memory = arena->Allocate(sizeof(Impl), &qmgl::kDefaultTag);
        m_scene = memory != nullptr ? ::new (memory) Impl() : nullptr;
        return m_scene;
    }

    void DestroyScene()
    {
        if (m_scene == nullptr)
            return;
        Game::DestroyAndFree(m_scene, System::get_game_allocator());
        m_scene = nullptr;
    }

    // One update of the scene with `step` current (null keeps the current).
    Game::TransitionHolder Run(Impl::Step step = nullptr)
    {
        if (step != nullptr)
            m_scene->m_step = step;
        return m_scene->Update(nullptr);
    }

    // Runs updates until the current step is `until`; false when it did
    // not get there within `limit` updates.
    bool RunUntil(Impl::Step until, int limit = 64)
    {
        for (int i = 0; i < limit && m_scene->m_step != until; ++i) {
            Game::TransitionHolder result = Run();
            Game::DestroyAndFree(result.transition, result.allocator);
        }
        return m_scene->m_step == until;
    }

    // The names the run's call lists reported since `from`.
    std::vector<std::string> CallsFrom(const std::string& from) const
    {
        auto first = std::find(m_calls.begin(), m_calls.end(), from);
        return std::vector<std::string>(first, m_calls.end());
    }
    bool Saw(const std::string& name) const
    {
        return std::find(m_calls.begin(), m_calls.end(), name) != m_calls.end();
    }

    // A layout manager for the test (destroyed after the scene), so that
    // the scene's layout requests can be read.
    Layout::LayoutManager* CreateLayoutManager()
    {
        m_layoutsMade = true;
        return Layout::LayoutManager::Create();
    }
    // The kinds in the layout manager's load list, in request order.
    static std::vector<int32_t> RequestedLayouts()
    {
        std::vector<int32_t> kinds;
        if (const Layout::LayoutManager* layouts = Layout::LayoutManager::GetInstance())
            for (int32_t i = 0; i < layouts->GetLoadListSize(); ++i)
                kinds.push_back(layouts->GetLoadListKind(i));
        return kinds;
    }
    // The common fade built in memory, installed until the test ends.
    Layout::LayoutCommonFade& InstallFade()
    {
        if (!m_fade)
            m_fade.emplace(&m_fadeHeap);
        return m_fade->Fade();
    }

    Impl* m_scene = nullptr;
    std::vector<std::string> m_calls;
    qmgl::CCollisionSystem* m_collision = nullptr;
    // Where the collision system allocates: a run's worlds are counted here.
    RecordingAllocator m_collisionArena;

private:
    static void RecordCall(void* context, const char* name)
    {
        static_cast<IngameSceneRig*>(context)->m_calls.emplace_back(name);
    }

    // Outlives the fade, whose last reference the setup queue lets go.
    RecordingAllocator m_fadeHeap;
    std::optional<CommonFadeScope> m_fade;
    bool m_layoutsMade = false;
};

}  // namespace testsupport
