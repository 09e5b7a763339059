#include "qmsl/stream/stream_source_slot.h"

#include <algorithm>
#include <bit>
#include <new>

#include "qmsl/stream/aac_source.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/vorbis_source.h"
#include "qmsl/stream/wave_source.h"
#include "qmsl/stream/xwma_source.h"

namespace qmsl {

using host::audio::kErrorFail;
using host::audio::kErrorInvalidArg;
using host::audio::kOk;
using host::audio::Result;

namespace {

constexpr size_t kLargestSource =
    std::max({sizeof(CQmslVorbisSource), sizeof(CQmslAacSource), sizeof(CQmslXwmaSource),
              sizeof(CQmslWaveSource)});

// Milliseconds per second, for start positions given in milliseconds.
constexpr uint64_t kSeekMsPerSecond = 1000;

void ZeroInfo(StreamInfo* info)
{
    *info = StreamInfo{};
    info->marker = 0;
}

}  // namespace

StreamSourceSlot::~StreamSourceSlot()
{
    Detach();
}

Result StreamSourceSlot::SetBuffer(uint8_t* buffer, uint32_t size)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_source != nullptr)
        return kErrorFail;
    if (buffer != nullptr && size == 0)
        return kErrorInvalidArg;
    m_buffer = buffer;
    m_bufferSize = buffer != nullptr ? size : 0;
    return kOk;
}

CQmslStreamSource* StreamSourceSlot::Select(CQmslStrFile* file, uint64_t offset)
{
    static_assert(kLargestSource <= kStorageBytes, "the slot holds every kind of source");
    const uint64_t size = file->GetSize();
    if (offset >= size)
        return nullptr;
    // A stream shorter than the probe window is looked at only as far as it
    // goes; each probe refuses a header that does not fit.
    const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(kStreamProbeBytes, size - offset));
    uint8_t local[kStreamProbeBytes];
    const uint8_t* bytes = nullptr;
    if (file->IsMemory()) {
        bytes = file->GetPointer(offset);
    } else if (file->Read(local, count, offset, nullptr) == kStrFileOk) {
        bytes = local;
    }
    if (bytes == nullptr)
        return nullptr;
    void* place = m_storage;
    if (IsVorbisStream(bytes, count))
        return new (place) CQmslVorbisSource(m_buffer, m_bufferSize);
    if (IsAacStream(bytes, count))
        return new (place) CQmslAacSource(m_buffer, m_bufferSize);
    if (IsXwmaStream(bytes, count))
        return new (place) CQmslXwmaSource(m_buffer, m_bufferSize);
    if (IsWaveStream(bytes, count))
        return new (place) CQmslWaveSource(m_buffer, m_bufferSize);
    return nullptr;
}

void StreamSourceSlot::DestroySource()
{
    if (m_source == nullptr)
        return;
    m_source->Close();
    m_source->~CQmslStreamSource();
    m_source = nullptr;
}

Result StreamSourceSlot::Attach(CQmslStrFile* file, uint64_t offset)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    DestroySource();
    if (file == nullptr || !file->IsOpen())
        return kErrorFail;
    if (!file->IsMemory() && m_buffer == nullptr)
        return kErrorFail;
    CQmslStreamSource* source = Select(file, offset);
    if (source == nullptr)
        return kErrorFail;
    const Result opened = source->Open(file, offset);
    if (host::audio::Failed(opened)) {
        m_source = source;
        DestroySource();
        return opened;
    }
    m_source = source;
    return kOk;
}

Result StreamSourceSlot::Detach()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_source == nullptr)
        return host::audio::kFalse;
    DestroySource();
    return kOk;
}

Result StreamSourceSlot::Seek(uint32_t mode, uint32_t value)
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_source == nullptr)
        return kErrorFail;
    const uint64_t length = m_source->GetTotalFrames();
    uint64_t frame = 0;
    switch (mode) {
    case kSeekSamples:
        frame = value;
        break;
    case kSeekMilliseconds:
        frame = uint64_t{m_source->GetFormat()->sampleRate} * value / kSeekMsPerSecond;
        break;
    case kSeekFraction: {
        const float fraction = std::bit_cast<float>(value);
        // NaN and negative fractions are no position in the stream.
        if (!(fraction >= 0.0f))
            return kErrorInvalidArg;
        const double product = static_cast<double>(length) * fraction;
        if (product >= static_cast<double>(length))
            return kErrorInvalidArg;
        frame = static_cast<uint64_t>(product);
        break;
    }
    default:
        return kErrorInvalidArg;
    }
    if (frame >= length)
        return kErrorInvalidArg;
    return m_source->Start(static_cast<uint32_t>(frame), 0xFFFFFFFFu);
}

bool StreamSourceSlot::GetSourceInfo(StreamInfo* out)
{
    if (out == nullptr)
        return false;
    ZeroInfo(out);
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_source == nullptr)
        return false;
    m_source->GetInfo(out);
    return true;
}

Result StreamSourceSlot::StopSource()
{
    qmgl::ScopedCriticalSection hold(m_lock);
    if (m_source == nullptr)
        return kErrorFail;
    return m_source->Stop();
}

int32_t StreamSourceSlot::Probe(CQmslStrFile* file, StreamInfo* out, uint64_t offset)
{
    constexpr int32_t kProbeBadArgument = -5;
    constexpr int32_t kProbeNoSource = -4;
    if (file == nullptr || out == nullptr || !file->IsOpen())
        return kProbeBadArgument;
    StreamSourceSlot probe;
    qmgl::ScopedCriticalSection hold(probe.m_lock);
    CQmslStreamSource* source = probe.Select(file, offset);
    if (source == nullptr)
        return kProbeNoSource;
    probe.m_source = source;
    if (host::audio::Failed(source->Open(file, offset))) {
        probe.DestroySource();
        return kProbeNoSource;
    }
    ZeroInfo(out);
    source->GetInfo(out);
    probe.DestroySource();
    return 0;
}

}  // namespace qmsl
