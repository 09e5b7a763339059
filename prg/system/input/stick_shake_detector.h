// System::Input::StickShakeDetector: recognises a shaking gesture on the
// pad's two analog sticks. A push beyond the threshold counts when it is the
// first one, or when it points into the opposite half-plane of the last
// counted push and comes within the window; a track whose window runs out
// falls back to a count of 0. Either stick shaken enough is the gesture.
//
// A plain value type: the player keeps one, a grapple's touch flow keeps one,
// and the in-game step keeps the process-wide one. Call Update once per
// frame on the update thread.
#pragma once
#include <cstdint>

#include "system/input/input_actions.h"

namespace System::Input {

struct StickShakeDetector {
    // The default settings (also those of the process-wide instance).
    static constexpr int32_t kDefaultRequiredCount = 10;
    static constexpr float kDefaultThreshold = 0.8f;
    static constexpr int32_t kDefaultWindow = 9;
    // The player object's required count (threshold and window as default).
    static constexpr int32_t kPlayerRequiredCount = 5;

    // The gesture is recognised when a track's count exceeds this.
    int32_t requiredCount = kDefaultRequiredCount;
    // Stick deflection (vector length, 0..1) that counts as a push.
    float threshold = kDefaultThreshold;
    // Frames within which the next opposite push must come.
    int32_t window = kDefaultWindow;
    // Per track: 0 the left stick, 1 the right stick.
    uint32_t count[2] = {0, 0};
    uint32_t timer[2] = {0, 0};
    // Unit direction (x, 0, y, 0) of the last counted push.
    float direction[2][4] = {{0, 0, 0, 0}, {0, 0, 0, 0}};

    // Stores the settings and resets both tracks.
    void Init(int32_t requiredCount, float threshold, int32_t window);
    void InitDefault();
    void Reset();
    // One frame: reads the left and right stick of pad 0 (nothing without a
    // pad) and steps both tracks.
    void Update();
    // One frame with the given stick vectors.
    void UpdateSticks(StickVector left, StickVector right);
    bool IsShaken() const;

private:
    void StepTrack(int32_t track, StickVector stick);
};

// The process-wide detector with the default settings: the in-game scene
// resets it when it is built and the in-game step updates it every frame.
StickShakeDetector& GetStickShakeDetector();

}  // namespace System::Input
