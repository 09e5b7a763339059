// CQmslEngine: the root object of the sound library. It lives in memory its
// caller supplies (sized by GetRequiredSize), owns the audio engine and the
// fixed graph every library sound plays into (mastering voice, main bus,
// submixes, level detector, two reverb voices), keeps the engine-wide mix
// settings and runs one worker thread for graph set-up, release and every
// update. The other library objects register in its slots.
//
// Thread rules: every public operation may be called from any thread; each
// holds the engine lock. Update and Shutdown take the worker lock first and
// run their work on the worker. Lock order: worker lock, engine lock, an
// object's own lock; the start/stop lock comes after the engine lock. The
// device-lost check (notification thread) takes only the start/stop lock.
#pragma once
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "host/audio/audio_types.h"
#include "host/audio/reverb.h"
#include "qmgl/core/native_critical_section.h"
#include "qmsl/effects/biquad.h"
#include "qmsl/effects/level_detector.h"
#include "qmsl/effects/simple_limiter.h"
#include "qmsl/engine/engine_callback.h"
#include "qmsl/engine/engine_types.h"
#include "qmsl/engine/positioner.h"
#include "qmsl/engine/source_voice_slot.h"
#include "qmsl/engine/worker_thread.h"

namespace host::audio {
class Engine;
class EngineLibraryHold;
class Voice;
}  // namespace host::audio

namespace qmsl {

class CQmslStreamPlayer;
class CQmslVoicePool;
class CQmslStreamVoicePool;
class QmslDeviceListener;

// Positions of the effect indices.
enum QmslEffectSlot : uint32_t {
    kEffectMainEqualizer = 0,
    kEffectMeterBeforeLimiter = 1,
    kEffectMainLimiter = 2,
    kEffectMeterAfterLimiter = 3,
    kEffectMainSilencer = 4,
    kEffectSubmixMeter = 5,
    kEffectSubmixLimiter = 6,
    kEffectSlotCount = 7,
};

// Output selectors of GetSendTargets.
constexpr uint32_t kOutputMainWithDetector = 2;
constexpr uint32_t kOutputSubmix0 = 3;

class CQmslEngine {
public:
    static uint32_t GetRequiredSize(const QmslEngineConfig* config);
    static int32_t Create(CQmslEngine** out, const QmslEngineConfig* config, void* memory,
                          uint32_t memorySize);
    static CQmslEngine* Destroy(CQmslEngine* engine);
    static void* ToHandle(CQmslEngine* engine) { return engine; }
    static CQmslEngine* FromHandle(void* handle) { return static_cast<CQmslEngine*>(handle); }

    // Commits pending changes of the registered objects (flags 0: all):
    // bit 0 voice pool, bits 8+i stream player i, bit 16 stream voice pool,
    // bit 24 the listener. 0, or -1 when not started.
    int32_t Update(uint32_t flags);
    // Runs job(argument) on this engine's worker (the voice pool's jobs).
    void SyncCall(QmslJob job, void* argument);
    // For registered objects whose operations take the worker lock, then
    // the engine lock, before their own.
    qmgl::NativeCriticalSection& WorkerLock() { return m_worker.Lock(); }
    qmgl::NativeCriticalSection& EngineLock() { return m_lock; }

    // Registration.
    int32_t AttachVoicePool(CQmslVoicePool* pool);
    int32_t DetachVoicePool(CQmslVoicePool* pool);
    int32_t AttachStreamVoicePool(CQmslStreamVoicePool* pool);
    int32_t DetachStreamVoicePool(CQmslStreamVoicePool* pool);
    // The slot index, or -5, -1, -2.
    int32_t AttachStreamPlayer(CQmslStreamPlayer* player);
    int32_t DetachStreamPlayer(CQmslStreamPlayer* player);

    // Source-voice slots for the movie player: results are the platform's.
    host::audio::Result CreateSourceVoice(QmslSourceVoiceSlot** out,
                                          const host::audio::WaveFormat& format, uint32_t flags,
                                          float maxFrequencyRatio,
                                          host::audio::VoiceCallback* callback);
    void DestroySourceVoice(QmslSourceVoiceSlot* slot);
    // The same slots under the names other modules (the movie player) use:
    // one send to the main bus, kErrorOutOfMemory when all eight are taken.
    host::audio::Result CreateExternalVoice(CQmslExternalVoice** out,
                                            const host::audio::WaveFormat& format, uint32_t flags,
                                            float maxFrequencyRatio,
                                            host::audio::VoiceCallback* callback)
    {
        return CreateSourceVoice(out, format, flags, maxFrequencyRatio, callback);
    }
    void DestroyExternalVoice(CQmslExternalVoice* voice) { DestroySourceVoice(voice); }
    // True while the engine reports no critical error.
    bool IsReady() const { return m_criticalError.load(std::memory_order_acquire) == 0; }

    // Device queries.
    bool IsDeviceLost();
    host::audio::Result GetDeviceDetails(host::audio::DeviceDetails* out);
    uint32_t GetDeviceIndex() const { return m_config.deviceIndex; }
    bool UsesDefaultDevice() const { return m_config.deviceIndex == 0; }

    // Mix controls and queries.
    int32_t SetMasterVolume(float gain);
    int32_t GetMasterVolume(float* gain);
    int32_t SetMute(bool mute);
    int32_t SetListener(const QmslListener* listener, uint32_t mask);
    int32_t GetListener(QmslListener* out);
    int32_t SetListenerPanDistance(float distance, float ratio);
    int32_t GetListenerPanDistance(float* distance, float* ratio);
    int32_t SetSpeakerAngles(float front, float rear);
    int32_t GetSpeakerAngles(float* front, float* rear);
    int32_t SetEqBands(const QmslEqBand* bands, bool enable);
    int32_t GetEqBands(QmslEqBand* bands, bool* enabled);
    int32_t SetEqFilters(const FilterParams* filters);
    int32_t GetEqFilters(FilterParams* filters);
    int32_t EnableEq(bool enable);
    int32_t EnableLimiter(bool enable);
    int32_t IsEqEnabled(bool* enabled);
    int32_t IsLimiterEnabled(bool* enabled);
    int32_t SetLimiter(const LimiterParams* params, bool enable = true);
    int32_t GetLimiter(QmslSubmixRecord* paramsAndGain, QmslMeterRecord* meterDb,
                       bool* enabled = nullptr);
    int32_t GetMeterLevels(QmslMeterRecord* rms, QmslMeterRecord* peak, bool reset);
    int32_t GetMeterLevelsDb(QmslMeterRecord* rms, QmslMeterRecord* peak, bool reset);
    int32_t SetSubmixLimiter(uint32_t index, const QmslSubmixRecord* record);
    int32_t GetSubmixState(uint32_t index, QmslSubmixRecord* record, QmslMeterRecord* meterDb);
    int32_t SetLevelDetector(const QmslLevelDetectorSettings* settings);
    int32_t GetLevelDetector(QmslLevelDetectorSettings* out);
    int32_t SetReverb(const QmslReverbSettings* settings, float level);
    int32_t GetReverb(QmslReverbSettings* settings, float* level);
    // Answers 0 whether or not its platform calls succeeded (callers must
    // not rely on the result); the calls are made in the order given.
    int32_t EnableReverb(bool enable);
    int32_t IsReverbEnabled(bool* enabled);
    // Fills the output voices of `sends` (three descriptors) for the output
    // selector and returns how many are used; no lock, no checks.
    uint32_t GetSendTargets(host::audio::SendDescriptor* sends, uint32_t selector) const;
    // The audio engine with one more reference, or null.
    host::audio::Engine* GetAudioEngine();
    host::audio::Result GetPerformanceData(host::audio::PerformanceData* out);
    host::audio::Result RegisterForCallbacks(host::audio::EngineCallback* callback);
    host::audio::Result UnregisterForCallbacks(host::audio::EngineCallback* callback);
    host::audio::Result SetDebugConfiguration(uint32_t level);
    host::audio::Result StartEngine();
    host::audio::Result StopEngine();

    // Library time and the positioner, for the library's voices and streams.
    uint32_t EngineTimeMs() const;
    uint32_t PassCounter() const { return m_callback.PassCounter(); }
    // Blocks until a pass after `seen` has ended or `timeoutMs` have passed;
    // true when a pass ended.
    bool WaitForPassAfter(uint32_t seen, uint32_t timeoutMs)
    {
        return m_callback.WaitForPassAfter(seen, timeoutMs);
    }
    // True once no further passes will come: the device was lost or the
    // graph is gone. Lock-free, for waits that must not hang.
    bool PassesHalted() const
    {
        return m_running.load(std::memory_order_acquire) == 0 ||
               m_criticalError.load(std::memory_order_acquire) != 0;
    }
    // A fresh operation set (never 0 or the reserved value).
    uint32_t TakeOperationSet() { return NextOperationSet(); }
    // The audio engine without a new reference; valid while the engine is
    // started, which outlives every registered object.
    host::audio::Engine* AudioEngine() const { return m_audio; }
    const ListenerRecord& Positioner() const { return m_positioner; }
    // Grows each time the update prepares the listener (worker thread), so
    // that emitters can skip a 3D calculation whose inputs did not change.
    uint32_t ListenerVersion() const { return m_listenerVersion; }
    int32_t EffectIndex(QmslEffectSlot slot) const { return m_effectIndex[slot]; }
    uint32_t CpuFeatures() const { return m_cpuFeatures; }

    // What the registered-update hooks and tests read.
    CQmslVoicePool* VoicePool() const { return m_voicePool; }
    CQmslStreamPlayer* StreamPlayer(uint32_t slot) const { return m_streamPlayers[slot]; }
    CQmslStreamVoicePool* StreamVoicePool() const { return m_streamVoicePool; }
    host::audio::Voice* MainBus() const { return m_mainBus; }
    host::audio::Voice* Submix(uint32_t index) const { return m_submixes[index]; }
    host::audio::Voice* ReverbVoice(uint32_t index) const { return m_reverb[index]; }
    host::audio::Voice* DetectorVoice() const { return m_detectorVoice; }
    host::audio::Voice* MasteringVoice() const { return m_mastering; }

private:
    friend class QmslDeviceListener;
    struct UpdateJob;

    explicit CQmslEngine(uint8_t* effectMemory, size_t effectMemorySize);
    ~CQmslEngine();

    int32_t Initialize(const QmslEngineConfig& config);
    void Shutdown();
    int32_t RunUpdate(uint32_t flags);

    // Graph start-up and release (worker thread).
    host::audio::Result Init();
    void ReleaseGraph();
    host::audio::Result BuildMainChain();
    host::audio::Result BuildSubmixes();
    host::audio::Result CreateReverbUnit();
    host::audio::Result ApplyReverb(uint32_t operationSet);
    void* TakeEffectMemory(size_t size);
    void OnDeviceLost(const char* id);
    void PushListener();
    int32_t ReadMeter(int32_t index, host::audio::Voice* voice, void* result);
    uint32_t NextOperationSet();
    bool Started() const { return m_mastering != nullptr; }

    int32_t m_effectIndex[kEffectSlotCount];
    ListenerRecord m_positioner;
    uint32_t m_listenerVersion = 0;  // worker thread, under the engine lock
    qmgl::NativeCriticalSection m_lock;  // the engine lock
    QmslEngineConfig m_config;
    QmslListener m_listener;
    uint32_t m_listenerDirty = 0;
    float m_panRatio = 0.0f;
    bool m_derivedOffset = false;
    uint32_t m_cpuFeatures = 0;

    host::audio::Engine* m_audio = nullptr;
    // Orders StartEngine/StopEngine and the device-lost check against the
    // release of the audio engine.
    qmgl::NativeCriticalSection m_startStopLock;
    QmslDeviceListener* m_deviceListener = nullptr;
    host::audio::EngineLibraryHold* m_libraryHold = nullptr;
    QmslWorkerThread m_worker;

    host::audio::Voice* m_mastering = nullptr;
    host::audio::Voice* m_mainBus = nullptr;
    host::audio::Voice* m_detectorVoice = nullptr;
    host::audio::Voice* m_submixes[kQmslMaxSubmixes] = {};

    // Set by the notification thread or the pass thread, read anywhere.
    std::atomic<int32_t> m_criticalError{0};
    QmslEngineCallback m_callback{&m_criticalError};

    host::audio::Voice* m_reverb[2] = {};
    host::audio::ReverbParameters m_reverbNative{};
    int32_t m_reverbEnabled = 0;
    float m_reverbUnitLevel = 0.0f;

    bool m_mute = false;
    float m_masterVolume = 1.0f;
    float m_mainBusVolume = 1.0f;
    QmslReverbSettings m_reverbSettings{};
    float m_reverbLevel = 0.0f;

    host::audio::DeviceDetails m_deviceDetails;
    host::audio::VoiceDetails m_masteringDetails;
    float m_meterHold[8] = {};

    QmslEqBand m_eqBands[4];
    FilterParams m_eqFilters[4];
    BiquadCoefficients m_eqCoefficients[4];
    LimiterParams m_mainLimiter;
    std::atomic<float> m_mainLimiterGain{1.0f};  // written by the limiter

    QmslLevelDetectorSettings m_detectorSettings;
    QmslSubmixRecord m_submixRecords[kQmslMaxSubmixes];
    LevelDetectorParams m_detectorParams;
    LimiterParams m_submixPushed[kQmslMaxSubmixes];
    std::atomic<float> m_detectorOutput{-0.0f};  // written by the detector
    std::atomic<float> m_submixGain[kQmslMaxSubmixes];  // written by the limiters

    std::atomic<uint32_t> m_operationSet{0};
    // Set at start-up, cleared by the device-lost check and by release.
    std::atomic<int32_t> m_running{0};
    // Set only by the device-lost check; the silencers read it.
    std::atomic<int32_t> m_silence{0};

    CQmslVoicePool* m_voicePool = nullptr;
    CQmslStreamPlayer* m_streamPlayers[kQmslMaxStreamPlayers] = {};
    CQmslStreamVoicePool* m_streamVoicePool = nullptr;
    QmslSourceVoiceSlot m_sourceSlots[kQmslSourceVoiceSlots];

    uint8_t* m_effectMemory;
    size_t m_effectMemorySize;
    size_t m_effectMemoryUsed = 0;
};

}  // namespace qmsl
