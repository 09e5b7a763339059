// Game::GalleryScene: a scene with a menu state manager of its own and no
// menu states: each update clears the manager (its table, stack and
// request) and nothing more. The scene never leaves.
//
// Thread rules: update thread only.
#pragma once

#include "app/scene/scene_state.h"
#include "menu/menu_state_manager.h"

namespace Game {

class GalleryScene final : public SceneState {
public:
    GalleryScene() = default;
    ~GalleryScene() override = default;
    GalleryScene(const GalleryScene&) = delete;
    GalleryScene& operator=(const GalleryScene&) = delete;

    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "gallery"; }

    // The transition that builds this scene, from `allocator` (the game arena).
    static TransitionHolder MakeTransition(qmgl::IMemoryAllocator* allocator);

    // Tools and tests: the manager the scene clears.
    Menu::MenuStateManager* GetMenuStateManager() { return &m_menus; }

private:
    Menu::MenuStateManager m_menus;
};

}  // namespace Game
