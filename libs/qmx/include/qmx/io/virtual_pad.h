// Virtual pads: what game code reads of one hardware pad once per frame. A
// virtual pad turns the pad records that arrived since the last frame into
// held, triggered, released and repeat masks over the 21 virtual buttons
// (virtual_pad_state.h), the current pad state and auxiliary record A.
//
// It never touches a device. Five hooks, bound by the game's input layer,
// connect it to a source (a hardware pad): 0 fetch the new records, 1 and 4
// auxiliary requests, 2 set a vibration pattern, 3 stop vibration. An empty
// hook is skipped; an unbound pad keeps its last state.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"
#include "qmx/io/pod_list.h"
#include "qmx/io/virtual_pad_state.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace qmx::io {

using CPadStateList = CPodList<S_PAD_STATE>;
using CPadAuxAList = CPodList<S_PAD_AUX_A>;
using CPadAuxBList = CPodList<S_PAD_AUX_B>;

// Appends one entry to each list per record that arrived, oldest first.
using VirtualPadFetchHook = void (*)(void* context, void* source, CPadStateList* states,
                                     CPadAuxAList* auxA, CPadAuxBList* auxB);
using VirtualPadSourceHook = void (*)(void* context, void* source);
using VirtualPadPatternHook = void (*)(void* context, void* source, uint32_t pattern);

template <class F>
struct VirtualPadHook {
    F function = nullptr;
    void* context = nullptr;
};

class IVirtualPad : public qmgl::CResource {
public:
    // Once per frame.
    virtual void Update() = 0;
};

template <class T>
class CVirtualPadHelper : public IVirtualPad {
public:
    ~CVirtualPadHelper() override = default;
};

// Defaults of a new pad.
constexpr float kVirtualPadStickThreshold = 0.3f;
constexpr float kVirtualPadAnalogThreshold = 0.0f;
constexpr int32_t kVirtualPadRepeatDelay = 10;    // frames before the first repeat
constexpr int32_t kVirtualPadRepeatInterval = 5;  // frames between repeats, less one

class CVirtualPad final : public CVirtualPadHelper<CVirtualPad> {
public:
    // A new unbound pad with one reference; null when the allocation fails.
    static CVirtualPad* Create(qmgl::IMemoryAllocator* allocator);

    void Update() override;
    // Frees the pad through its allocator (a pad without one is left alone).
    void Destroy() override;

    // Binding.
    void SetSource(void* source) { m_source = source; }
    void* GetSource() const { return m_source; }
    void SetFetchHook(VirtualPadFetchHook function, void* context) { m_fetch = {function, context}; }
    void SetAuxHookA(VirtualPadSourceHook function, void* context) { m_auxA = {function, context}; }
    void SetVibrationPatternHook(VirtualPadPatternHook function, void* context)
    {
        m_setPattern = {function, context};
    }
    void SetStopVibrationHook(VirtualPadSourceHook function, void* context)
    {
        m_stopVibration = {function, context};
    }
    void SetAuxHookB(VirtualPadSourceHook function, void* context) { m_auxB = {function, context}; }
    // Clears the source and hooks 0, 2, 3 and 4; the masks keep their values.
    void Unbind();

    // Calls hook 2 or 3 with the source (skipped when empty).
    void SetVibrationPattern(uint32_t pattern);
    void StopVibration();

    // Readers.
    uint32_t GetHeldMask() const { return m_held; }
    uint32_t GetTriggeredMask() const { return m_triggered; }
    uint32_t GetReleasedMask() const { return m_released; }
    uint32_t GetRepeatMask() const { return m_repeat; }
    const S_PAD_STATE& GetCurrentState() const { return m_currentState; }
    const S_PAD_AUX_A& GetCurrentAuxA() const { return m_currentAuxA; }
    float GetStickThreshold() const { return m_stickThreshold; }
    float GetAnalogThreshold() const { return m_analogThreshold; }

    // Requests served on the next update that brings records.
    void RequestAuxA() { m_requestA = 1; }
    void RequestAuxB() { m_requestB = 1; }

private:
    explicit CVirtualPad(qmgl::IMemoryAllocator* allocator);
    ~CVirtualPad() override = default;

    void UpdateMasks();
    void UpdateRepeat();

    VirtualPadHook<VirtualPadFetchHook> m_fetch;
    VirtualPadHook<VirtualPadSourceHook> m_auxA;
    VirtualPadHook<VirtualPadPatternHook> m_setPattern;
    VirtualPadHook<VirtualPadSourceHook> m_stopVibration;
    VirtualPadHook<VirtualPadSourceHook> m_auxB;
    void* m_source = nullptr;
    qmgl::IMemoryAllocator* m_allocator;
    CPadStateList m_states;
    CPadAuxAList m_auxAList;
    CPadAuxBList m_auxBList;
    S_PAD_STATE m_currentState{};
    S_PAD_AUX_A m_currentAuxA{};
    float m_stickThreshold = kVirtualPadStickThreshold;
    float m_analogThreshold = kVirtualPadAnalogThreshold;
    uint32_t m_released = 0;
    uint32_t m_triggered = 0;
    uint32_t m_held = 0;
    uint32_t m_repeat = 0;
    int32_t m_repeatDelay = kVirtualPadRepeatDelay;
    int32_t m_repeatInterval = kVirtualPadRepeatInterval;
    int32_t m_repeatCounters[kVirtualButtonCount] = {};
    uint8_t m_requestA = 0;
    uint8_t m_requestB = 1;
};

}  // namespace qmx::io
