#include "sound/bgm/bgm_channel.h"

#include "qmgl/sound/sound_stream_resource.h"
#include "qmsl/stream/stream_command.h"
#include "qmsl/stream/stream_player.h"
#include "sound/bgm/bgm_stream_control.h"
#include "sound/bgm/streamset_data_resource.h"

namespace Sound {
namespace {

// Byte of a container header holding its first stream's offset.
constexpr uint32_t kFirstEntryOffsetWord = 24;

uint32_t FirstEntryOffset(const qmgl::CSoundStreamResource* set)
{
    if (set->Header() == nullptr || set->KeptBytes() < kFirstEntryOffsetWord + 4)
        return 0;
    const uint8_t* p = set->Header() + kFirstEntryOffsetWord;
    return static_cast<uint32_t>(p[0]) | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
           (uint32_t{p[3]} << 24);
}

}  // namespace

uint32_t BgmStepMs(float dtSeconds)
{
    const float ms = dtSeconds * 1000.0f;
    // Negative, NaN or absurd steps move nothing rather than overflow.
    return ms > 0.0f && ms < 4.0e9f ? static_cast<uint32_t>(ms) : 0;
}

namespace {

// A NaN counts as a change.
bool Differs(float a, float b)
{
    return !(a == b);
}

}  // namespace

BgmChannel::BgmChannel()
{
    Reset();
}

BgmChannel::~BgmChannel()
{
    ReleaseStreamData();
}

void BgmChannel::ReleaseStreamData()
{
    if (m_streamData != nullptr)
        qmgl::CSafeResource::Release(m_streamData);
    m_streamData = nullptr;
}

float BgmChannel::VolumeScale() const
{
    return m_owner != nullptr ? m_owner->GetVolumeScale() : kBgmDefaultVolumeScale;
}

void BgmChannel::SendGain(float value)
{
    m_player->SetVolume(value * kBgmGainHalf * VolumeScale(), 0);
}

void BgmChannel::UnpauseSilently()
{
    if (!m_paused)
        return;
    m_player->SetVolume(0.0f, 0);
    m_player->Resume(0);
    m_player->ApplyNow();
    m_paused = 0;
}

void BgmChannel::Play(int32_t id, const BgmPlayParam& param)
{
    if (static_cast<uint32_t>(id) > kBgmMaxChannelId)
        return;
    if (m_paused) {
        UnpauseSilently();
        if (id == m_loadedId)
            Stop(0);
    }
    const bool busy = (m_player->GetState() & kBgmStateBusy) != 0 || m_starting;
    if (busy && id == m_loadedId) {
        // The same BGM plays on: only its levels change, at once.
        if (Differs(param.gain, m_ramps[kBgmRampGain].current))
            SetGain(param.gain, 0);
        if (Differs(param.trimGain, m_ramps[kBgmRampTrimGain].current))
            SetTrimGain(param.trimGain, 0);
        m_ramps[kBgmRampAux].Rest(param.auxValue);
        for (int32_t part = 0; part < kBgmParts; ++part) {
            if (Differs(param.partVolume[part], m_ramps[kBgmRampPart0 + part].current))
                SetPartVolume(part, param.partVolume[part], 0);
        }
        return;
    }
    if (busy)
        Stop(param.fadeOutMs);
    m_pendingId = id;
    m_pending = param;
}

void BgmChannel::Stop(uint32_t fadeMs)
{
    m_stopIssued = 1;
    UnpauseSilently();
    qmsl::StreamStopParams stop;
    stop.mode = 0;
    stop.fadeMs = fadeMs;
    stop.curve = 0;
    m_player->Stop(stop);
    m_player->ApplyNow();
    // The stream set stays, but with no loaded id the next start loads its
    // file again.
    m_loadedId = -1;
    ClearPending();
    m_starting = 0;
    m_stopping = 1;
    m_stopIssued = 0;
}

void BgmChannel::StopStream(uint32_t fadeMs)
{
    qmsl::StreamStopParams stop;
    stop.fadeMs = fadeMs;
    m_player->Stop(stop);
    m_player->ApplyNow();
}

void BgmChannel::Pause(uint32_t fadeMs)
{
    if (m_paused || ((m_player->GetState() & kBgmStateBusy) == 0 && !m_starting))
        return;
    m_player->Pause(fadeMs);
    m_player->ApplyNow();
    m_paused = 1;
}

void BgmChannel::Resume(uint32_t fadeMs)
{
    if (!m_paused)
        return;
    m_player->Resume(fadeMs);
    m_player->ApplyNow();
    m_paused = 0;
}

void BgmChannel::SetGain(float value, uint32_t timeMs)
{
    BgmRamp& ramp = m_ramps[kBgmRampGain];
    if (timeMs == 0) {
        ramp.Rest(value);
        SendGain(value);
    } else {
        ramp.Start(value, timeMs);
    }
}

void BgmChannel::SetTrimGain(float value, uint32_t timeMs)
{
    BgmRamp& ramp = m_ramps[kBgmRampTrimGain];
    if (timeMs == 0) {
        ramp.Rest(value);
        SendGain(value);
    } else {
        ramp.Start(value, timeMs);
    }
}

void BgmChannel::SetPartVolume(int32_t part, float value, uint32_t timeMs)
{
    if (part < 0 || part >= kBgmParts)
        return;
    BgmRamp& ramp = m_ramps[kBgmRampPart0 + part];
    if (timeMs == 0) {
        ramp.Rest(value);
        m_player->SetPartVolume(static_cast<uint32_t>(part), value, 0);
    } else {
        ramp.Start(value, timeMs);
    }
}

void BgmChannel::SetPitch(float octaves, uint32_t timeMs)
{
    BgmRamp& ramp = m_ramps[kBgmRampPitch];
    if (timeMs == 0) {
        ramp.Rest(octaves);
        m_player->SetPitch(octaves, 0);
    } else {
        ramp.Start(octaves, timeMs);
    }
}

void BgmChannel::SetAuxValue(float value, uint32_t timeMs)
{
    BgmRamp& ramp = m_ramps[kBgmRampAux];
    if (timeMs == 0)
        ramp.Rest(value);
    else
        ramp.Start(value, timeMs);
}

void BgmChannel::SetOutputMatrix(const float* matrix, uint32_t n)
{
    if (matrix == nullptr)
        return;
    if (n > static_cast<uint32_t>(kBgmMatrixSize))
        n = kBgmMatrixSize;
    float packed[kBgmMatrixSize * kBgmMatrixSize];
    for (uint32_t row = 0; row < n; ++row) {
        for (uint32_t column = 0; column < n; ++column)
            packed[row * n + column] = matrix[row * kBgmMatrixSize + column];
    }
    m_player->SetOutputMatrix(n, n, packed);
}

void BgmChannel::SetGainNow(float value)
{
    SendGain(value);
}

void BgmChannel::SetTrimGainNow(float value)
{
    SendGain(value);
}

void BgmChannel::SetPartVolumeNow(int32_t part, float value)
{
    if (part >= 0 && part < kBgmParts)
        m_player->SetPartVolume(static_cast<uint32_t>(part), value, 0);
}

void BgmChannel::SetPitchNow(float octaves)
{
    m_player->SetPitch(octaves, 0);
}

bool BgmChannel::IsBusy() const
{
    return m_pendingId != -1 || m_starting || m_stopping;
}

bool BgmChannel::IsPlaying() const
{
    return (m_player->GetState() & kBgmStateBusy) != 0 || m_starting;
}

bool BgmChannel::IsActive() const
{
    return (m_player->GetState() & kBgmStatePlaying) != 0;
}

void BgmChannel::ClearPending()
{
    m_pendingId = -1;
    m_pending.Init();
}

void BgmChannel::Reset()
{
    m_loadedId = -1;
    m_stopIssued = 0;
    m_loop = 0;
    ClearPending();
    m_starting = 0;
    m_stopping = 0;
    m_paused = 0;
    for (BgmRamp& ramp : m_ramps)
        ramp.Rest(1.0f);
    m_ramps[kBgmRampPitch].Rest(0.0f);
}

float BgmChannel::GetRememberedLength(int32_t id) const
{
    const auto found = m_lengthMap.find(id);
    return found != m_lengthMap.end() ? found->second : -1.0f;
}

bool BgmChannel::StartPending()
{
    if (m_pendingId == -1)
        return true;
    if (m_streamData == nullptr || m_loadedId != m_pendingId) {
        ReleaseStreamData();
        m_streamData = m_owner != nullptr ? m_owner->LoadStream(m_pendingId) : nullptr;
        m_loadedId = m_pendingId;
        // No file for the id (or no memory): the request is dropped rather
        // than started on nothing.
        if (m_streamData == nullptr) {
            m_loadedId = -1;
            ClearPending();
            return true;
        }
    }
    qmgl::CSoundStreamResource* set = m_streamData->GetStreamSet();
    if (set == nullptr) {
        // A file that could not be read never becomes a stream set: the
        // request is dropped, or the music would read as starting for ever.
        if (m_streamData->GetReadResult() < System::kFileReadNone) {
            ReleaseStreamData();
            m_loadedId = -1;
            ClearPending();
            return true;
        }
        return false;
    }

    uint32_t startMs = m_pending.startMs;
    if (startMs != 0) {
        const auto found = m_lengthMap.find(m_pendingId);
        if (found != m_lengthMap.end() && found->second < static_cast<float>(startMs))
            startMs = static_cast<uint32_t>(static_cast<int32_t>(found->second - 1.0f));
    }
    qmsl::StreamPlayParamsCompact play;
    play.flags = kBgmPlayFlags;
    play.volume = m_pending.gain;
    play.pitch = m_pending.pitch;
    play.position = startMs;
    play.loopCount = m_pending.loop ? -1 : 0;
    play.fadeInMs = m_pending.fadeInMs;
    play.fadeInCurve = 0;
    play.selector = kBgmOutputSelector;
    m_player->PlayCompact(set->File(), FirstEntryOffset(set), play);
    SendGain(m_pending.gain);
    if (m_pending.useMatrix)
        SetOutputMatrix(&m_pending.matrix[0][0], kBgmMatrixSize);
    m_player->ApplyNow();

    // From the play's first values to the requested ones.
    m_ramps[kBgmRampGain].current = 1.0f;
    m_ramps[kBgmRampGain].Start(m_pending.gain, kBgmStartRampMs);
    m_ramps[kBgmRampTrimGain].current = 1.0f;
    m_ramps[kBgmRampTrimGain].Start(m_pending.trimGain, kBgmStartRampMs);
    m_ramps[kBgmRampAux].current = 1.0f;
    m_ramps[kBgmRampAux].Start(m_pending.auxValue, kBgmStartRampMs);
    for (int32_t part = 0; part < kBgmParts; ++part) {
        m_ramps[kBgmRampPart0 + part].current = 1.0f;
        m_ramps[kBgmRampPart0 + part].Start(m_pending.partVolume[part], kBgmStartRampMs);
    }
    m_ramps[kBgmRampPitch].current = 0.0f;
    m_ramps[kBgmRampPitch].Start(m_pending.pitch, kBgmStartRampMs);

    m_starting = 1;
    m_loadedId = m_pendingId;
    m_stopIssued = 0;
    m_loop = m_pending.loop;
    ClearPending();
    return true;
}

void BgmChannel::RememberLength()
{
    if (m_loadedId < kBgmLengthFirstId || m_loadedId > kBgmLengthLastId ||
        m_lengthMap.count(m_loadedId) != 0)
        return;
    qmsl::StreamCoreStatus status;
    if (m_player->GetStatus(&status) != 0 || status.info.sampleRate == 0)
        return;
    const float length = static_cast<float>(static_cast<double>(status.info.totalFrames) * 1000.0 /
                                            status.info.sampleRate);
    if (length > 0.0f)
        m_lengthMap.emplace(m_loadedId, length);
}

void BgmChannel::AdvanceRamps(uint32_t dtMs)
{
    if (m_ramps[kBgmRampGain].Advance(dtMs))
        SendGain(m_ramps[kBgmRampGain].current);
    // Gain and trim gain share the one library volume: the trim gain's
    // value is the one left in force when both move.
    if (m_ramps[kBgmRampTrimGain].Advance(dtMs))
        SendGain(m_ramps[kBgmRampTrimGain].current);
    m_ramps[kBgmRampAux].Advance(dtMs);
    for (int32_t part = 0; part < kBgmParts; ++part) {
        if (m_ramps[kBgmRampPart0 + part].Advance(dtMs))
            m_player->SetPartVolume(static_cast<uint32_t>(part),
                                    m_ramps[kBgmRampPart0 + part].current, 0);
    }
    if (m_ramps[kBgmRampPitch].Advance(dtMs))
        m_player->SetPitch(m_ramps[kBgmRampPitch].current, 0);
}

void BgmChannel::Update(float dtSeconds)
{
    const uint32_t state = m_player->GetState();
    if (m_stopping && state == 0)
        m_stopping = 0;
    if (m_starting && (state & kBgmStatePlaying) != 0) {
        RememberLength();
        m_starting = 0;
    }
    if (!m_stopping && !m_starting) {
        if (m_owner != nullptr)
            m_owner->SetStartingChannel(this);
        if (StartPending() && m_owner != nullptr)
            m_owner->SetStartingChannel(nullptr);
    }
    if (m_pendingId == -1 && !m_starting && !m_stopping)
        AdvanceRamps(BgmStepMs(dtSeconds));
}

}  // namespace Sound
