// The feeder's command operations: each fills the command record and hands
// it to the feeder's thread.
#include "qmsl/stream/stream_feeder.h"

namespace qmsl {

using host::audio::Result;

Result CQmslStreamFeeder::FeedStart(StreamSourceSlot* slot, uint32_t voiceFlags, float gain,
                                    float ratio, uint32_t loopCount, uint32_t playFlags,
                                    uint8_t selector)
{
    if (m_engine == nullptr)
        return host::audio::kErrorNotInitialized;
    if (slot == nullptr)
        return host::audio::kErrorInvalidArg;
    FeederCommand c;
    c.type = kCmdStart;
    c.slot = slot;
    c.voiceFlags = voiceFlags;
    c.startGain = gain;
    c.startRatio = ratio;
    c.startLoopCount = loopCount;
    c.playFlags = playFlags;
    c.selector = selector;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedStop()
{
    FeederCommand c;
    c.type = kCmdStop;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedPause(bool pause)
{
    FeederCommand c;
    c.type = kCmdPause;
    c.pause = pause;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetGain(float gain)
{
    FeederCommand c;
    c.type = kCmdGain;
    c.gain = gain;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetPartGain(uint32_t part, float gain)
{
    FeederCommand c;
    c.type = kCmdPartGain;
    c.part = part;
    c.partGain = gain;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetPitch(float octaves)
{
    FeederCommand c;
    c.type = kCmdPitch;
    c.pitch = octaves;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetRatio(float ratio)
{
    FeederCommand c;
    c.type = kCmdRatio;
    c.ratio = ratio;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetPan(float pan)
{
    FeederCommand c;
    c.type = kCmdPan;
    c.pan = pan;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetAngles(float x, float y)
{
    FeederCommand c;
    c.type = kCmdAngles;
    c.angles[0] = x;
    c.angles[1] = y;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetLoopCount(uint32_t count)
{
    FeederCommand c;
    c.type = kCmdLoopCount;
    c.loopCount = count;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetEffectSend(float level)
{
    FeederCommand c;
    c.type = kCmdEffectSend;
    c.send = level;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetLowPass(uint32_t hz)
{
    FeederCommand c;
    c.type = kCmdLowPass;
    c.lowPass = hz;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetHighPass(uint32_t hz)
{
    FeederCommand c;
    c.type = kCmdHighPass;
    c.highPass = hz;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetFilter(uint32_t slot, const FilterParams& params)
{
    if (m_engine == nullptr)
        return host::audio::kErrorNotInitialized;
    FeederCommand c;
    c.type = kCmdFilter;
    c.filterSlot = slot;
    // A description that does not convert is refused before it is posted.
    if (!FilterParamsToCoefficients(params, &c.filter))
        return host::audio::kErrorInvalidArg;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetMatrix(const float* matrix8x8)
{
    FeederCommand c;
    c.type = kCmdMatrix;
    c.matrix = matrix8x8;
    return HandOff(c);
}

}  // namespace qmsl
