#include "qmsl/effects/effect_base.h"

#include <cstring>

namespace qmsl {

using host::audio::Result;
using host::audio::WaveFormat;

CQmslEffectBase::CQmslEffectBase(const QmslEffectRegistration& registration)
    : m_registration(registration)
{
}

uint32_t CQmslEffectBase::AddRef()
{
    return m_references.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32_t CQmslEffectBase::Release()
{
    const uint32_t left = m_references.fetch_sub(1, std::memory_order_acq_rel) - 1;
    // The memory belongs to whoever placed the effect: only the destructor runs.
    if (left == 0)
        this->~CQmslEffectBase();
    return left;
}

Result CQmslEffectBase::IsFormatSupported(const WaveFormat& input, const WaveFormat& output)
{
    const auto usable = [](const WaveFormat& format) {
        return format.formatTag == host::audio::kFormatFloat && format.bitsPerSample == 32 &&
               format.channels >= kEffectMinChannels && format.channels <= kEffectMaxChannels &&
               format.sampleRate >= kEffectMinFrameRate && format.sampleRate <= kEffectMaxFrameRate;
    };
    if (!usable(input) || !usable(output))
        return host::audio::kErrorUnsupportedFormat;
    if (input.channels != output.channels || input.sampleRate != output.sampleRate)
        return host::audio::kErrorUnsupportedFormat;
    return host::audio::kOk;
}

Result CQmslEffectBase::LockForProcess(const WaveFormat& input, const WaveFormat& output,
                                       uint32_t maxFrames)
{
    const Result supported = IsFormatSupported(input, output);
    if (host::audio::Failed(supported))
        return supported;
    m_format = input;
    m_maxFrames = maxFrames;
    m_locked = true;
    OnLock();
    return host::audio::kOk;
}

void CQmslEffectBase::UnlockForProcess()
{
    m_locked = false;
}

Result CQmslEffectBase::SetParameters(const void*, uint32_t)
{
    return host::audio::kErrorInvalidCall;
}

Result CQmslEffectBase::GetParameters(void*, uint32_t)
{
    return host::audio::kErrorInvalidCall;
}

CQmslParametersBase::CQmslParametersBase(const QmslEffectRegistration& registration,
                                         void* blocks, uint32_t blockSize, bool producer)
    : CQmslEffectBase(registration),
      m_blocks(static_cast<uint8_t*>(blocks)),
      m_blockSize(blockSize),
      m_producer(producer)
{
}

Result CQmslParametersBase::SetParameters(const void* data, uint32_t bytes)
{
    if (m_producer)
        return host::audio::kErrorInvalidCall;
    if (data == nullptr || bytes != m_blockSize)
        return host::audio::kErrorInvalidArg;
    std::memcpy(Block(m_writeIndex), data, m_blockSize);
    const uint32_t written = m_writeIndex;
    m_lastWritten.store(written, std::memory_order_relaxed);
    m_writeIndex = m_middle.exchange(written | kFresh, std::memory_order_acq_rel) & 3u;
    return host::audio::kOk;
}

Result CQmslParametersBase::GetParameters(void* data, uint32_t bytes)
{
    if (data == nullptr || bytes != m_blockSize)
        return host::audio::kErrorInvalidArg;
    if (!m_producer) {
        // The block last written stays untouched until a newer one is set.
        std::memcpy(data, Block(m_lastWritten.load(std::memory_order_relaxed)), m_blockSize);
        return host::audio::kOk;
    }
    if (m_middle.load(std::memory_order_relaxed) & kFresh)
        m_readIndex = m_middle.exchange(m_readIndex, std::memory_order_acq_rel) & 3u;
    std::memcpy(data, Block(m_readIndex), m_blockSize);
    return host::audio::kOk;
}

void* CQmslParametersBase::BeginProcess()
{
    if (m_producer)
        return Block(m_writeIndex);
    if (m_middle.load(std::memory_order_relaxed) & kFresh)
        m_readIndex = m_middle.exchange(m_readIndex, std::memory_order_acq_rel) & 3u;
    return Block(m_readIndex);
}

void CQmslParametersBase::EndProcess()
{
    if (!m_producer)
        return;
    m_writeIndex = m_middle.exchange(m_writeIndex | kFresh, std::memory_order_acq_rel) & 3u;
}

}  // namespace qmsl
