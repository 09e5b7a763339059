// Game::StaffCreditTestScene: plays the staff credits by themselves. It
// asks for the credits layout (kind 40) and, once the layout manager has
// built it, starts the roll once with the full length of the credits. The
// scene never leaves; the roll stops by itself when its time is used up.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "app/scene/scene_state.h"

namespace Game {

// The roll's length in thirtieths of a second: the whole credit list.
constexpr int32_t kStaffCreditTestDuration = 4650;

class StaffCreditTestScene final : public SceneState {
public:
    StaffCreditTestScene() = default;
    ~StaffCreditTestScene() override = default;
    StaffCreditTestScene(const StaffCreditTestScene&) = delete;
    StaffCreditTestScene& operator=(const StaffCreditTestScene&) = delete;

    TransitionHolder Update(Graphics::RenderFrame* frame) override;
    const char* GetName() const override { return "staff credit test"; }

    // The transition that builds this scene, from `allocator` (the game arena).
    static TransitionHolder MakeTransition(qmgl::IMemoryAllocator* allocator);

    // Tests: the roll has been started.
    bool IsStarted() const { return m_started; }

private:
    bool m_loadRequested = false;
    bool m_started = false;
};

}  // namespace Game
