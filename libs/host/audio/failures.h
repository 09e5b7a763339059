// Scripted failures of the audio stand-in for tests: "let the next `skip`
// calls of this kind pass, then fail `times` of them with `code`", or "fail
// the n-th fallible call of any kind", which lets a test walk a start-up
// sequence call by call. Every fallible operation consults it first.
//
// Thread rules: every member may be called from any thread (one lock).
#pragma once
#include <cstdint>
#include <mutex>
#include <vector>

#include "host/audio/result.h"

namespace host::audio {

enum class AudioCall : uint32_t {
    CreateEngine,
    Initialize,
    HoldEngineLibrary,
    RegisterForCallbacks,
    GetDeviceDetails,
    CreateMasteringVoice,
    CreateSubmixVoice,
    CreateSourceVoice,
    SetOutputVoices,
    SetOutputMatrix,
    SetEffectChain,
    SetEffectParameters,
    GetEffectParameters,
    EnableEffect,
    DisableEffect,
    SetVolume,
    SetChannelVolumes,
    CommitChanges,
    StartEngine,
    CreateReverb,
    CreateDeviceEnumerator,
    RegisterNotificationClient,
    Count,
};

class AudioFailures {
public:
    static constexpr uint32_t kForever = 0xFFFFFFFFu;

    void Inject(AudioCall call, Result code = kErrorFail, uint32_t skip = 0, uint32_t times = 1);
    // Fails the fallible call number `index` (0 = the next one), whatever its kind.
    void FailNth(uint32_t index, Result code = kErrorFail);
    // kOk, or the code of a rule that fires on this call.
    Result Check(AudioCall call);
    void Clear();
    uint64_t FiredCount() const;
    // The kind of the call the last FailNth rule fired on.
    AudioCall LastFired() const;

private:
    struct Rule {
        AudioCall call;
        Result code;
        uint32_t skip;
        uint32_t times;
    };
    mutable std::mutex m_lock;
    std::vector<Rule> m_rules;
    uint64_t m_fired = 0;
    bool m_nthArmed = false;
    uint32_t m_nthLeft = 0;
    Result m_nthCode = kErrorFail;
    AudioCall m_lastFired = AudioCall::Count;
};

AudioFailures& Failures();

}  // namespace host::audio
