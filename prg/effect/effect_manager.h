// Effect::Manager: the game's effects on characters, stages and tools. What
// exists so far is the singleton, the loading of the stage effect data at
// start-up, the end of each update step (which waits for the manager's
// posted jobs; none are posted yet), the shutdown, and the effect-data slots
// that stages register their effect data in. Stage effects themselves cannot
// be made yet: starting and stopping them only records the call.
//
// Effects on characters are a call-logging stand-in until the effect
// objects exist: creating one hands out a new handle and keeps it live,
// stopping or destroying it ends it, and tests mark live effects finished
// or make the next creations refuse.
//
// Thread rules: LoadStageEffectData and Shutdown on the render thread while
// the application is built and torn down; EndFrame and the slot operations
// on the update thread.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Effect {

class EffectDataResource;

// One call of the effect operations, as the stand-in records it.
struct EffectCall {
    enum Kind { kCreate, kCreateByName, kStop, kDestroy, kVisible };
    Kind kind = kCreate;
    int32_t handle = -1;  // the answer of a creation, else the argument
    int32_t slot = -1;
    const void* attach = nullptr;
    int32_t number = -1;  // creator number; start-by-name kind for kCreateByName
    int32_t set = 0;
    int32_t flag = 0;
    int32_t parameter = 0;
    float stopTime = 0.0f;
    bool visible = false;
    std::string name;
};

class Manager {
public:
    // Effect-data slots 0-97.
    static constexpr int32_t kEffectDataSlotCount = 98;

    static Manager* GetInstance();

    void LoadStageEffectData() { m_loaded = true; }
    // End of every update step: waits for the posted update and draw jobs.
    void EndFrame() { ++m_frames; }
    void Shutdown() { m_loaded = false; }

    bool IsStageEffectDataLoaded() const { return m_loaded; }
    uint64_t GetFrameCount() const { return m_frames; }

    // Stores the data in the slot and counts one more user; a null data or a
    // slot outside 0-97 registers nothing.
    void RegisterEffectData(int32_t slot, EffectDataResource* data, int32_t set);
    // One user less; at 0 or below the slot is emptied and its count set to 0.
    void ReleaseEffectData(int32_t slot, int32_t set);
    void StartStageEffects(int32_t slot);
    void StopStageEffects(int32_t slot);

    // Data slots 0-140 (98-140 per effect set).
    static constexpr int32_t kCreateSlotCount = 141;

    // A new handle, or -1 for a slot outside 0-140 or while refusing.
    int32_t CreateEffect(int32_t slot, const void* attach, int32_t number, int32_t set, int32_t flag);
    // Start by effect name (kinds 6, 7 and 8 for characters): as CreateEffect.
    int32_t CreateEffectByFileName(const void* attach, const char* name, int32_t kind, int32_t set, uint8_t flag,
                                   int32_t parameter);
    // Both end every live effect with the handle; nothing for -1.
    void StopEffect(int32_t handle, float stopTime);
    void DestroyEffect(int32_t handle);
    // True for -1 or with no live effect; false for a handle that is not
    // live; else whether the live effect reports itself finished.
    bool IsEffectFinished(int32_t handle) const;
    // The live effect's visibility switch; nothing for -1.
    void SetEffectVisible(int32_t handle, bool visible);

    // For tests and tools: the recorded calls, the live handles, marking a
    // live effect finished, refusing creations, and a fresh start.
    const std::vector<EffectCall>& GetEffectCalls() const { return m_effectCalls; }
    bool IsEffectLive(int32_t handle) const;
    bool IsEffectVisible(int32_t handle) const;
    int32_t GetLiveEffectCount() const { return static_cast<int32_t>(m_live.size()); }
    void MarkEffectFinished(int32_t handle);
    void SetRefuseEffects(bool refuse) { m_refuseEffects = refuse; }
    void ResetEffects();

    // Null and 0 outside 0-97.
    EffectDataResource* GetEffectData(int32_t slot) const;
    int32_t GetEffectDataUseCount(int32_t slot) const;
    // The slot operations in call order: "register 50", "start 50",
    // "stop 50", "release 50" (a null registration is recorded too).
    const std::vector<std::string>& GetSlotCalls() const { return m_slotCalls; }

private:
    struct DataSlot {
        EffectDataResource* data = nullptr;
        int32_t useCount = 0;
    };
    bool IsSlot(int32_t slot) const { return slot >= 0 && slot < kEffectDataSlotCount; }
    void Record(const char* what, int32_t slot);

    struct LiveEffect {
        int32_t handle = -1;
        bool finished = false;
        bool visible = true;
    };
    const LiveEffect* FindLive(int32_t handle) const;
    int32_t AddLive();
    void EndLive(int32_t handle);
    // Records a stop or destroy call and ends the handle's effects.
    void EndEffect(int32_t kind, int32_t handle, float stopTime);

    std::vector<LiveEffect> m_live;
    std::vector<EffectCall> m_effectCalls;
    int32_t m_nextHandle = 1;
    bool m_refuseEffects = false;
    bool m_loaded = false;
    uint64_t m_frames = 0;
    DataSlot m_slots[kEffectDataSlotCount];
    std::vector<std::string> m_slotCalls;
};

}  // namespace Effect
