// A voice slot of the voice pool: the record behind one voice handle, with
// its change bits and its parameter area. The interface layer owns the
// slots; the pool core stamps handles into them and applies their changes.
#pragma once
#include <cstdint>

#include "qmsl/voicepool/voice_params.h"

namespace qmsl {

// State bits.
constexpr uint16_t kSlotActive = 0x01;  // the core started the sound
constexpr uint16_t kSlotPaused = 0x08;
constexpr uint16_t kSlot3D = 0x20;
constexpr uint16_t kSlotHandleValid = 0x40;
constexpr uint16_t kSlotTaken = 0x80;

// Change bits.
constexpr uint16_t kChangeVolume = 0x0001;
constexpr uint16_t kChangePitch = 0x0002;
constexpr uint16_t kChangePan = 0x0004;
constexpr uint16_t kChangePosition = 0x0008;
constexpr uint16_t kChangeVelocity = 0x0010;
constexpr uint16_t kChangeDistances = 0x0060;
constexpr uint16_t kChangeCutoff = 0x0080;
constexpr uint16_t kChangePause = 0x0100;
constexpr uint16_t kChangeResume = 0x0200;
constexpr uint16_t kChangeGain = 0x0400;
constexpr uint16_t kChangePlay = 0x4000;
constexpr uint16_t kChangeStop = 0x8000;

// Stop modes.
constexpr uint32_t kStopImmediate = 0x1;
constexpr uint32_t kStopFade = 0x2;

struct QmslVoiceSlot {
    QmslVoiceSlot* listPrev = nullptr;
    QmslVoiceSlot* listNext = nullptr;
    uint32_t handle = 0;
    uint16_t state = 0;
    uint16_t changes = 0;
    uint32_t stopMode = 0;
    uint32_t stopFade = 0;
    uint32_t updateCounter = 0;
    QmslVoiceParams params;
};

}  // namespace qmsl
