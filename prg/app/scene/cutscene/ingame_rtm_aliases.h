// The other names that the story's event scripts know the in-game cutscene
// manager's operations by. IngameRtmManager derives from the mixin, so both
// names reach the one operation; the mixin adds no state.
//
// Thread rules: those of IngameRtmManager (update thread).
#pragma once
#include <cstdint>

namespace Game {

template <class Manager>
class IngameRtmAliases {
public:
    void RequestLoad(int32_t id) { Self().PreloadEvent(id); }
    void RequestRelease() { Self().CancelEvent(); }
    void ReserveStageSlots(int32_t count) { Self().SetStageSlotCount(count); }
    void Start(int32_t id) { Self().RequestEvent(id); }
    bool IsCutsceneReady(int32_t id) { return Self().IsEventReady(id); }

private:
    Manager& Self() { return static_cast<Manager&>(*this); }
};

}  // namespace Game
