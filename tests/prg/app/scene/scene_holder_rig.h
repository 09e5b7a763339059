// A scene slot for the tests of one scene: the scene is built by its own
// transition from the game arena, as the application builds it, and each
// Update calls the scene's Update with one frame record and keeps the
// transition it returned without running it, so that a test sees where the
// scene leaves for without building the next scene.
//
// Header-only; needs the game arenas.
#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "app/scene/scene_state.h"
#include "graphics/frame/render_frame.h"
#include "system/memory/arenas.h"

namespace scenetest {

class SceneHolderRig {
public:
    SceneHolderRig() : m_frame(std::make_unique<Graphics::RenderFrame>()) {}
    ~SceneHolderRig() { Clear(); }
    SceneHolderRig(const SceneHolderRig&) = delete;
    SceneHolderRig& operator=(const SceneHolderRig&) = delete;

    // Builds Scene in the slot through Scene::MakeTransition.
    template <class Scene>
    void Start()
    {
        Game::TransitionHolder first = Scene::MakeTransition(System::get_game_allocator());
        ASSERT_NE(first.transition, nullptr);
        first.transition->CreateNextScene(&holder);
        Game::DestroyAndFree(first.transition, first.allocator);
    }
    template <class Scene>
    Scene* Current() const
    {
        return dynamic_cast<Scene*>(holder.scene);
    }

    // One update of the scene; false once it has asked to leave (the
    // transition is kept, later calls do nothing).
    bool Update()
    {
        if (holder.scene == nullptr || m_left.transition != nullptr)
            return false;
        m_left = holder.scene->Update(m_frame.get());
        return m_left.transition == nullptr;
    }
    // Updates until the scene asks to leave, at most `limit` times; the
    // number of updates that ran.
    int UpdateUntilLeaving(int limit)
    {
        for (int i = 1; i <= limit; ++i)
            if (!Update())
                return i;
        return limit;
    }
    // One step as the application runs it, the transition included (only
    // where the next scene needs nothing this test lacks, e.g. the end).
    void RunSceneStep() { Game::RunSceneStep(&holder, m_frame.get()); }
    bool HasLeft() const { return m_left.transition != nullptr; }
    // The scene asked for the transition to Scene.
    template <class Scene>
    bool LeftFor() const
    {
        using Next = Game::scene_state_detail::state_next_transition<Scene, System::InPlaceFactoryBase>;
        return dynamic_cast<const Next*>(m_left.transition) != nullptr;
    }
    bool Ended() const
    {
        return dynamic_cast<const Game::scene_state_detail::state_end_transition*>(m_left.transition) != nullptr;
    }

    // Frees the kept transition and destroys the scene.
    void Clear()
    {
        Game::DestroyAndFree(m_left.transition, m_left.allocator);
        m_left = {};
        holder.Clear();
    }

    Game::SceneHolder holder;

private:
    std::unique_ptr<Graphics::RenderFrame> m_frame;
    Game::TransitionHolder m_left;
};

}  // namespace scenetest
