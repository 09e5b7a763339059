#include "qmsl/stream/aac_source.h"

#include <algorithm>
#include <cstring>

#include "host/os/clock.h"
#include "qmsl/stream/aac_decoder.h"
#include "qmsl/stream/feeder_voice.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/stream_bytes.h"

namespace qmsl {

using host::audio::kErrorFail;
using host::audio::kFalse;
using host::audio::kOk;
using host::audio::Result;

namespace {

// From this version the channel field packs the stream count.
constexpr uint32_t kPackedChannelsVersion = 0x01010000;
constexpr uint32_t kFlagSbr = 1u << 0;
constexpr uint32_t kFlagLoop = 1u << 1;
// The decoders' output mask for four channels.
constexpr uint32_t kFourChannelOutputMask = 0x107;
// 100-ns units per second, the decoders' time base.
constexpr int64_t kTimeUnits = 10000000;

// Feed results.
enum FeedResult : int32_t {
    kFed = 0,
    kFedLoopEnd = 1,
    kDecoderFull = 2,
    kRingShort = 3,
    kNoPackets = 4,
};

uint32_t OneStreamMask(uint32_t channels)
{
    switch (channels) {
    case 3: return 0x7;
    case 4: return 0x603;
    case 5: return 0x607;
    case 6: return 0x60F;
    default: return 0;
    }
}

}  // namespace

bool IsAacStream(const uint8_t* bytes, uint32_t count)
{
    return bytes != nullptr && count >= kQmacHeaderBytes && IsId(bytes, "QMAC");
}

CQmslAacSource::~CQmslAacSource()
{
    Close();
}

uint32_t CQmslAacSource::Entry(uint32_t packet, uint32_t stream) const
{
    return ReadLe32(m_table + (uint64_t{packet} * m_streams + stream) * 4);
}

uint64_t CQmslAacSource::PacketOffset(uint32_t packet) const
{
    uint64_t offset = 0;
    for (uint64_t i = 0; i < uint64_t{packet} * m_streams; ++i)
        offset += ReadLe32(m_table + i * 4);
    return offset;
}

uint64_t CQmslAacSource::PacketBytes(uint32_t packet) const
{
    uint64_t bytes = 0;
    for (uint32_t s = 0; s < m_streams; ++s)
        bytes += Entry(packet, s);
    return bytes;
}

Result CQmslAacSource::Close()
{
    Stop();
    ForgetRing();
    m_table = nullptr;
    DropFile();
    m_duration = 0.0f;
    return kOk;
}

Result CQmslAacSource::Stop()
{
    StopDecodeThread();
    ReleaseDecoders();
    return kOk;
}

Result CQmslAacSource::Open(CQmslStrFile* file, uint64_t offset)
{
    Close();
    if (file == nullptr || !file->IsOpen())
        return kErrorFail;
    HoldFile(file);
    const uint64_t fileSize = file->GetSize();
    // A container that starts past the file's end is refused before the
    // size below is computed.
    if (offset > fileSize)
        return kErrorUnexpected;
    uint8_t h[kQmacHeaderBytes];
    if (file->Read(h, sizeof(h), offset, nullptr) != kStrFileOk)
        return kErrorFail;
    if (!IsId(h, "QMAC"))
        return kErrorUnsupportedType;
    const uint32_t version = ReadLe32(h + 4);
    const uint32_t containerSize = ReadLe32(h + 8);
    const uint32_t dataOffset = ReadLe32(h + 12);
    const uint32_t dataSize = ReadLe32(h + 16);
    const uint32_t flags = ReadLe32(h + 20);
    const uint32_t coreRate = ReadLe32(h + 24);
    const uint32_t total = ReadLe32(h + 28);
    const uint16_t channelField = ReadLe16(h + 32);
    const uint32_t leading = ReadLe16(h + 36);
    const uint32_t trailing = ReadLe16(h + 38);
    const uint32_t loopStartPacket = ReadLe32(h + 40);
    const uint32_t loopEndPacket = ReadLe32(h + 44);
    const uint32_t loopStartOffset = ReadLe16(h + 48);
    const uint32_t loopEndTrim = ReadLe16(h + 50);
    const uint32_t tableOffset = ReadLe32(h + 56);
    const uint32_t entries = ReadLe32(h + 60);
    uint32_t streams = 1;
    uint32_t perStream = channelField;
    if (version >= kPackedChannelsVersion) {
        streams = channelField >> 8;
        perStream = channelField & 0xFFu;
        if (streams < 1 || streams > kMaxAacStreams)
            return kErrorUnexpected;
    }
    if (containerSize > fileSize - offset || uint64_t{dataOffset} + dataSize > containerSize ||
        ReadLe16(h + 34) != kAacFrameSamples || perStream < 1 || perStream > 6 ||
        total <= uint64_t{leading} + trailing || tableOffset < kQmacHeaderBytes ||
        entries == 0 || entries % streams != 0 ||
        uint64_t{entries / streams} * kAacFrameSamples != total)
        return kErrorUnexpected;
    // The table must lie inside the container, and a rate of 0 has no duration.
    if (uint64_t{tableOffset} + uint64_t{entries} * 4 > containerSize || coreRate == 0)
        return kErrorUnexpected;
    const uint32_t packets = entries / streams;
    const bool loop = (flags & kFlagLoop) != 0;
    if (loop) {
        // A loop that ends before it starts, starts inside the encoder delay
        // or ends past the packets would give a negative or unbounded loop.
        const uint64_t loopPackets = uint64_t{loopEndPacket} - loopStartPacket + 1;
        if (loopEndPacket < loopStartPacket || loopEndPacket >= packets ||
            uint64_t{loopStartPacket} * kAacFrameSamples + loopStartOffset < leading ||
            loopPackets * kAacFrameSamples <= uint64_t{loopEndTrim} + loopStartOffset)
            return kErrorUnexpected;
    }

    m_multiplier = (flags & kFlagSbr) ? 2 : 1;
    m_coreRate = coreRate;
    host::audio::WaveFormat format;
    format.sampleRate = coreRate * m_multiplier;
    format.bitsPerSample = 16;
    format.channels = static_cast<uint16_t>(perStream * streams);
    format.blockAlign = static_cast<uint16_t>(2 * format.channels);
    format.averageBytesPerSecond = format.blockAlign * format.sampleRate;
    if (format.channels <= 2) {
        format.formatTag = host::audio::kFormatPcm;
    } else {
        format.formatTag = host::audio::kFormatExtensible;
        format.extraSize = 22;
        format.validBitsPerSample = 16;
        std::memcpy(format.subFormat, kSubTypePcm, sizeof(format.subFormat));
        format.channelMask = streams == 1 ? OneStreamMask(format.channels) : 0;
    }
    m_format = format;
    m_streams = streams;
    m_channelsPerStream = perStream;
    m_packetsPerStream = packets;

    const uint64_t tableBytes = uint64_t{entries} * 4;
    m_ringStart = nullptr;
    m_ringCapacity = 0;
    if (file->IsMemory()) {
        m_table = file->GetPointer(offset + tableOffset);
    } else if (m_lent != nullptr) {
        if (m_lentSize < tableBytes + kAacRingReserve)
            return kErrorFail;
        if (file->Read(m_lent, static_cast<uint32_t>(tableBytes), offset + tableOffset, nullptr) !=
            kStrFileOk)
            return kErrorFail;
        m_table = m_lent;
        m_ringStart = m_lent + tableBytes;
        m_ringCapacity = static_cast<uint32_t>(m_lentSize - tableBytes);
    }
    if (m_table != nullptr) {
        // The packets must fit the data, and each must fit the feed's buffer.
        uint64_t sum = 0;
        for (uint32_t i = 0; i < entries; ++i) {
            const uint32_t size = ReadLe32(m_table + uint64_t{i} * 4);
            if (size > kMaxAacPacketBytes) {
                m_table = nullptr;
                return kErrorUnexpected;
            }
            sum += size;
        }
        if (sum > dataSize) {
            m_table = nullptr;
            return kErrorUnexpected;
        }
    }

    m_leading = leading;
    m_trailing = trailing;
    m_playedSamples = total - leading - trailing;
    if (loop) {
        m_restartPacket = loopStartPacket;
        m_restartOffset = loopStartOffset;
        m_lastPacket = loopEndPacket;
        m_endTrim = loopEndTrim;
        m_loopLength = (loopEndPacket - loopStartPacket + 1) * kAacFrameSamples - loopEndTrim -
                       loopStartOffset;
        m_loopStart = loopStartPacket * kAacFrameSamples + loopStartOffset - leading;
    } else {
        m_restartPacket = leading / kAacFrameSamples;
        m_restartOffset = leading % kAacFrameSamples;
        m_lastPacket = packets - 1;
        m_endTrim = trailing;
        m_loopStart = m_loopLength = 0;
    }
    // Trimming whole packets must leave at least one.
    if (m_endTrim / kAacFrameSamples > m_lastPacket) {
        m_table = nullptr;
        return kErrorUnexpected;
    }
    m_lastPacket -= m_endTrim / kAacFrameSamples;
    m_endTrim %= kAacFrameSamples;
    m_readPosition = 0;
    m_duration = static_cast<float>(m_playedSamples) / static_cast<float>(coreRate);
    m_dataSize = dataSize;
    m_dataStart = offset + dataOffset;
    if (m_table != nullptr && m_lastPacket + 1 < m_packetsPerStream) {
        m_trailing = m_endTrim;
        if (Looping())
            m_playedSamples = m_loopStart + m_loopLength;
        else
            m_playedSamples = std::min(m_playedSamples,
                                       (m_lastPacket + 1) * kAacFrameSamples - m_endTrim - leading);
        m_dataSize = static_cast<uint32_t>(PacketOffset(m_lastPacket + 1));
        m_packetsPerStream = m_lastPacket + 1;
    }
    return kOk;
}

Result CQmslAacSource::CreateDecoders()
{
    m_decoderFactory = GetAacDecoderFactory();
    const AacDecoderFactory& factory = m_decoderFactory;
    if (factory.create == nullptr)
        return kErrorFail;
    uint8_t userData[17];
    const uint32_t outputRate = m_format.sampleRate;
    const uint32_t userBytes = BuildAacUserData(m_coreRate, outputRate, m_channelsPerStream, userData);
    if (userBytes == 0)
        return kErrorFail;
    AacInputType input;
    input.sampleRate = m_coreRate;
    input.channels = m_channelsPerStream;
    input.userData = userData;
    input.userDataBytes = userBytes;
    m_monoAsStereo = false;
    for (uint32_t s = 0; s < m_streams; ++s) {
        IAacDecoder* decoder = factory.create(factory.user);
        if (decoder == nullptr)
            return kErrorFail;
        m_decoders[s] = decoder;
        if (host::audio::Failed(decoder->SetInputType(input)))
            return kErrorFail;
        const uint32_t mask = m_channelsPerStream == 4 ? kFourChannelOutputMask : 0;
        if (host::audio::Failed(decoder->SetOutputType(outputRate, m_channelsPerStream, mask))) {
            // Some decoders give SBR mono only as stereo.
            if (m_channelsPerStream != 1 || outputRate != 2 * m_coreRate ||
                host::audio::Failed(decoder->SetOutputType(outputRate, 2, 0)))
                return kErrorFail;
            m_monoAsStereo = true;
        }
    }
    return kOk;
}

void CQmslAacSource::ReleaseDecoders()
{
    const AacDecoderFactory& factory = m_decoderFactory;
    for (IAacDecoder*& decoder : m_decoders) {
        if (decoder != nullptr && factory.destroy != nullptr)
            factory.destroy(decoder, factory.user);
        decoder = nullptr;
    }
}

Result CQmslAacSource::Start(uint32_t startFrame, uint32_t)
{
    if (m_file == nullptr || m_table == nullptr || startFrame >= GetTotalFrames())
        return kErrorFail;
    ReleaseDecoders();
    const Result created = CreateDecoders();
    if (created != kOk) {
        ReleaseDecoders();
        return created;
    }
    m_requestedStart = startFrame;
    const uint32_t core = startFrame / m_multiplier;
    const uint32_t x = m_leading + core;
    uint32_t next = x / kAacFrameSamples;
    uint32_t skip = x % kAacFrameSamples;
    if (next > 0) {
        // One packet of pre-roll, so that the decoder's output is settled.
        --next;
        skip += kAacFrameSamples;
    }
    m_nextPacket = next;
    m_outputPosition = m_startSample = core * m_multiplier;
    m_discard = m_multiplier * skip;
    m_readPosition = static_cast<uint32_t>(PacketOffset(next));
    m_consumed = m_readPosition;
    m_drained = false;
    m_fedWithoutOutput = 0;
    m_feedRestartPacket = m_restartPacket;
    m_feedRestartOffset = m_restartOffset;
    if (m_feedRestartPacket > 0 && m_feedRestartOffset < kAacFrameSamples) {
        --m_feedRestartPacket;
        m_feedRestartOffset += kAacFrameSamples;
    }
    m_restartBytePosition = static_cast<uint32_t>(PacketOffset(m_feedRestartPacket));
    m_loopEndBytePosition =
        Looping() ? static_cast<uint32_t>(PacketOffset(m_lastPacket + 1)) : m_dataSize;
    ForgetRing();
    if (m_file->IsMemory())
        return kOk;
    if (m_ringStart == nullptr || m_ringCapacity == 0)
        return kErrorFail;
    const uint32_t rest = m_dataSize - m_readPosition;
    const bool whole = !Looping() && m_ringCapacity >= rest;
    const Result begun = BeginRing(m_ringStart, whole ? rest : m_ringCapacity, whole);
    if (begun != kOk)
        ReleaseDecoders();
    return begun;
}

int64_t CQmslAacSource::Produce(uint8_t* destination, uint32_t bytes)
{
    if (m_file == nullptr || !m_file->IsOpen())
        return -1;
    const uint32_t limit = Looping() && m_readPosition < m_loopEndBytePosition
                               ? m_loopEndBytePosition
                               : m_dataSize;
    const uint32_t n = std::min(bytes, limit - std::min(limit, m_readPosition));
    if (n == 0)
        return 0;
    if (m_file->Read(destination, n, m_dataStart + m_readPosition, nullptr) != kStrFileOk)
        return -1;
    m_readPosition += n;
    if (Looping() && m_readPosition >= limit && limit == m_loopEndBytePosition)
        m_readPosition = m_restartBytePosition;
    return n;
}

int32_t CQmslAacSource::Feed(bool loopAllowed)
{
    if (m_nextPacket >= m_packetsPerStream) {
        if (m_drained)
            return kNoPackets;
        for (uint32_t s = 0; s < m_streams; ++s)
            if (!m_decoders[s]->AcceptsInput())
                return kDecoderFull;
        for (uint32_t s = 0; s < m_streams; ++s)
            m_decoders[s]->Drain();
        m_drained = true;
        return kFed;
    }
    for (uint32_t s = 0; s < m_streams; ++s)
        if (!m_decoders[s]->AcceptsInput())
            return kDecoderFull;
    const uint32_t packet = m_nextPacket;
    // The whole packet of every stream must be there before any is taken,
    // so that the ring and each decoder's packet order stay in step.
    if (m_ring != nullptr && GetFilledBytes() < PacketBytes(packet))
        return kRingShort;
    const uint32_t outputRate = m_format.sampleRate;
    const int64_t duration = kAacFrameSamples * kTimeUnits / outputRate;
    const int64_t time = int64_t{packet} * kAacFrameSamples * kTimeUnits / outputRate;
    for (uint32_t s = 0; s < m_streams; ++s) {
        const uint32_t size = Entry(packet, s);
        const uint8_t* bytes = m_packet;
        if (m_ring != nullptr) {
            if (!TakeBytes(m_packet, size))
                return kRingShort;
        } else {
            bytes = m_file->GetPointer(m_dataStart + m_consumed);
            if (bytes == nullptr || uint64_t{m_consumed} + size > m_dataSize)
                return -1;
            m_consumed += size;
        }
        const Result result = m_decoders[s]->ProcessInput(bytes, size, time, duration);
        if (host::audio::Failed(result))
            return result;
    }
    ++m_fedWithoutOutput;
    if (loopAllowed && packet == m_lastPacket) {
        m_nextPacket = m_feedRestartPacket;
        m_consumed = m_restartBytePosition;
        return kFedLoopEnd;
    }
    ++m_nextPacket;
    if (m_ring != nullptr && Looping() && m_nextPacket == m_lastPacket + 1 &&
        m_nextPacket < m_packetsPerStream) {
        // Unreachable with a cut table; kept for streams whose loop ends early.
        m_nextPacket = m_packetsPerStream;
    }
    return kFed;
}

Result CQmslAacSource::DecodeBuffer(uint8_t* destination, uint32_t destinationBytes,
                                    bool loopAllowed, uint32_t* count, bool* passes, bool* ends)
{
    *count = 0;
    int64_t deadline = -1;
    for (;;) {
        int32_t fed = kFed;
        while ((fed = Feed(loopAllowed)) == kFed) {
        }
        if (fed < 0)
            return fed;
        const uint8_t* pcm[kMaxAacStreams] = {};
        uint32_t bytes[kMaxAacStreams] = {};
        uint32_t ready = 0;
        for (uint32_t s = 0; s < m_streams; ++s) {
            const Result result = m_decoders[s]->ProcessOutput(&pcm[s], &bytes[s]);
            if (host::audio::Failed(result))
                return result;
            if (result == kOk)
                ++ready;
        }
        if (ready != 0 && ready != m_streams)
            return kErrorFail;  // the decoders are out of step
        if (ready == 0) {
            if (fed == kNoPackets)
                return kFalse;
            // Packets that decode to nothing would loop for ever: once more
            // than a whole pass over the stream went in without output, the
            // stream fails.
            if (m_fedWithoutOutput > m_packetsPerStream + kAacMaxDecoderDelay)
                return kErrorFail;
            if (fed == kRingShort) {
                if (m_thread == nullptr)
                    return kFalse;  // driven step by step: the caller decodes
                // A finished producer brings no more bytes; a stuck one is
                // given a bound instead of a wait for ever.
                if (GetBufferState() == kBufferFinished)
                    return kErrorFail;
                const int64_t now = host::os::MonotonicMilliseconds();
                if (deadline < 0)
                    deadline = now + kAacDataWaitMs;
                if (now >= deadline)
                    return kErrorFail;
                WaitForData(static_cast<uint32_t>(deadline - now));
            }
            continue;
        }
        m_fedWithoutOutput = 0;
        for (uint32_t s = 1; s < m_streams; ++s)
            if (bytes[s] != bytes[0])
                return kErrorFail;
        const uint32_t frameBytes = m_format.blockAlign / m_streams;  // one stream's frame
        const uint32_t decodedFrameBytes = m_monoAsStereo ? 4 : frameBytes;
        const uint32_t frames = bytes[0] / decodedFrameBytes;
        if (m_discard >= frames) {
            m_discard -= frames;
            continue;
        }
        uint32_t n = frames - m_discard;
        const uint64_t d = m_outputPosition;
        const uint64_t loopEnd = uint64_t{m_multiplier} * (m_loopStart + m_loopLength);
        const uint64_t end = uint64_t{m_multiplier} * m_playedSamples;
        uint32_t nextDiscard = 0;
        uint64_t next = 0;
        *passes = false;
        *ends = false;
        if (loopAllowed && Looping() && d + n >= loopEnd) {
            n = static_cast<uint32_t>(loopEnd - std::min(loopEnd, d));
            next = uint64_t{m_multiplier} * m_loopStart;
            nextDiscard = m_multiplier * m_feedRestartOffset;
            *passes = true;
        } else if (d + n >= end) {
            n = static_cast<uint32_t>(end - std::min(end, d));
            next = end;
            *ends = true;
        } else {
            next = d + n;
        }
        if (uint64_t{n} * m_format.blockAlign > destinationBytes)
            return kErrorFail;
        for (uint32_t s = 0; s < m_streams; ++s) {
            for (uint32_t i = 0; i < n; ++i) {
                const uint8_t* from = pcm[s] + (uint64_t{m_discard} + i) * decodedFrameBytes;
                std::memcpy(destination + uint64_t{i} * m_format.blockAlign + s * frameBytes, from,
                            frameBytes);
            }
        }
        m_discard = nextDiscard;
        m_outputPosition = static_cast<uint32_t>(next);
        *count = n;
        if (n != 0 || *passes || *ends)
            return kOk;
    }
}

Result CQmslAacSource::SubmitNext(CQmslFeederVoice* voice, uint8_t* destination,
                                  uint32_t destinationBytes, StreamBufferRecord* record,
                                  int32_t* loopsLeft)
{
    if (m_file == nullptr || m_table == nullptr || m_decoders[0] == nullptr ||
        destination == nullptr)
        return kErrorFail;
    if (voice == nullptr || voice->Voice() == nullptr || record == nullptr)
        return kFalse;
    const int32_t loops = loopsLeft != nullptr ? *loopsLeft : 0;
    uint32_t count = 0;
    bool passes = false, ends = false;
    const Result decoded =
        DecodeBuffer(destination, destinationBytes, loops != 0, &count, &passes, &ends);
    if (decoded != kOk)
        return decoded;
    if (passes && loops > 0 && loopsLeft != nullptr)
        --*loopsLeft;
    if (count == 0)
        return kFalse;
    record->frames = count;
    record->endPosition = m_outputPosition;
    record->flags = static_cast<uint8_t>((passes ? kRecordPassesLoop : 0) |
                                         (ends ? kRecordEndsStream : 0));
    record->state = 1;
    host::audio::SourceBuffer buffer;
    buffer.flags = ends ? host::audio::kEndOfStream : 0;
    buffer.bytes = count * m_format.blockAlign;
    buffer.data = destination;
    buffer.context = record;
    const Result result = voice->SubmitBuffer(buffer);
    if (host::audio::Failed(result))
        record->state = 0;
    if (!ends) {
        // Keep the decoders' input full for the next buffer, with the loops
        // it will have.
        const bool nextLoopAllowed = loopsLeft != nullptr && *loopsLeft != 0;
        while (Feed(nextLoopAllowed) == kFed) {
        }
    }
    return result;
}

}  // namespace qmsl
