#include "support/sound/voice_pack_writer.h"

#include "support/sound/audio_writer.h"

namespace testsupport {
namespace {

void Put32(std::vector<uint8_t>& out, uint64_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> BuildVoicePack(const VoicePackSpec& spec)
{
    const uint32_t entries = static_cast<uint32_t>(spec.lines.size());
    std::vector<uint8_t> out(4 + 8 * uint64_t{entries}, 0);
    Put32(out, 0, spec.count == 0xFFFFFFFFu ? entries : spec.count);
    for (uint32_t k = 0; k < entries; ++k) {
        const VoicePackLine& line = spec.lines[k];
        const uint32_t offset = static_cast<uint32_t>(out.size());
        out.insert(out.end(), line.bytes.begin(), line.bytes.end());
        Put32(out, 4 + 8 * uint64_t{k}, line.zeroOffset ? 0 : offset);
        Put32(out, 8 + 8 * uint64_t{k}, static_cast<uint32_t>(line.bytes.size()));
    }
    if (spec.truncateTo < out.size())
        out.resize(spec.truncateTo);
    return out;
}

std::vector<uint8_t> VoiceLine(uint32_t frames, int16_t value)
{
    WaveFileSpec wave;
    wave.samples.assign(frames, value);
    return WriteWaveFile(wave);
}

}  // namespace testsupport
