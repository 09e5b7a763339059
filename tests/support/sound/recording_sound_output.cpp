#include "support/sound/recording_sound_output.h"

#include "qmsl/voicepool/voice_pool.h"

namespace testsupport {

namespace {

// Result of a call the recording refuses.
constexpr int32_t kRecordingRefused = -1;

}  // namespace

int32_t RecordingStreamPlayer::Play(qmgl::CSoundStreamResource* set, uint32_t offset,
                                    const qmsl::StreamPlayParams& params)
{
    plays.push_back(PlayCall{set, offset, params.flags, params.fadeInMs, params.volume, params.partCount});
    if (failPlay)
        return kRecordingRefused;
    busy = true;
    volume = params.volume;
    return 0;
}

int32_t RecordingStreamPlayer::SetLoop(bool on)
{
    loop = on;
    return 0;
}

int32_t RecordingStreamPlayer::SetVolume(float level, uint32_t)
{
    volume = level;
    return 0;
}

int32_t RecordingStreamPlayer::Stop(const qmsl::StreamStopParams& params)
{
    stops.push_back(params);
    return 0;
}

int32_t RecordingStreamPlayer::SetPartVolumes(uint32_t count, const qmsl::StreamPartVolume* pairs, uint32_t)
{
    parts.assign(pairs, pairs + count);
    return 0;
}

RecordingSoundOutput::RecordingSoundOutput()
{
    MoveListener(0, 0, 0);
}

void RecordingSoundOutput::MoveListener(float x, float y, float z)
{
    listener.position = {x, y, z, 1};
    listener.front = {0, 0, 1, 0};
    listener.top = {0, 1, 0, 0};
}

bool RecordingSoundOutput::GetListener(qmsl::QmslListener* out)
{
    *out = listener;
    return true;
}

void RecordingSoundOutput::SetReverb(const qmsl::QmslReverbSettings& settings, float level)
{
    reverb = settings;
    reverbLevel = level;
    ++reverbPushes;
}

bool RecordingSoundOutput::GetReverb(qmsl::QmslReverbSettings* settings, float* level)
{
    *settings = reverb;
    *level = reverbLevel;
    return true;
}

int32_t RecordingSoundOutput::Play(uint32_t flags, const qmsl::QmslVoicePlayParams& params, uint32_t* handle)
{
    if (failPlays)
        return kRecordingRefused;
    Voice voice;
    voice.flags = flags;
    voice.row = params.row;
    voice.bank = params.bank;
    voice.cue = params.cue;
    voice.volume = params.volume;
    voice.pitch = params.pitch;
    *handle = m_nextHandle++;
    voices[*handle] = voice;
    return 0;
}

int32_t RecordingSoundOutput::Play3D(uint32_t flags, const qmsl::QmslVoicePlayParams3D& params, uint32_t* handle)
{
    if (failPlays)
        return kRecordingRefused;
    Voice voice;
    voice.is3D = true;
    voice.flags = flags;
    voice.row = params.row;
    voice.bank = params.bank;
    voice.cue = params.cue;
    voice.volume = params.volume;
    voice.pitch = params.pitch;
    for (int k = 0; k < 4; ++k)
        voice.position[k] = params.position[k];
    voice.minDistance = params.minDistance;
    voice.maxDistance = params.maxDistance;
    *handle = m_nextHandle++;
    voices[*handle] = voice;
    return 0;
}

RecordingSoundOutput::Voice* RecordingSoundOutput::Find(uint32_t handle)
{
    auto it = voices.find(handle);
    return it != voices.end() ? &it->second : nullptr;
}

int32_t RecordingSoundOutput::LiveVoices() const
{
    int32_t live = 0;
    for (const auto& [handle, voice] : voices)
        live += voice.released ? 0 : 1;
    return live;
}

void RecordingSoundOutput::EndVoice(uint32_t handle)
{
    if (Voice* voice = Find(handle))
        voice->state = 0;
}

int32_t RecordingSoundOutput::GetVoiceState(uint32_t handle, uint32_t* state)
{
    Voice* voice = Find(handle);
    if (voice == nullptr || voice->released)
        return kRecordingRefused;
    *state = voice->state;
    return 0;
}

int32_t RecordingSoundOutput::SetVoiceVolume(uint32_t handle, float volume)
{
    Voice* voice = Find(handle);
    if (voice == nullptr || voice->released)
        return kRecordingRefused;
    voice->volume = volume;
    return 0;
}

int32_t RecordingSoundOutput::SetVoicePitch(uint32_t handle, float octaves)
{
    Voice* voice = Find(handle);
    if (voice == nullptr || voice->released)
        return kRecordingRefused;
    voice->pitch = octaves;
    return 0;
}

int32_t RecordingSoundOutput::SetVoicePosition(uint32_t handle, const float position[4])
{
    Voice* voice = Find(handle);
    if (voice == nullptr || voice->released || !voice->is3D)
        return kRecordingRefused;
    for (int k = 0; k < 4; ++k)
        voice->position[k] = position[k];
    return 0;
}

void RecordingSoundOutput::StopVoice(uint32_t handle, uint32_t mode)
{
    if (Voice* voice = Find(handle)) {
        voice->stopMode = int32_t(mode);
        voice->state = 0;
    }
}

void RecordingSoundOutput::ReleaseVoice(uint32_t handle)
{
    if (Voice* voice = Find(handle))
        voice->released = true;
}

qmgl::ISoundSceneStreamPlayer* RecordingSoundOutput::CreateStreamPlayer(qmgl::IMemoryAllocator*)
{
    if (failPlayersAfter >= 0 && int32_t(players.size()) >= failPlayersAfter)
        return nullptr;
    players.push_back(std::make_unique<RecordingStreamPlayer>());
    return players.back().get();
}

}  // namespace testsupport
