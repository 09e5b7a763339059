#include "qmsl/stream/xwma_source.h"

#include <algorithm>
#include <cstring>

#include "qmsl/stream/feeder_voice.h"
#include "qmsl/stream/riff_walk.h"
#include "qmsl/stream/str_file.h"
#include "qmsl/stream/stream_bytes.h"

namespace qmsl {

using host::audio::kErrorFail;
using host::audio::kFalse;
using host::audio::kOk;
using host::audio::Result;

namespace {

constexpr uint16_t kMaxXwmaChannels = 6;

}  // namespace

bool IsXwmaStream(const uint8_t* bytes, uint32_t count)
{
    return bytes != nullptr && count > 11 && IsId(bytes, "RIFF") && IsId(bytes + 8, "XWMA");
}

CQmslXwmaSource::~CQmslXwmaSource()
{
    Close();
}

Result CQmslXwmaSource::Close()
{
    StopDecodeThread();
    ForgetRing();
    m_table = nullptr;
    DropFile();
    m_duration = 0.0f;
    return kOk;
}

uint32_t CQmslXwmaSource::Entry(uint32_t index) const
{
    return ReadLe32(m_table + uint64_t{index} * 4);
}

namespace {

// What the chunk walk of an XWMA file collects.
struct XwmaChunks {
    CQmslStrFile* file = nullptr;
    uint8_t format[kMaxFormatBytes] = {};
    bool haveFormat = false, haveTable = false, haveData = false;
    uint64_t tableOffset = 0, dataOffset = 0;
    uint32_t tableBytes = 0, dataBytes = 0;
};

Result VisitXwmaChunk(void* context, const uint8_t* id, uint64_t payload, uint32_t size)
{
    auto* chunks = static_cast<XwmaChunks*>(context);
    if (IsId(id, "fmt ")) {
        if (chunks->haveFormat || size > kMaxFormatBytes)
            return kErrorFail;
        std::memset(chunks->format, 0, sizeof(chunks->format));
        if (chunks->file->Read(chunks->format, size, payload, nullptr) != kStrFileOk)
            return kErrorFail;
        chunks->haveFormat = true;
    } else if (IsId(id, "dpds")) {
        if (chunks->haveTable || size < 4 || size % 4 != 0)
            return kErrorFail;
        chunks->tableOffset = payload;
        chunks->tableBytes = size;
        chunks->haveTable = true;
    } else if (IsId(id, "data")) {
        chunks->dataOffset = payload;
        chunks->dataBytes = size;
        chunks->haveData = true;
        return kRiffStop;  // a table after the packets is not found
    }
    return kRiffContinue;
}

}  // namespace

Result CQmslXwmaSource::Open(CQmslStrFile* file, uint64_t offset)
{
    Close();
    if (file == nullptr || !file->IsOpen())
        return kErrorFail;
    HoldFile(file);
    XwmaChunks chunks;
    chunks.file = file;
    const Result walked = WalkRiffChunks(file, offset, "XWMA", &VisitXwmaChunk, &chunks);
    if (walked != kOk)
        return walked;
    const uint64_t fileSize = file->GetSize();
    const bool haveFormat = chunks.haveFormat, haveTable = chunks.haveTable,
               haveData = chunks.haveData;
    const uint64_t tableOffset = chunks.tableOffset, dataOffset = chunks.dataOffset;
    const uint32_t tableBytes = chunks.tableBytes, dataBytes = chunks.dataBytes;
    const uint8_t* raw = chunks.format;
    if (!haveFormat || !haveTable || !haveData)
        return kErrorFail;

    host::audio::WaveFormat format;
    format.formatTag = ReadLe16(raw);
    format.channels = ReadLe16(raw + 2);
    format.sampleRate = ReadLe32(raw + 4);
    format.averageBytesPerSecond = ReadLe32(raw + 8);
    format.blockAlign = ReadLe16(raw + 12);
    format.bitsPerSample = ReadLe16(raw + 14);
    const uint16_t tag = format.formatTag == host::audio::kFormatExtensible ? ReadLe16(raw + 24)
                                                                            : format.formatTag;
    if (format.channels < 1 || format.channels > kMaxXwmaChannels)
        return kErrorUnexpected;
    if ((tag != host::audio::kFormatWma2 && tag != host::audio::kFormatWmaPro) ||
        format.sampleRate < kMinStreamRate || format.sampleRate > kMaxStreamRate)
        return kErrorUnexpected;
    format.formatTag = tag;
    m_format = format;
    // A PCM frame or packet of 0 bytes would divide by zero below.
    if (GetBlockAlign() == 0 || format.blockAlign == 0)
        return kErrorUnexpected;
    const uint32_t packets = tableBytes / 4;
    if (uint64_t{packets} * format.blockAlign != dataBytes)
        return kErrorUnexpected;
    // The table and the packets must lie inside the file.
    if (tableOffset + tableBytes > fileSize || dataOffset + dataBytes > fileSize)
        return kErrorUnexpected;

    uint32_t last = 0;
    if (file->IsMemory()) {
        m_table = file->GetPointer(tableOffset);
    } else if (m_lent != nullptr) {
        if (tableBytes >= m_lentSize)
            return kErrorFail;
        if (file->Read(m_lent, tableBytes, tableOffset, nullptr) != kStrFileOk)
            return kErrorFail;
        m_table = m_lent;
    } else {
        uint8_t entry[4];
        if (file->Read(entry, 4, tableOffset + tableBytes - 4, nullptr) != kStrFileOk)
            return kErrorFail;
        last = ReadLe32(entry);
    }
    m_packetCount = packets;
    if (m_table != nullptr) {
        // Cumulative sizes never decrease; a table that does would give
        // packets of negative length.
        for (uint32_t i = 1; i < packets; ++i) {
            if (Entry(i) < Entry(i - 1)) {
                m_table = nullptr;
                return kErrorUnexpected;
            }
        }
        last = Entry(packets - 1);
    }
    m_totalFrames = last / GetBlockAlign();
    m_dataSize = dataBytes;
    m_dataStart = dataOffset;
    m_readPosition = 0;
    m_duration = static_cast<float>(m_totalFrames) / static_cast<float>(m_format.sampleRate);
    return kOk;
}

Result CQmslXwmaSource::Start(uint32_t startFrame, uint32_t)
{
    if (m_file == nullptr || m_table == nullptr || !m_file->IsOpen() ||
        startFrame >= m_totalFrames)
        return kErrorFail;
    const uint64_t target = uint64_t{startFrame} * GetBlockAlign();
    uint32_t packet = 0;
    while (packet < m_packetCount && Entry(packet) <= target)
        ++packet;
    if (packet == m_packetCount)
        return kErrorFail;
    m_packet = packet;
    m_readPosition = packet * m_format.blockAlign;
    m_requestedStart = m_startFrame = m_position = startFrame;
    ForgetRing();
    if (m_file->IsMemory())
        return kOk;
    if (m_lent == nullptr)
        return kErrorFail;
    const uint64_t tableBytes = uint64_t{m_packetCount} * 4;
    if (tableBytes >= m_lentSize)
        return kErrorFail;
    uint32_t ringSize = static_cast<uint32_t>(m_lentSize - tableBytes);
    ringSize -= ringSize % m_format.blockAlign;
    if (ringSize / m_format.blockAlign < kMinRingPackets)
        return kErrorFail;
    const uint32_t rest = m_dataSize - m_readPosition;
    const bool whole = ringSize >= rest;
    return BeginRing(m_lent + tableBytes, whole ? rest : ringSize, whole);
}

int64_t CQmslXwmaSource::Produce(uint8_t* destination, uint32_t bytes)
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

Result CQmslXwmaSource::SubmitNext(CQmslFeederVoice* voice, uint8_t* destination,
                                   uint32_t destinationBytes, StreamBufferRecord* record,
                                   int32_t*)
{
    if (m_file == nullptr || m_table == nullptr || destination == nullptr ||
        destinationBytes < m_format.blockAlign)
        return kErrorFail;
    if (voice == nullptr || voice->Voice() == nullptr || record == nullptr ||
        m_packet >= m_packetCount)
        return kFalse;
    const uint32_t frameBytes = GetBlockAlign();
    const uint32_t prev = m_packet == 0 ? 0 : Entry(m_packet - 1);
    const uint32_t cur = Entry(m_packet);
    uint64_t packetFrames = (cur - prev) / frameBytes;
    const uint32_t cumulative = cur / frameBytes;
    const bool ends = cumulative >= m_totalFrames;
    if (ends)
        packetFrames -= std::min<uint64_t>(packetFrames, cumulative - m_totalFrames);
    const uint32_t next = std::min(cumulative, m_totalFrames);
    const uint32_t before = prev / frameBytes;
    const uint32_t skip = m_position > before ? m_position - before : 0;
    const uint8_t* packet = nullptr;
    if (m_ring != nullptr) {
        if (!TakeBytes(destination, m_format.blockAlign))
            return kFalse;
        packet = destination;
    } else {
        packet = m_file->GetPointer(m_dataStart + uint64_t{m_packet} * m_format.blockAlign);
    }
    ++m_packet;
    m_position = next;
    record->decodedBytes = cur - prev;
    record->packetCount = 1;
    record->frames = static_cast<uint32_t>(packetFrames > skip ? packetFrames - skip : 0);
    record->endPosition = next;
    record->flags = ends ? kRecordEndsStream : 0;
    record->state = 1;
    host::audio::SourceBuffer buffer;
    buffer.flags = ends ? host::audio::kEndOfStream : 0;
    buffer.bytes = m_format.blockAlign;
    buffer.data = packet;
    buffer.playBegin = skip;
    buffer.playLength = record->frames;
    buffer.context = record;
    const Result result = voice->SubmitBuffer(buffer, &record->decodedBytes, 1);
    if (host::audio::Failed(result))
        record->state = 0;
    return result;
}

Result CQmslXwmaSource::SubmitWhole(CQmslFeederVoice* voice, StreamBufferRecord* record)
{
    if (m_file == nullptr || !m_file->IsMemory())
        return kFalse;
    if (m_table == nullptr)
        return kErrorFail;
    if (voice == nullptr || voice->Voice() == nullptr || record == nullptr)
        return kFalse;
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
    record->packetCount = static_cast<uint16_t>(std::min<uint32_t>(m_packetCount, 0xFFFF));
    const Result result = voice->SubmitBuffer(buffer, m_table, m_packetCount);
    if (host::audio::Failed(result))
        record->state = 0;
    return result;
}

}  // namespace qmsl
