// Game::MissionSelectScene: picks a mission (a start point) from the
// out-game menus. Before the menu opens it announces, one per free common
// window, every extra released but not yet seen; then it runs the mission
// select menu (state 17) until its stack empties, and leaves for the in-game
// scene with the chosen start point, or for the title menu without one.
//
// Its steps are a state chart of five states: 0 entry, 1 release messages,
// 2 opening the menu, 3 menu running (4 is never reached). An
// implementation or chart that cannot be built, or a next scene's
// transition that cannot be allocated, ends the flow.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "app/scene/scene_state.h"

namespace Menu {
class MenuStateManager;
class StateMissionSelectTop;
}  // namespace Menu

namespace Game {

class MissionSelectScene final : public SceneState {
public:
    MissionSelectScene();
    ~MissionSelectScene() override;
    MissionSelectScene(const MissionSelectScene&) = delete;
    MissionSelectScene& operator=(const MissionSelectScene&) = delete;

    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "mission select"; }

    // The transition that builds this scene, from `allocator` (the game arena).
    static TransitionHolder MakeTransition(qmgl::IMemoryAllocator* allocator);

    // What the scene runs (tools and tests); null without an implementation.
    Menu::MenuStateManager* GetMenuStateManager() const;
    Menu::StateMissionSelectTop* GetTopState() const;
    // The chart's state, -1 without an implementation.
    int32_t GetChartState() const;

    struct Impl;

private:
    Impl* m_impl = nullptr;
    qmgl::IMemoryAllocator* m_allocator = nullptr;
};

}  // namespace Game
