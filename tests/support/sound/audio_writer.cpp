#include "support/sound/audio_writer.h"

#include <algorithm>
#include <cmath>

#include "support/byte_writer.h"
#include "support/package_writer.h"

namespace testsupport {
namespace {

constexpr int32_t kAdaptation[16] = {230, 230, 230, 230, 307, 409, 512, 614,
                                     768, 614, 512, 409, 307, 230, 230, 230};
constexpr int32_t kInitialDelta = 16;

}  // namespace

std::vector<uint8_t> Pcm16Bytes(const std::vector<int16_t>& samples)
{
    ByteWriter w;
    for (int16_t s : samples)
        w.I16(s);
    return w.Take();
}

AdpcmData EncodeAdpcmMono(const std::vector<int16_t>& samples, uint16_t blockAlign)
{
    AdpcmData out;
    out.blockAlign = blockAlign;
    out.samplesPerBlock = static_cast<uint16_t>((blockAlign - 7) * 2 + 2);
    ByteWriter w;
    for (size_t first = 0; first < samples.size(); first += out.samplesPerBlock) {
        const auto at = [&](size_t i) -> int32_t {
            return first + i < samples.size() ? samples[first + i] : 0;
        };
        int32_t sample2 = at(0);
        int32_t sample1 = at(1);
        int32_t delta = kInitialDelta;
        w.U8(0).I16(static_cast<int16_t>(delta)).I16(static_cast<int16_t>(sample1))
            .I16(static_cast<int16_t>(sample2));
        uint8_t pending = 0;
        for (uint32_t i = 2; i < out.samplesPerBlock; ++i) {
            const int32_t predicted = (sample1 * 256) >> 8;
            int32_t code = static_cast<int32_t>(
                std::lround(static_cast<double>(at(i) - predicted) / delta));
            code = std::clamp(code, -8, 7);
            const int32_t value = std::clamp(predicted + code * delta, -32768, 32767);
            sample2 = sample1;
            sample1 = value;
            const int32_t nibble = code & 0xF;
            delta = std::max(16, (kAdaptation[nibble] * delta) >> 8);
            if (i % 2 == 0)
                pending = static_cast<uint8_t>(nibble << 4);
            else
                w.U8(static_cast<uint8_t>(pending | nibble));
        }
        if (out.samplesPerBlock % 2 == 1)
            w.U8(pending);
    }
    out.bytes = w.Take();
    return out;
}

std::vector<uint8_t> WriteWaveFile(const WaveFileSpec& spec)
{
    ByteWriter w;
    const uint32_t dataBytes = static_cast<uint32_t>(spec.samples.size() * 2);
    const uint32_t smplBytes = spec.loop ? 36 + 24 : 0;
    w.Chars("RIFF").U32(4 + (8 + 16) + (8 + dataBytes) + (spec.loop ? 8 + smplBytes : 0));
    w.Chars("WAVE");
    w.Chars("fmt ").U32(16).U16(1).U16(spec.channels).U32(spec.sampleRate)
        .U32(spec.sampleRate * spec.channels * 2).U16(static_cast<uint16_t>(spec.channels * 2))
        .U16(16);
    w.Chars("data").U32(dataBytes);
    for (int16_t s : spec.samples)
        w.I16(s);
    if (spec.loop) {
        w.Chars("smpl").U32(smplBytes);
        w.U32(0).U32(0).U32(1000000000u / std::max<uint32_t>(spec.sampleRate, 1)).U32(60).U32(0)
            .U32(0).U32(0).U32(1).U32(0);
        w.U32(0).U32(0).U32(spec.loopStart).U32(spec.loopEnd).U32(0).U32(0);
    }
    return w.Take();
}

std::vector<int16_t> ToneSamples(uint32_t frames, uint32_t period, int16_t amplitude)
{
    const int64_t cycle = std::max<uint32_t>(period, 4);
    const int64_t quarter = cycle / 4;
    std::vector<int16_t> samples(frames);
    for (uint32_t f = 0; f < frames; ++f) {
        // Phase shifted by a quarter so that the tone starts at 0 rising:
        // up from -A to +A over half a cycle, then back down.
        const int64_t phase = (f + quarter) % cycle;
        const int64_t half = cycle / 2;
        const int64_t rise = phase < half ? phase : cycle - phase;
        samples[f] = static_cast<int16_t>(-amplitude + 2 * amplitude * rise / half);
    }
    return samples;
}

BankElementSpec PcmElement(uint32_t frames, int16_t value, uint32_t rate)
{
    BankElementSpec e;
    e.sampleRate = rate;
    e.data = Pcm16Bytes(std::vector<int16_t>(frames, value));
    return e;
}

BuiltBank BuildWaveBank(const BankSpec& spec)
{
    BuiltBank built;
    ByteWriter w;
    ByteWriter data;
    const uint32_t cueCount =
        spec.cueCount == kAuto ? static_cast<uint32_t>(spec.cues.size()) : spec.cueCount;
    w.Chars("QWB2").U8(0).U8(spec.priorityBias).U16(static_cast<uint16_t>(cueCount)).U32(0)
        .F32(spec.volume).U32(spec.outputCode);
    const size_t nameTableAt = w.Placeholder32();
    std::vector<size_t> cueSlots;
    for (size_t i = 0; i < spec.cues.size(); ++i)
        cueSlots.push_back(w.Placeholder32());
    built.cueOffsets.assign(spec.cues.size(), 0);
    for (size_t c = 0; c < spec.cues.size(); ++c) {
        const BankCueSpec& cue = spec.cues[c];
        if (cue.absent)
            continue;
        w.Align(4);
        const uint32_t at = static_cast<uint32_t>(w.Size());
        built.cueOffsets[c] = at;
        w.Patch32(cueSlots[c], at);
        const uint16_t flags =
            static_cast<uint16_t>(cue.flags | (cue.stride != 0 ? 0x4000 : 0));
        w.U16(flags).U8(cue.priority).U8(static_cast<uint8_t>(cue.elements.size()))
            .U8(cue.instanceLimit).U8(cue.groupId).U8(cue.groupLimit).U8(cue.variationCount)
            .F32(cue.minDistance).F32(cue.maxDistance).F32(cue.lowPassFactor)
            .U32(cue.lengthBase).U32(cue.lengthRange).U32(cue.fadeInBase).U32(cue.fadeInRange)
            .U32(cue.fadeOutBase).U32(cue.fadeOutRange);
        if (cue.stride != 0) {
            w.U16(cue.tableOffset).U16(cue.stride);
            w.Fill(cue.tableOffset > 48 ? cue.tableOffset - 48 : 0);
        }
        for (size_t e = 0; e < cue.elements.size(); ++e) {
            const BankElementSpec& el = cue.elements[e];
            const size_t start = w.Size();
            const uint32_t offset = static_cast<uint32_t>(data.Size());
            data.Bytes(el.data.data(), el.data.size());
            data.Align(4);
            uint32_t frames = el.frames;
            if (frames == kAuto) {
                frames = el.codec == 1 && el.blockAlign != 0
                             ? static_cast<uint32_t>(el.data.size() / el.blockAlign) *
                                   el.samplesPerBlock
                             : static_cast<uint32_t>(el.data.size() / 2 /
                                                     std::max<uint32_t>(el.channels, 1));
            }
            w.U32((el.sampleRate & 0xFFFFF) | (el.codec & 0xF) << 20 | el.channels << 24)
                .U16(el.blockAlign).U16(el.samplesPerBlock).U32(el.placement).U32(frames)
                .U32(el.dataOffset == kAuto ? offset : el.dataOffset)
                .U32(el.dataBytes == kAuto ? static_cast<uint32_t>(el.data.size()) : el.dataBytes)
                .U32(el.loopStart).U8(el.flags).U8(el.variationIndex).U8(el.lfePercent)
                .U8(el.sendPercent).F32(el.volume).F32(el.volumeRange).F32(el.pitch)
                .F32(el.pitchRange).F32(el.panX).F32(el.panY).U32(el.cutoff).U32(el.cutoffRange)
                .U32(el.delay).U32(el.delayRange);
            if (cue.stride > 72 && e + 1 < cue.elements.size())
                w.Fill(cue.stride - (w.Size() - start));
        }
    }
    if (spec.nameTable) {
        w.Align(4);
        const uint32_t table = static_cast<uint32_t>(w.Size());
        built.nameTableOffset = table;
        w.Patch32(nameTableAt, table);
        w.Chars(spec.nameMagic.substr(0, 4)).U32(0).U32(16).U32(4);
        std::vector<size_t> entries;
        for (size_t c = 0; c < spec.cues.size(); ++c)
            entries.push_back(w.Placeholder32());
        for (size_t c = 0; c < spec.cues.size(); ++c) {
            if (spec.cues[c].name.empty())
                continue;
            w.Patch32(entries[c], static_cast<uint32_t>(w.Size() - entries[c]));
            w.CString(spec.cues[c].name);
        }
    }
    built.header = w.Take();
    built.data = data.Take();
    if (built.data.empty())
        built.data.push_back(0);  // a data block is never null
    return built;
}

std::vector<uint8_t> WaveBankFile(const char* magic, const std::vector<uint8_t>& body,
                                  uint32_t total)
{
    ByteWriter w;
    w.Chars(magic).Chars("0000");
    w.U32(total != kAuto ? total : static_cast<uint32_t>(12 + body.size()));
    w.Bytes(body.data(), body.size());
    return w.Take();
}

std::vector<uint8_t> StreamContainer(const std::vector<uint8_t>& stream)
{
    return StreamContainer(stream, 28);
}

std::vector<uint8_t> MusicStreamFile(const std::vector<uint8_t>& stream)
{
    constexpr uint32_t kHeaderSize = 28;
    constexpr size_t kEntryOffsetWord = 24;
    std::vector<uint8_t> file = StreamContainer(stream, kHeaderSize);
    for (size_t b = 0; b < 4; ++b)
        file[kEntryOffsetWord + b] = static_cast<uint8_t>(kHeaderSize >> (8 * b));
    return file;
}

std::vector<uint8_t> StreamContainer(const std::vector<uint8_t>& stream, uint32_t headerSize,
                                     const char* magic)
{
    ByteWriter w;
    w.Chars(magic).Chars("0000").U32(static_cast<uint32_t>(headerSize + stream.size()));
    w.U32(headerSize).U32(0).U32(1).U32(0);
    for (uint32_t at = 28; at < headerSize; ++at)
        w.U8(0);
    w.Bytes(stream.data(), stream.size());
    return w.Take();
}

}  // namespace testsupport

namespace testsupport {

void SedFile::Patch32(size_t position, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[position + i] = static_cast<uint8_t>(value >> (8 * i));
}

SedFile BuildSedFile(const SedSpec& spec)
{
    ItemPackageSpec package;
    package.items = spec.entries;
    package.withSizes = spec.withSizes;
    const ItemPackageFile built = BuildItemPackage(package);
    SedFile file;
    file.bytes = built.bytes;
    file.offsetTable = built.offsetTable;
    file.sizeTable = built.sizeTable;
    // The container version bytes the sound code checks.
    file.bytes[8] = 0;
    file.bytes[10] = 1;
    for (size_t i = 0; i < spec.entries.size(); ++i) {
        const uint8_t* cell = file.bytes.data() + file.offsetTable + i * 4;
        file.entryOffsets.push_back(static_cast<size_t>(cell[0] | cell[1] << 8 | cell[2] << 16 |
                                                        static_cast<uint32_t>(cell[3]) << 24));
    }
    if (spec.count != kAuto)
        file.Patch32(kItemCountWord, spec.count);
    if (spec.offsetTable != kAuto)
        file.Patch32(kItemOffsetsWord, spec.offsetTable);
    if (spec.sizeTable != kAuto)
        file.Patch32(kItemSizesWord, spec.sizeTable);
    return file;
}

SedFile BuildSedFile(const BuiltBank& bank)
{
    SedSpec spec;
    spec.entries = {WaveBankFile("_HBW", bank.header), WaveBankFile("_DBW", bank.data)};
    return BuildSedFile(spec);
}

}  // namespace testsupport

namespace testsupport {

std::vector<uint8_t> StreamContainerEntries(const std::vector<StreamEntrySpec>& entries)
{
    std::vector<std::vector<uint8_t>> bodies;
    for (const StreamEntrySpec& entry : entries) {
        std::vector<uint8_t> bytes;
        if (!entry.magic.empty()) {
            bytes.assign(64, 0);
            for (size_t i = 0; i < 4 && i < entry.magic.size(); ++i)
                bytes[i] = static_cast<uint8_t>(entry.magic[i]);
            bytes[15] = entry.version;
        }
        bytes.insert(bytes.end(), entry.body.begin(), entry.body.end());
        bodies.push_back(std::move(bytes));
    }
    const uint32_t headerSize = 24 + 4 * static_cast<uint32_t>(entries.size());
    uint32_t total = headerSize;
    for (const auto& body : bodies)
        total += static_cast<uint32_t>(body.size());
    ByteWriter w;
    w.Chars("_L1G").Chars("0000").U32(total).U32(headerSize).U32(0);
    w.U32(static_cast<uint32_t>(entries.size()));
    uint32_t offset = 0;
    for (const auto& body : bodies) {
        w.U32(offset);
        offset += static_cast<uint32_t>(body.size());
    }
    for (const auto& body : bodies)
        w.Bytes(body.data(), body.size());
    return w.Take();
}

}  // namespace testsupport
