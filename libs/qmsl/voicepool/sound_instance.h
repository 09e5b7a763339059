// A sound instance: one playing cue of a wave bank in the voice pool. Each
// selected element of the cue gets a CQmslSoundElement (an element voice, its
// callback and its timing); on every pool update the instance carries out
// start, stop, pause, resume, fades, delayed starts, the play-length limit
// and parameter changes, with the 3D result of the positioner for a
// positional instance.
//
// Thread rules: the pool calls everything here under its lock on the
// engine's worker; only the element's playing flag is written by the audio
// pass (its voice callback).
#pragma once
#include <atomic>
#include <cstdint>

#include "host/audio/engine.h"
#include "qmsl/engine/positioner.h"
#include "qmsl/voicepool/element_voice.h"
#include "qmsl/voicepool/mixer_random.h"
#include "qmsl/voicepool/qmsl_list.h"

namespace qmsl {

class CQmslEngine;
struct QmslVoiceParams;

enum QmslElementState : uint8_t {
    kElementEnded = 0,
    kElementInitialised = 1,
    kElementVoiceReady = 2,
    kElementDelayed = 3,
    kElementPlaying = 4,
    kElementFadingOut = 5,
};

// Command and change flags of an instance.
constexpr uint16_t kInstanceStart = 0x1;
constexpr uint16_t kInstanceStop = 0x2;
constexpr uint16_t kInstancePause = 0x4;
constexpr uint16_t kInstanceResume = 0x8;
constexpr uint16_t kInstanceVolume = 0x10;
constexpr uint16_t kInstancePitch = 0x20;
constexpr uint16_t kInstancePan = 0x40;
constexpr uint16_t kInstanceFilter = 0x80;
constexpr uint16_t kInstanceSend = 0x100;

// The most elements a cue can start at once (one bit of the element mask
// each); elements past them are never started.
constexpr uint32_t kMaxCueElements = 32;

struct CQmslSoundElement;

// Clears the element's playing flag when its voice reaches the end.
class QmslElementCallback final : public host::audio::VoiceCallback {
public:
    void OnStreamEnd() override;
    CQmslSoundElement* element = nullptr;
};

struct CQmslSoundElement {
    CQmslSoundElement* listPrev = nullptr;
    CQmslSoundElement* listNext = nullptr;
    CQmslElementVoice voice;
    QmslElementCallback callback;
    // Set when the voice starts, cleared by the audio pass at its end.
    std::atomic<bool> playing{false};
    const uint8_t* record = nullptr;
    const uint8_t* waveData = nullptr;
    float startPosition = 0.0f;  // frames
    uint32_t fadeDuration = 0;
    uint32_t fadeStart = 0;
    float fadeFrom = 1.0f;
    float fadeTo = 1.0f;
    float fadeGain = 1.0f;
    bool fadeClockPending = true;
    uint32_t delay = 0;
    uint32_t timeMark = 0;
    uint32_t limit = 0;
    float volume = 1.0f;
    float pitchRatio = 1.0f;
    float panX = 0.0f;
    float panY = 0.0f;
    float spread = 0.0f;
    float sendLevel = 0.0f;
    uint32_t cutoff = 0;
    bool ignorePan = false;
    bool paused = false;
    uint8_t state = kElementEnded;

    bool Sounding() const
    {
        return (state >= kElementInitialised && state <= kElementDelayed) ||
               playing.load(std::memory_order_acquire);
    }
};

// What a bank slot gives an instance.
struct QmslInstanceBank {
    const uint8_t* header = nullptr;
    const uint8_t* data = nullptr;
    float rowGain = 1.0f;  // the row's pool gain x row volume
    uint32_t rowPriority = 0;
};

class CQmslSoundInstance {
public:
    CQmslSoundInstance* listPrev = nullptr;
    CQmslSoundInstance* listNext = nullptr;

    // 0, 1 (an element had nothing to play), kErrorInvalidArg or kErrorFail.
    host::audio::Result StartInstance(RandomState* random, uint32_t elementMask,
                                      const QmslInstanceBank& bank, const QmslVoiceParams& request,
                                      uint8_t rowId, bool positional, uint8_t selector);
    // `listenerVersion` identifies the listener's state (CQmslEngine::ListenerVersion).
    void UpdateInstance(CQmslEngine* engine, uint32_t now, const ListenerRecord* listener,
                        uint32_t listenerVersion, uint32_t operationSet);
    void SetGroupGain(float gain, uint32_t operationSet);
    void StopAllElements();
    void StopElement(CQmslSoundElement* element);
    // True while any element still sounds.
    bool Sounding() const;

    QmslList<CQmslSoundElement> elements;
    EmitterRecord emitter;
    bool settings3D = false;
    float volumeFactor3D = 1.0f;
    float pitchFactor3D = 1.0f;
    float panX3D = 0.0f;
    float panY3D = 0.0f;
    uint32_t cutoff3D = 0;
    bool autoPan = false;
    // Set when the emitter changes; with the listener version it decides
    // whether the 3D calculation must run again.
    bool emitterDirty = true;
    uint32_t listenerVersion = 0;
    uint32_t fadeIn = 0;
    uint32_t fadeOut = 0;
    uint8_t rowId = 0;
    uint8_t bankIndex = 0;
    uint8_t cueIndex = 0;
    uint8_t note = 60;
    uint32_t key = 0;
    uint32_t slotIndex = 0;  // the interface layer's status index
    float groupGain = 1.0f;
    float pitchRatio = 1.0f;
    float volume = 1.0f;
    float pitch = 0.0f;
    float pan = 0.0f;
    uint32_t cutoff = 0;
    float sendLevel = 1.0f;
    uint16_t priority = 0;
    uint16_t flags = 0;
    uint8_t groupId = 0;
    bool positional = false;
    uint8_t selector = 1;
    bool panBy3D = false;

private:
    uint32_t InitElement(CQmslSoundElement* element, RandomState* random, float bankVolume,
                         float notePitch, const uint8_t* cue, const uint8_t* record,
                         const uint8_t* waveData, uint32_t startOffsetMs, uint32_t limitMs);
    void PrepareElementForWave(CQmslSoundElement* element, CQmslEngine* engine,
                               uint32_t operationSet);
    void StartElement(CQmslSoundElement* element, uint32_t now, uint32_t operationSet);
    void EndElement(CQmslSoundElement* element, uint32_t operationSet);
    void FreezeFade(CQmslSoundElement* element, uint32_t now);
    float ElementVolume(const CQmslSoundElement* element) const;
    void ApplyParameters(CQmslSoundElement* element, uint16_t changes, uint32_t operationSet);
};

}  // namespace qmsl
