// CQmslVoicePoolCore: the part of the voice pool that plays cues out of wave
// banks. A grid of bank slots (rows x bank slots per row), a fixed set of
// sound instances and elements in the caller's memory, the rules that decide
// which cue may sound (instance and group limits, row voice limits with
// priority stealing, variations), the pool gain with fade and mute, row
// volumes, and the per-frame update that commits every voice change of a
// frame as one operation set.
//
// Thread rules: every operation runs under the voice pool's lock. Init,
// Shutdown, LoadBank, UnloadBank, SetMasterGain and SetMasterMute run their
// work on the engine's worker (the caller holds the worker lock); Update runs
// there as part of the engine update.
#pragma once
#include <cstdint>

#include "qmsl/voicepool/qmsl_list.h"
#include "qmsl/voicepool/sound_instance.h"
#include "qmsl/voicepool/wave_bank.h"

namespace qmsl {

class CQmslEngine;
struct QmslVoiceSlot;

// Core results beyond the engine's.
constexpr int32_t kQmslNoVoice = -4;

// Limits of the creation record.
constexpr uint32_t kMaxPoolRows = 64;
constexpr uint32_t kMaxBankSlotsPerRow = 16;
constexpr uint32_t kMaxPoolInstances = 128;

struct QmslVoicePoolConfig {
    uint32_t flags = 0;
    uint32_t rows = 1;
    uint32_t bankSlotsPerRow = 1;
    uint32_t instances = 1;
    uint32_t slots2D = 0;
    uint32_t slots3D = 0;
};

struct QmslRowParams {
    uint32_t priorityBias = 0;
    uint32_t voiceLimit = 0;
    float volume = 1.0f;
};
constexpr uint32_t kRowPriority = 1;
constexpr uint32_t kRowLimit = 2;
constexpr uint32_t kRowVolume = 4;

// GetCueInfo records.
constexpr uint32_t kCueInfoName = 1;
constexpr uint32_t kCueInfoGroup = 2;
struct QmslCueInfo {
    uint32_t flags = 0;
    char name[256] = {};
    uint16_t groupId = 0;
};
struct QmslCueInfoWide {
    uint32_t flags = 0;
    char16_t name[256] = {};
    uint16_t groupId = 0;
};

// A linear fade of one value on library time.
struct QmslLinearFade {
    uint32_t duration = 0;
    uint32_t start = 0;
    float from = 1.0f;
    float to = 1.0f;
    float current = 1.0f;
    bool startPending = true;

    void Begin(float target, uint32_t durationMs);
    // True when the value changed.
    bool Advance(uint32_t now);
};

// No variation drawn yet for a cue.
constexpr uint8_t kNoVariation = 255;

struct QmslBankSlot {
    QmslBankRecord bank;  // header null: empty
    uint8_t lastVariation[kNamedCues];
    uint8_t selector = 1;
};

struct QmslPoolRow {
    uint8_t index = 0;
    uint8_t priorityBias = 0;
    uint8_t voiceLimit = 0;
    uint8_t activeCount = 0;
    float volume = 1.0f;
    float poolGain = 1.0f;
    bool dirty = false;
    QmslBankSlot* slots = nullptr;
    uint32_t slotCount = 0;
};

class CQmslVoicePoolCore {
public:
    void Construct(CQmslEngine* engine);
    static uint32_t MemoryBytes(const QmslVoicePoolConfig& config);
    int32_t Init(const QmslVoicePoolConfig& config, void* memory);
    void Shutdown();

    int32_t LoadBank(uint32_t row, uint32_t slot, const QmslBankRecord* bank);
    int32_t UnloadBank(uint32_t row, uint32_t slot);
    int32_t GetBankData(uint32_t row, uint32_t slot, const void** header, const void** data) const;
    int32_t GetBankRecord(uint32_t row, uint32_t slot, const void** header) const;
    int32_t GetOutputSelector(uint32_t row, uint32_t slot, uint8_t* out) const;
    int32_t SetOutputSelector(uint32_t row, uint32_t slot, uint8_t value);
    int32_t SetRowParams(uint32_t row, const QmslRowParams& params, uint32_t flags);
    int32_t GetRowInfo(uint32_t row, QmslRowParams* out) const;
    void SetMasterGain(float gain, uint32_t fadeMs);
    void SetMasterMute(bool mute);
    float GetMasterGain() const { return m_gain.current; }

    uint32_t StampHandle(QmslVoiceSlot* slot, uint32_t index);
    static void ResetSlot(QmslVoiceSlot* slot);
    // 256 when a play stays pending behind a pause, else 0.
    uint32_t ProcessSlot(QmslVoiceSlot* slot);
    // Plays the area's cue: 0 (also when the cue's own limits refuse it),
    // -5 for a missing bank or cue, -4 when no instance or element is free.
    int32_t PlayCue(QmslVoiceParams& params, bool positional);
    void Update();
    void GetSoundingSlots(uint8_t* out, uint32_t length, uint32_t first) const;

    int32_t GetCueDuration(uint32_t row, uint32_t slot, uint32_t cue, int32_t* outMs) const;
    int32_t GetCueInfo(uint32_t row, uint32_t slot, uint32_t cue, QmslCueInfo* out) const;
    int32_t GetCueInfoWide(uint32_t row, uint32_t slot, uint32_t cue, QmslCueInfoWide* out) const;
    int32_t QueryCues(uint32_t row, uint32_t slot, uint8_t* pairs, uint32_t count) const;

    // Positional setters of a voice slot (mask bits: 1 position, 2 velocity,
    // 4 and 8 together the distances).
    static void SetSlotPositional(QmslVoiceSlot* slot, const float* position,
                                  const float* velocity, float minDistance, float maxDistance,
                                  uint32_t mask);

    uint32_t ActiveInstances() const { return m_active.count; }
    // The active instances, oldest first (tests and diagnostics).
    const CQmslSoundInstance* OldestInstance() const { return m_active.head; }
    uint32_t FreeElements() const { return m_freeElements.count; }
    uint32_t InstanceCount() const { return m_instanceCount; }
    CQmslEngine* Engine() const { return m_engine; }

private:
    struct InitJob;
    QmslBankSlot* Slot(uint32_t row, uint32_t slot) const;
    void ApplyChanges(const QmslVoiceParams& params, uint16_t changes);
    void StopCue(const QmslVoiceParams& params, uint32_t mode, uint32_t fade);
    void FreeInstance(CQmslSoundInstance* instance);
    void ApplyRowGainsNow();
    void RefreshRowPoolGains();
    int32_t ChooseElements(const uint8_t* cue, QmslBankSlot* bank, const QmslVoiceParams& params,
                           uint32_t* mask, uint32_t* needed);
    void Sweep(uint32_t now, uint32_t operationSet);
    bool StopSlotInstances(uint32_t row, uint32_t slot, uint32_t now);
    void DoInit(const QmslVoicePoolConfig& config, void* memory);
    void DoShutdown();

    CQmslEngine* m_engine = nullptr;
    CQmslSoundInstance* m_instances = nullptr;
    CQmslSoundElement* m_elements = nullptr;
    QmslPoolRow* m_rows = nullptr;
    uint32_t m_instanceCount = 0;
    uint32_t m_rowCount = 0;
    bool m_mute = false;
    RandomState m_random = 1;
    QmslLinearFade m_gain;
    QmslList<CQmslSoundInstance> m_freeInstances;
    QmslList<CQmslSoundInstance> m_active;  // head = oldest
    QmslList<CQmslSoundElement> m_freeElements;
};

}  // namespace qmsl
