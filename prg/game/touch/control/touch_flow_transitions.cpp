#include "game/touch/control/touch_flow_transitions.h"

#include "qmgl/core/allocation_tag.h"
#include "qmgl/core/memory_allocator.h"
#include "system/memory/arenas.h"

namespace Game::Touchmode {

const char* const kFlowStateNames[kFlowStateCount] = {
    "PREACT",    "PREOUT",   "IN",      "WAIT", "MOVE",      "SUCCESS", "FAILED", "GHOSTHOLD",
    "GHOSTDISP", "POSTMOVE", "POSTACT", "OUT",  "GHOST_OUT", "CANCEL",  "END",
};

const Needle::EventTypeId kTickEvent{&kTickEvent};

namespace {

qmgl::IMemoryAllocator* g_flowArena = nullptr;

qmgl::IMemoryAllocator* FlowArena()
{
    return g_flowArena != nullptr ? g_flowArena : System::get_game_allocator();
}

}  // namespace

void GameArenaBytes::SetArena(qmgl::IMemoryAllocator* arena)
{
    g_flowArena = arena;
}

void* GameArenaBytes::Allocate(uint64_t bytes)
{
    qmgl::IMemoryAllocator* arena = FlowArena();
    return arena != nullptr ? arena->Allocate(bytes, &qmgl::kDefaultTag) : nullptr;
}

void GameArenaBytes::Free(void* pointer)
{
    if (pointer == nullptr)
        return;
    if (qmgl::IMemoryAllocator* arena = FlowArena())
        arena->Free(pointer);
}

namespace {

Needle::TransitionRecord MakeThreeActionTransition(int32_t from, int32_t to, const Needle::Callback& guard,
                                                   const Needle::Callback& first, const Needle::Callback& second,
                                                   const Needle::Callback& third)
{
    const Needle::Callback actions[3] = {first, second, third};
    return FlowMachineBase::BuildRecord(from, to, &kTickEvent, &guard, guard.IsBound() ? 1 : 0, actions, 3);
}

}  // namespace

Needle::TransitionRecord MakeTransitionSuccessToPostAct(const Needle::Callback& guard, const Needle::Callback& first,
                                                        const Needle::Callback& second, const Needle::Callback& third)
{
    return MakeThreeActionTransition(kFlowSuccess, kFlowPostAct, guard, first, second, third);
}

Needle::TransitionRecord MakeTransitionGhostDispToCancel(const Needle::Callback& guard, const Needle::Callback& first,
                                                         const Needle::Callback& second, const Needle::Callback& third)
{
    return MakeThreeActionTransition(kFlowGhostDisp, kFlowCancel, guard, first, second, third);
}

Needle::TransitionRecord MakeTransitionPreActToSuccess(const Needle::Callback& guard, const Needle::Callback& first,
                                                       const Needle::Callback& second, const Needle::Callback& third)
{
    return MakeThreeActionTransition(kFlowPreAct, kFlowSuccess, guard, first, second, third);
}

}  // namespace Game::Touchmode
