#include "support/sound/stream_writer.h"

#include "support/byte_writer.h"

namespace testsupport {
namespace {

const uint8_t kPcmGuid[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                              0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
const uint8_t kFloatGuid[16] = {0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

}  // namespace

std::vector<uint8_t> WriteRiff(const char* form, const std::vector<RiffChunk>& chunks,
                               uint32_t riffSize)
{
    ByteWriter w;
    w.Chars("RIFF");
    const size_t sizeAt = w.Placeholder32();
    w.Chars(form);
    for (const RiffChunk& chunk : chunks) {
        w.Chars(chunk.id);
        w.U32(chunk.declaredSize != 0xFFFFFFFFu ? chunk.declaredSize
                                                : static_cast<uint32_t>(chunk.payload.size()));
        w.Bytes(chunk.payload.data(), chunk.payload.size());
        if (chunk.payload.size() % 2 != 0)
            w.U8(0);
    }
    w.Patch32(sizeAt, riffSize != 0xFFFFFFFFu ? riffSize : static_cast<uint32_t>(w.Size() - 8));
    return w.Take();
}

RiffChunk FormatChunk(const FormatSpec& spec)
{
    const uint16_t blockAlign = spec.blockAlign != 0xFFFF
                                    ? spec.blockAlign
                                    : static_cast<uint16_t>(spec.bitsPerSample * spec.channels / 8);
    ByteWriter w;
    w.U16(spec.tag).U16(spec.channels).U32(spec.sampleRate);
    w.U32(spec.averageBytes != 0xFFFFFFFFu ? spec.averageBytes : spec.sampleRate * blockAlign);
    w.U16(blockAlign).U16(spec.bitsPerSample);
    if (spec.chunkBytes >= 18)
        w.U16(spec.extraSize);
    if (spec.chunkBytes >= 40) {
        w.U16(spec.bitsPerSample).U32(spec.channelMask);
        w.Bytes(spec.floatSubFormat ? kFloatGuid : kPcmGuid, 16);
    }
    return {"fmt ", w.Take()};
}

RiffChunk SamplerChunk(uint32_t loopStart, uint32_t loopEnd, uint32_t loopType,
                       uint32_t loopCount, uint32_t samplerData)
{
    ByteWriter w;
    w.U32(0).U32(0).U32(20833).U32(60).U32(0).U32(0).U32(0);
    w.U32(loopCount).U32(samplerData);
    w.U32(0).U32(loopType).U32(loopStart).U32(loopEnd).U32(0).U32(0);
    return {"smpl", w.Take()};
}

RiffChunk DataChunk(const std::vector<uint8_t>& bytes)
{
    return {"data", bytes};
}

RiffChunk DecodedSizeChunk(const std::vector<uint32_t>& cumulative)
{
    ByteWriter w;
    for (uint32_t value : cumulative)
        w.U32(value);
    return {"dpds", w.Take()};
}

std::vector<uint8_t> CountingPcm16(uint32_t frames, uint16_t channels)
{
    ByteWriter w;
    for (uint32_t f = 0; f < frames; ++f)
        for (uint16_t c = 0; c < channels; ++c)
            w.U16(static_cast<uint16_t>((f * 8u + c) % 32768u));
    return w.Take();
}

}  // namespace testsupport

namespace testsupport {

std::vector<uint8_t> WriteQmac(const QmacSpec& spec)
{
    constexpr uint32_t kAutoValue = 0xFFFFFFFFu;
    auto pick = [](uint32_t value, uint64_t automatic) {
        return value != kAutoValue ? value : static_cast<uint32_t>(automatic);
    };
    ByteWriter table;
    ByteWriter data;
    for (uint32_t p = 0; p < spec.packets; ++p) {
        for (uint32_t s = 0; s < spec.streams; ++s) {
            if (!spec.packetBytes.empty()) {
                const std::vector<uint8_t>& packet = spec.packetBytes[p * spec.streams + s];
                table.U32(static_cast<uint32_t>(packet.size()));
                data.Bytes(packet.data(), packet.size());
                continue;
            }
            const uint32_t size = 8 + (p + s) % 3;
            table.U32(size);
            data.U32(p).U8(static_cast<uint8_t>(s)).Fill(size - 5, 0xEE);
        }
    }
    const uint32_t tableOffset = pick(spec.tableOffset, 64);
    const uint32_t dataOffset = pick(spec.dataOffset, 64 + table.Size());
    const uint16_t channelField =
        spec.channelField != 0xFFFF
            ? spec.channelField
            : static_cast<uint16_t>(spec.version >= 0x01010000
                                        ? (spec.streams << 8) | spec.channelsPerStream
                                        : spec.channelsPerStream);
    ByteWriter w;
    w.Chars("QMAC").U32(spec.version);
    w.U32(pick(spec.containerSize, 64 + table.Size() + data.Size()));
    w.U32(dataOffset).U32(pick(spec.dataSize, data.Size())).U32(spec.flags).U32(spec.coreRate);
    w.U32(pick(spec.totalSamples, uint64_t{spec.packets} * 1024));
    w.U16(channelField).U16(spec.samplesPerFrame).U16(spec.leading).U16(spec.trailing);
    w.U32(spec.loopStartPacket).U32(spec.loopEndPacket).U16(spec.loopStartOffset)
        .U16(spec.loopEndTrim).U32(0);
    w.U32(tableOffset).U32(pick(spec.tableEntries, uint64_t{spec.packets} * spec.streams));
    w.Bytes(table.Data(), table.Size());
    w.Bytes(data.Data(), data.Size());
    return w.Take();
}

}  // namespace testsupport
