// System::FadeTimer: an object's visibility weight between 0 and 1, rising
// during a fade-in and falling during a fade-out. Characters, items and
// effects multiply their drawing by it and skip drawing at weight 0.
//
// A fade-in that interrupts a running fade-out reverses smoothly: until the
// next fade-out the weight is the larger of the rising fade-in and the still
// falling fade-out, so it never jumps down when the fade-in begins. The sign
// of the fade-out length carries that mode.
//
// A plain record (copied into saved objects and written field by field by
// some callers); all zero reads as a finished fade-out, weight 0. Owned by
// one thread at a time.
#pragma once

namespace System {

struct FadeTimer {
    // The fade-out remaining time while no fade-out is in force.
    static constexpr float kNoFadeOut = -1.0f;

    float fadeInRemaining = 0.0f;   // 0 when no fade-in runs
    float fadeOutRemaining = 0.0f;  // 0 after a fade-out ended, kNoFadeOut when none
    float fadeInLength = 0.0f;      // length of the last fade-in
    float fadeOutLength = 0.0f;     // negative: the larger weight wins

    float GetWeight() const;
    // Starts a fade-in of `length` seconds, `elapsed` seconds of it already
    // gone; a negative length counts as 0.
    void StartFadeIn(float length, float elapsed);
    // Starts a fade-out the same way; a running fade-in keeps running.
    void StartFadeOut(float length, float elapsed);
    // Counts both running fades down by dt, not below 0.
    void Update(float dt);
};

}  // namespace System
