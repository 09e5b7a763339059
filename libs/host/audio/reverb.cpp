#include "host/audio/reverb.h"

#include <atomic>
#include <cstring>
#include <mutex>

#include "host/audio/failures.h"

namespace host::audio {
namespace {

class Reverb final : public EffectProcessor {
public:
    uint32_t AddRef() override { return m_references.fetch_add(1) + 1; }
    uint32_t Release() override
    {
        const uint32_t left = m_references.fetch_sub(1) - 1;
        if (left == 0)
            delete this;
        return left;
    }

    Result IsFormatSupported(const WaveFormat& input, const WaveFormat& output) override
    {
        if (input.formatTag != kFormatFloat || output.formatTag != kFormatFloat ||
            input.channels == 0 || input.channels > 2 || output.channels < input.channels ||
            output.channels > 8)
            return kErrorUnsupportedFormat;
        return kOk;
    }
    Result LockForProcess(const WaveFormat& input, const WaveFormat& output, uint32_t) override
    {
        const Result supported = IsFormatSupported(input, output);
        if (Failed(supported))
            return supported;
        m_inputs = input.channels;
        m_outputs = output.channels;
        return kOk;
    }
    void UnlockForProcess() override {}

    void Process(ProcessBuffer& buffer, bool) override
    {
        if (buffer.data == nullptr)
            return;
        // Widen in place from the last frame back, so nothing is overwritten early.
        for (uint32_t frame = buffer.validFrames; frame-- > 0;) {
            float in[2] = {};
            for (uint32_t c = 0; c < m_inputs; ++c)
                in[c] = buffer.data[static_cast<size_t>(frame) * m_inputs + c];
            float* out = buffer.data + static_cast<size_t>(frame) * m_outputs;
            for (uint32_t c = 0; c < m_outputs; ++c)
                out[c] = c < m_inputs ? in[c] : 0.0f;
        }
    }

    Result SetParameters(const void* data, uint32_t bytes) override
    {
        if (data == nullptr || bytes != sizeof(ReverbParameters))
            return kErrorInvalidArg;
        std::lock_guard<std::mutex> hold(m_lock);
        std::memcpy(&m_parameters, data, sizeof(m_parameters));
        return kOk;
    }
    Result GetParameters(void* data, uint32_t bytes) override
    {
        if (data == nullptr || bytes != sizeof(ReverbParameters))
            return kErrorInvalidArg;
        std::lock_guard<std::mutex> hold(m_lock);
        std::memcpy(data, &m_parameters, sizeof(m_parameters));
        return kOk;
    }

private:
    std::atomic<uint32_t> m_references{1};
    std::mutex m_lock;
    ReverbParameters m_parameters{};
    uint32_t m_inputs = 2;
    uint32_t m_outputs = 2;
};

}  // namespace

Result CreateReverb(EffectProcessor** out)
{
    if (out == nullptr)
        return kErrorInvalidArg;
    *out = nullptr;
    const Result injected = Failures().Check(AudioCall::CreateReverb);
    if (Failed(injected))
        return injected;
    *out = new Reverb();
    return kOk;
}

}  // namespace host::audio
