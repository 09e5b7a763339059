#include "support/sound/qmac_tone_writer.h"

#include "support/sound/ffmpeg_encoder.h"
#include "support/sound/stream_writer.h"

namespace testsupport {
namespace {

constexpr uint32_t kPacketSamples = 1024;
constexpr uint32_t kFlagLoop = 2;

}  // namespace

std::vector<uint8_t> EncodeQmacTone(const QmacToneSpec& spec)
{
    std::vector<EncodedAudio> layers(spec.layers.size());
    for (size_t l = 0; l < spec.layers.size(); ++l) {
        const QmacToneLayer& layer = spec.layers[l];
        if (!EncodeWithFfmpeg("aac", spec.sampleRate, spec.channelsPerLayer, spec.bitRate,
                              SineTone(spec.frames, spec.channelsPerLayer, layer.period, layer.amplitude),
                              &layers[l]) ||
            layers[l].frameSize != kPacketSamples || layers[l].packets.size() != layers[0].packets.size())
            return {};
    }
    if (layers.empty())
        return {};
    QmacSpec qmac;
    qmac.streams = static_cast<uint32_t>(layers.size());
    qmac.channelsPerStream = spec.channelsPerLayer;
    qmac.coreRate = spec.sampleRate;
    qmac.packets = static_cast<uint32_t>(layers[0].packets.size());
    const uint32_t total = qmac.packets * kPacketSamples;
    const uint32_t leading = layers[0].delay;
    if (total < leading + spec.frames)
        return {};
    qmac.leading = static_cast<uint16_t>(leading);
    qmac.trailing = static_cast<uint16_t>(total - leading - spec.frames);
    if (spec.loop) {
        // In samples of the packets, the encoder's delay included.
        const uint32_t start = leading + spec.loopStart;
        const uint32_t last = leading + spec.loopEnd - 1;
        qmac.flags = kFlagLoop;
        qmac.loopStartPacket = start / kPacketSamples;
        qmac.loopStartOffset = static_cast<uint16_t>(start % kPacketSamples);
        qmac.loopEndPacket = last / kPacketSamples;
        qmac.loopEndTrim = static_cast<uint16_t>(kPacketSamples - 1 - last % kPacketSamples);
    }
    for (uint32_t p = 0; p < qmac.packets; ++p)
        for (const EncodedAudio& layer : layers)
            qmac.packetBytes.push_back(layer.packets[p]);
    return WriteQmac(qmac);
}

}  // namespace testsupport
