// The parameter area of a voice slot: what a play request asks for and what
// later changes set. The voice pool interface writes it under its lock; the
// pool core reads it when it plays or changes a voice.
#pragma once
#include <cstdint>

namespace qmsl {

// Play flags of the area.
constexpr uint32_t kPlayDistances = 0x1;     // take the area's min and max distance
constexpr uint32_t kPlayNoAutoPan = 0x2;     // a 3D voice adds the element pans to its own
constexpr uint32_t kPlayGain = 0x4;          // the record's gain applies
constexpr uint32_t kPlayVariation = 0x8;     // the area's variation byte chooses

struct QmslVoiceParams {
    uint32_t statusIndex = 0;  // the slot's index in the status bytes
    uint8_t row = 0;
    uint8_t bank = 0;
    uint8_t cue = 0;
    uint8_t note = 60;  // semitones around 60
    uint32_t playFlags = 0;
    float volume = 1.0f;
    float pitch = 0.0f;        // octaves
    float position[4] = {};    // a 2D voice keeps its pan in position[0]
    float velocity[4] = {};
    float minDistance = 0.0f;
    float maxDistance = 0.0f;
    uint32_t distanceExtra[2] = {};
    float gain = 1.0f;          // the send level
    uint32_t cutoff = 0;        // Hz, 0 = none
    uint32_t groupMask = 0;
    uint32_t startWord = 0;     // start offset, ms
    uint8_t selector = 0;       // 0: the bank slot's
    uint8_t variation = 0;

    uint32_t Key() const
    {
        return uint32_t{row} | uint32_t{bank} << 8 | uint32_t{cue} << 16 | uint32_t{note} << 24;
    }
};

}  // namespace qmsl
