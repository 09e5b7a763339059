// A stream player for the BGM tests whose state bits and status record the
// test sets, and which records every call the channel makes.
#pragma once
#include <cstdint>
#include <vector>

#include "qmsl/stream/stream_command.h"
#include "qmsl/stream/stream_player.h"
#include "sound/bgm/bgm_stream_player.h"

namespace soundtest {

struct ScriptedPlay {
    qmsl::CQmslStrFile* file;
    uint32_t offset;
    qmsl::StreamPlayParamsCompact params;
};

class ScriptedBgmPlayer final : public Sound::BgmStreamPlayer {
public:
    int32_t PlayCompact(qmsl::CQmslStrFile* file, uint32_t offset,
                        const qmsl::StreamPlayParamsCompact& params) override
    {
        plays.push_back({file, offset, params});
        return 0;
    }
    int32_t Stop(const qmsl::StreamStopParams& params) override
    {
        stops.push_back(params);
        return 0;
    }
    int32_t Pause(uint32_t fadeMs) override
    {
        pauses.push_back(fadeMs);
        return 0;
    }
    int32_t Resume(uint32_t fadeMs) override
    {
        resumes.push_back(fadeMs);
        return 0;
    }
    int32_t SetVolume(float level, uint32_t) override
    {
        volumes.push_back(level);
        return 0;
    }
    int32_t SetFader(float level, uint32_t fadeMs) override
    {
        fader = level;
        faderFadeMs = fadeMs;
        ++faderCalls;
        return 0;
    }
    int32_t SetPitch(float octaves, uint32_t) override
    {
        pitches.push_back(octaves);
        return 0;
    }
    int32_t SetPartVolume(uint32_t part, float level, uint32_t) override
    {
        if (part < 6)
            parts[part] = level;
        ++partCalls;
        return 0;
    }
    int32_t SetOutputMatrix(uint32_t sources, uint32_t outputs, const float* values) override
    {
        matrixCalls.push_back(std::vector<float>(values, values + sources * outputs));
        return 0;
    }
    uint32_t GetState() override { return state; }
    int32_t GetStatus(qmsl::StreamCoreStatus* out) override
    {
        *out = status;
        return statusResult;
    }
    void ApplyNow() override { ++applies; }

    float Volume() const { return volumes.empty() ? -1.0f : volumes.back(); }

    uint32_t state = 0;
    qmsl::StreamCoreStatus status;
    int32_t statusResult = 0;
    std::vector<ScriptedPlay> plays;
    std::vector<qmsl::StreamStopParams> stops;
    std::vector<uint32_t> pauses;
    std::vector<uint32_t> resumes;
    std::vector<float> volumes;
    std::vector<float> pitches;
    std::vector<std::vector<float>> matrixCalls;
    float parts[6] = {-1, -1, -1, -1, -1, -1};
    int32_t partCalls = 0;
    float fader = -1.0f;
    uint32_t faderFadeMs = 0;
    int32_t faderCalls = 0;
    int32_t applies = 0;
};

}  // namespace soundtest
