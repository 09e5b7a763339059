// Effect::Manager: the game's effects on characters, stages and tools. What
// exists so far is the singleton, the loading of the stage effect data at
// start-up, the end of each update step (which waits for the manager's
// posted jobs; none are posted yet), the shutdown, and the effect-data slots
// that stages register their effect data in. Stage effects themselves cannot
// be made yet: starting and stopping them only records the call.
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

    bool m_loaded = false;
    uint64_t m_frames = 0;
    DataSlot m_slots[kEffectDataSlotCount];
    std::vector<std::string> m_slotCalls;
};

}  // namespace Effect
