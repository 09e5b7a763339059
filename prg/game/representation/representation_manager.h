// Game::Representation::RepresentationManager: the dying and the ghost
// representations side by side (index 0 dying, 1 ghost, -1 both). The
// in-game scene starts them when it is set up, updates them every frame with
// the scaled frame step and stops them when it ends.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace Game::Representation {

class RepresentationBase;

constexpr int32_t kDying = 0;
constexpr int32_t kGhost = 1;
constexpr int32_t kAllRepresentations = -1;
constexpr int32_t kRepresentationCount = 2;

class RepresentationManager {
public:
    RepresentationManager();

    static RepresentationManager* GetInstance();

    // Reset and enable both.
    void StartAll();
    void ResetAll() { StartAll(); }
    // Ends both cues without the end cue.
    void StopAll();
    void EndAll() { StopAll(); }
    void UpdateAll(float seconds);

    // The active flag; for -1 the OR of both; false outside -1..1.
    bool IsActive(int32_t index) const;
    bool IsDyingActive() const { return IsActive(kDying); }
    // Start: Reset and enable; stop: disable and StopCue; suspend and
    // resume keep the timer and the active flag. -1 means both.
    void Start(int32_t index);
    void Stop(int32_t index);
    void Suspend(int32_t index);
    void Resume(int32_t index);

    // Null outside 0..1.
    RepresentationBase* Get(int32_t index) const;

private:
    template <class F>
    void ForEach(int32_t index, F f);

    RepresentationBase* m_representations[kRepresentationCount];
};

}  // namespace Game::Representation
