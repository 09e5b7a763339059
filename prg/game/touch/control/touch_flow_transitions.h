// The fifteen states of a touch flow, where the flow machines take their
// memory, the tick event they run on, and the builders of the three
// transitions with three actions each (SUCCESS -> POSTACT,
// GHOSTDISP -> CANCEL, PREACT -> SUCCESS).
//
// A built record holds its guard apart from its actions, the actions in the
// order they run; the machine's AddTransition takes both arrays over.
//
// Thread rules: update thread only; a machine's table is built while its
// owner is constructed.
#pragma once
#include <cstdint>

#include "game/touch/needle_state_machine.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Game::Touchmode {

enum FlowState : int32_t {
    kFlowPreAct = 0,
    kFlowPreOut = 1,
    kFlowIn = 2,
    kFlowWait = 3,
    kFlowMove = 4,
    kFlowSuccess = 5,
    kFlowFailed = 6,
    kFlowGhostHold = 7,
    kFlowGhostDisp = 8,
    kFlowPostMove = 9,
    kFlowPostAct = 10,
    kFlowOut = 11,
    kFlowGhostOut = 12,
    kFlowCancel = 13,
    kFlowEnd = 14,
};
constexpr int32_t kFlowStateCount = 15;

// The names the touch-mode script uses for the states, by number.
extern const char* const kFlowStateNames[kFlowStateCount];

// The flow machines' allocations come from the game arena (default tag);
// null when it is not set up or exhausted. SetArena points them at another
// allocator (tests; null: the game arena again).
struct GameArenaBytes {
    static void* Allocate(uint64_t bytes);
    static void Free(void* pointer);
    static void SetArena(qmgl::IMemoryAllocator* arena);
};
using FlowMachineBase = Needle::state_machine_impl<GameArenaBytes>;

// The per-frame tick every flow transition waits for.
extern const Needle::EventTypeId kTickEvent;

// Records on the tick event from the game arena; a record whose arrays
// could not be allocated holds none and is refused by AddTransition.
Needle::TransitionRecord MakeTransitionSuccessToPostAct(const Needle::Callback& guard, const Needle::Callback& first,
                                                        const Needle::Callback& second,
                                                        const Needle::Callback& third);
Needle::TransitionRecord MakeTransitionGhostDispToCancel(const Needle::Callback& guard, const Needle::Callback& first,
                                                         const Needle::Callback& second,
                                                         const Needle::Callback& third);
Needle::TransitionRecord MakeTransitionPreActToSuccess(const Needle::Callback& guard, const Needle::Callback& first,
                                                       const Needle::Callback& second,
                                                       const Needle::Callback& third);

}  // namespace Game::Touchmode
