#include "qmsl/stream/wave_source.h"

#include <algorithm>
#include <cstring>

#include "qmsl/stream/feeder_voice.h"
#include "qmsl/stream/riff_walk.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/stream_bytes.h"

namespace qmsl {

using host::audio::kErrorFail;
using host::audio::kFalse;
using host::audio::kFormatExtensible;
using host::audio::kFormatFloat;
using host::audio::kFormatPcm;
using host::audio::kOk;
using host::audio::Result;

namespace {

// The part of a "smpl" chunk that is read: the fixed fields and one loop.
constexpr uint32_t kSamplerBytes = 60;
// The extra size of an extensible format.
constexpr uint16_t kExtensibleExtra = 22;
// Channels a WAVE stream may have.
constexpr uint16_t kMaxWaveChannels = 8;

bool IsKnownSubFormat(const uint8_t* raw)
{
    return std::memcmp(raw + 24, kSubTypePcm, 16) == 0 ||
           std::memcmp(raw + 24, kSubTypeFloat, 16) == 0;
}

}  // namespace

bool IsWaveStream(const uint8_t* bytes, uint32_t count)
{
    if (bytes == nullptr || count < kRiffHeaderBytes || !IsId(bytes, "RIFF") ||
        !IsId(bytes + 8, "WAVE"))
        return false;
    uint64_t at = kRiffHeaderBytes;
    while (at + kChunkHeaderBytes <= count) {
        const uint32_t size = ReadLe32(bytes + at + 4);
        if (!IsId(bytes + at, "fmt ")) {
            at += kChunkHeaderBytes + uint64_t{size} + (size & 1u);
            continue;
        }
        if (at + kChunkHeaderBytes + size > count || size < 16 || size > kMaxFormatBytes)
            return false;
        const uint8_t* raw = bytes + at + kChunkHeaderBytes;
        const uint16_t tag = ReadLe16(raw);
        if (tag == kFormatPcm || tag == kFormatFloat)
            return true;
        return tag == kFormatExtensible && size >= kMaxFormatBytes &&
               ReadLe16(raw + 16) == kExtensibleExtra && IsKnownSubFormat(raw);
    }
    return false;
}

CQmslWaveSource::~CQmslWaveSource()
{
    Close();
}

Result CQmslWaveSource::Close()
{
    StopDecodeThread();
    ForgetRing();
    DropFile();
    m_duration = 0.0f;
    return kOk;
}

Result CQmslWaveSource::ParseFormat(const uint8_t* raw)
{
    host::audio::WaveFormat format;
    format.formatTag = ReadLe16(raw);
    format.channels = ReadLe16(raw + 2);
    format.sampleRate = ReadLe32(raw + 4);
    format.averageBytesPerSecond = ReadLe32(raw + 8);
    format.blockAlign = ReadLe16(raw + 12);
    format.bitsPerSample = ReadLe16(raw + 14);
    format.extraSize = ReadLe16(raw + 16);
    format.validBitsPerSample = ReadLe16(raw + 18);
    format.channelMask = ReadLe32(raw + 20);
    std::memcpy(format.subFormat, raw + 24, 16);
    if (format.channels < 1 || format.channels > kMaxWaveChannels)
        return kErrorUnexpected;
    bool isFloat = format.formatTag == kFormatFloat;
    if (format.formatTag == kFormatPcm || format.formatTag == kFormatFloat) {
        if (format.extraSize != 0)
            return kErrorUnexpected;
        format.channelMask = 0;
        format.validBitsPerSample = 0;
        std::memset(format.subFormat, 0, sizeof(format.subFormat));
    } else if (format.formatTag == kFormatExtensible) {
        if (format.extraSize != kExtensibleExtra || !IsKnownSubFormat(raw))
            return kErrorUnexpected;
        isFloat = std::memcmp(raw + 24, kSubTypeFloat, 16) == 0;
    } else {
        return kErrorUnexpected;
    }
    if (format.sampleRate < kMinStreamRate || format.sampleRate > kMaxStreamRate)
        return kErrorUnexpected;
    // A frame size of 0 would divide by zero everywhere below: only whole
    // byte sample sizes (32 bits for float) and a non-zero block align.
    const uint16_t bits = format.bitsPerSample;
    const bool sizeKnown = isFloat ? bits == 32 : (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!sizeKnown || format.blockAlign == 0)
        return kErrorUnexpected;
    format.blockAlign = static_cast<uint16_t>(bits * format.channels / 8u);
    m_format = format;
    return kOk;
}

namespace {

// What the chunk walk of a WAVE file collects.
struct WaveChunks {
    CQmslStrFile* file = nullptr;
    uint8_t format[kMaxFormatBytes] = {};
    uint8_t sampler[kSamplerBytes] = {};
    bool haveFormat = false;
    bool haveSampler = false;
    bool haveData = false;
    uint64_t dataOffset = 0;
    uint32_t dataBytes = 0;
};

Result VisitWaveChunk(void* context, const uint8_t* id, uint64_t payload, uint32_t size)
{
    auto* chunks = static_cast<WaveChunks*>(context);
    if (IsId(id, "fmt ")) {
        if (chunks->haveFormat || size > kMaxFormatBytes)
            return kErrorFail;
        std::memset(chunks->format, 0, sizeof(chunks->format));
        if (chunks->file->Read(chunks->format, size, payload, nullptr) != kStrFileOk)
            return kErrorFail;
        chunks->haveFormat = true;
    } else if (IsId(id, "data")) {
        // Chunks after the samples are not looked at.
        chunks->dataOffset = payload;
        chunks->dataBytes = size;
        chunks->haveData = true;
        return kRiffStop;
    } else if (IsId(id, "smpl")) {
        if (chunks->haveSampler || size < kSamplerBytes)
            return kErrorFail;
        if (chunks->file->Read(chunks->sampler, kSamplerBytes, payload, nullptr) != kStrFileOk)
            return kErrorFail;
        chunks->haveSampler = true;
    }
    return kRiffContinue;
}

}  // namespace

Result CQmslWaveSource::Open(CQmslStrFile* file, uint64_t offset)
{
    Close();
    if (file == nullptr || !file->IsOpen())
        return kErrorFail;
    HoldFile(file);
    WaveChunks chunks;
    chunks.file = file;
    const Result walked = WalkRiffChunks(file, offset, "WAVE", &VisitWaveChunk, &chunks);
    if (walked != kOk)
        return walked;
    const uint64_t fileSize = file->GetSize();
    const bool haveFormat = chunks.haveFormat, haveSampler = chunks.haveSampler,
               haveData = chunks.haveData;
    const uint64_t dataOffset = chunks.dataOffset;
    const uint32_t dataBytes = chunks.dataBytes;
    const uint8_t* raw = chunks.format;
    const uint8_t* sampler = chunks.sampler;
    if (!haveFormat || !haveData)
        return kErrorFail;
    // Samples the file does not hold are refused rather than read as noise.
    if (dataOffset + dataBytes > fileSize)
        return kErrorUnexpected;
    const Result parsed = ParseFormat(raw);
    if (parsed != kOk)
        return parsed;
    const uint32_t blockAlign = GetBlockAlign();
    const uint32_t frames = dataBytes / blockAlign;
    m_loopStart = 0;
    m_loopLength = 0;
    m_totalFrames = frames;
    m_dataSize = dataBytes;
    if (haveSampler && ReadLe32(sampler + 28) >= 1 && ReadLe32(sampler + 32) == 0 &&
        ReadLe32(sampler + 40) == 0) {
        const uint32_t start = ReadLe32(sampler + 44);
        uint32_t last = ReadLe32(sampler + 48);
        if (last == frames)
            last = frames - 1;  // an end one past the data loops the last frame
        if (start >= frames || last < start || uint64_t{last} + 1 > frames)
            return kErrorUnexpected;
        m_loopStart = start;
        m_loopLength = last - start + 1;
        m_totalFrames = last + 1;
        m_dataSize = blockAlign * (last + 1);
    }
    m_fileLoopStart = m_loopStart;
    m_readPosition = 0;
    m_dataStart = dataOffset;
    m_duration = static_cast<float>(m_totalFrames) / static_cast<float>(m_format.sampleRate);
    return kOk;
}

Result CQmslWaveSource::Start(uint32_t startFrame, uint32_t loopStart)
{
    if (m_file == nullptr)
        return kErrorFail;
    m_requestedStart = startFrame;
    if (m_loopLength != 0) {
        // The loop always ends at the total frames; only its start moves.
        m_loopStart = loopStart >= m_totalFrames ? m_fileLoopStart : loopStart;
        m_loopLength = m_totalFrames - m_loopStart;
    }
    const uint32_t blockAlign = GetBlockAlign();
    if (!m_file->IsOpen() || uint64_t{startFrame} * blockAlign >= m_dataSize)
        return kErrorFail;
    m_readPosition = startFrame * blockAlign;
    m_startFrame = startFrame;
    m_position = startFrame;
    ForgetRing();
    if (m_file->IsMemory())
        return kOk;
    if (m_lent == nullptr)
        return kErrorFail;
    if (m_lentSize < uint64_t{m_format.sampleRate} * blockAlign / 2)
        return kErrorFail;  // less than half a second
    uint32_t ringSize = m_lentSize - m_lentSize % blockAlign;
    const uint32_t rest = m_dataSize - m_readPosition;
    const bool whole = m_loopLength == 0 && ringSize >= rest;
    if (whole)
        ringSize = rest;
    return BeginRing(m_lent, ringSize, whole);
}

int64_t CQmslWaveSource::RawRead(uint8_t* destination, uint32_t bytes)
{
    if (m_file == nullptr || !m_file->IsOpen())
        return -1;
    const uint32_t n = std::min(bytes, m_dataSize - std::min(m_dataSize, m_readPosition));
    if (n == 0)
        return 0;
    if (m_file->Read(destination, n, m_dataStart + m_readPosition, nullptr) != kStrFileOk)
        return -1;
    m_readPosition += n;
    return n;
}

int64_t CQmslWaveSource::Produce(uint8_t* destination, uint32_t bytes)
{
    return RawRead(destination, bytes);
}

bool CQmslWaveSource::RestartProducer()
{
    m_readPosition = m_loopStart * GetBlockAlign();
    return true;
}

bool CQmslWaveSource::ReadDirect(uint8_t* destination, uint32_t bytes)
{
    return RawRead(destination, bytes) == bytes;
}

Result CQmslWaveSource::SubmitNext(CQmslFeederVoice* voice, uint8_t* destination,
                                   uint32_t destinationBytes, StreamBufferRecord* record,
                                   int32_t* loopsLeft)
{
    if (m_file == nullptr || destination == nullptr)
        return kErrorFail;
    const uint32_t frames = destinationBytes / GetBlockAlign();
    if (frames < m_format.sampleRate / 100)
        return kErrorFail;  // below a hundredth of a second
    PcmCursor cursor;
    cursor.loopStart = m_loopStart;
    cursor.loopFrames = m_loopLength;
    cursor.totalFrames = m_totalFrames;
    cursor.position = &m_position;
    return SubmitPcm(voice, destination, frames, record, loopsLeft, cursor);
}

Result CQmslWaveSource::SubmitWhole(CQmslFeederVoice* voice, StreamBufferRecord* record)
{
    if (m_file == nullptr || !m_file->IsMemory())
        return kFalse;
    if (voice == nullptr || voice->Voice() == nullptr || record == nullptr)
        return kFalse;
    // The whole rest must lie inside the file's memory.
    if (m_dataStart + m_dataSize > m_file->GetSize())
        return kErrorFail;
    host::audio::SourceBuffer buffer;
    buffer.flags = host::audio::kEndOfStream;
    buffer.bytes = m_dataSize;
    buffer.data = m_file->GetPointer(m_dataStart);
    buffer.playBegin = m_startFrame;
    buffer.playLength = m_totalFrames - m_startFrame;
    buffer.context = record;
    record->state = 1;
    record->flags = kRecordEndsStream;
    record->frames = m_totalFrames - m_startFrame;
    record->endPosition = m_totalFrames;
    const Result result = voice->SubmitBuffer(buffer);
    if (host::audio::Failed(result))
        record->state = 0;
    return result;
}

}  // namespace qmsl
