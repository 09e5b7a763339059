// Game::DigitalArtBookScene: the digital art book, from the title menu. It
// opens the art book (Layout::DigitalArtBookManager), runs its three menu
// states (top 20, art work 21, sound track 22) until the stack empties,
// and then leaves for the out-game load scene (destination the title menu)
// at once, or after kArtBookLeaveDelay updates when the top state asks for
// a delayed leave. The menu does not count as closed before the art book's
// messages are loaded. An implementation that cannot be built ends the flow.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "app/scene/scene_state.h"

namespace Menu {
class MenuStateManager;
class StateDigitalArtBookTop;
}  // namespace Menu

namespace Game {

// Updates the scene waits after the menu closed with a delayed leave.
constexpr int32_t kArtBookLeaveDelay = 120;

class DigitalArtBookScene final : public SceneState {
public:
    DigitalArtBookScene();
    ~DigitalArtBookScene() override;
    DigitalArtBookScene(const DigitalArtBookScene&) = delete;
    DigitalArtBookScene& operator=(const DigitalArtBookScene&) = delete;

    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "digital art book"; }

    // The transition that builds this scene, from `allocator` (the game arena).
    static TransitionHolder MakeTransition(qmgl::IMemoryAllocator* allocator);

    // What the scene runs (tools and tests); null without an implementation.
    Menu::MenuStateManager* GetMenuStateManager() const;
    Menu::StateDigitalArtBookTop* GetTopState() const;
    // The updates still to wait once leaving (0 before).
    int32_t GetLeaveCountdown() const;

    struct Impl;

private:
    Impl* m_impl = nullptr;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
};

}  // namespace Game
