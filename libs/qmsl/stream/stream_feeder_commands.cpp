// The feeder's command operations: each fills the command record and hands
// it to the feeder's thread. Commands of one value go through Post.
#include "qmsl/stream/stream_feeder.h"

namespace qmsl {

using host::audio::Result;

CQmslStreamFeeder::FeederCommand CQmslStreamFeeder::Command(CommandType type)
{
    FeederCommand c;
    c.type = type;
    return c;
}

template <typename T>
Result CQmslStreamFeeder::Post(CommandType type, T FeederCommand::*field, T value)
{
    FeederCommand c = Command(type);
    c.*field = value;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedStart(StreamSourceSlot* slot, uint32_t voiceFlags, float gain,
                                    float ratio, uint32_t loopCount, uint32_t playFlags,
                                    uint8_t selector)
{
    if (m_engine == nullptr)
        return host::audio::kErrorNotInitialized;
    if (slot == nullptr)
        return host::audio::kErrorInvalidArg;
    FeederCommand c = Command(kCmdStart);
    c.slot = slot;
    c.voiceFlags = voiceFlags;
    c.startGain = gain;
    c.startRatio = ratio;
    c.startLoopCount = loopCount;
    c.playFlags = playFlags;
    c.selector = selector;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedStop() { return HandOff(Command(kCmdStop)); }

Result CQmslStreamFeeder::FeedPause(bool pause) { return Post(kCmdPause, &FeederCommand::pause, pause); }

Result CQmslStreamFeeder::FeedSetGain(float gain) { return Post(kCmdGain, &FeederCommand::gain, gain); }

Result CQmslStreamFeeder::FeedSetPartGain(uint32_t part, float gain)
{
    FeederCommand c = Command(kCmdPartGain);
    c.part = part;
    c.partGain = gain;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetPitch(float octaves) { return Post(kCmdPitch, &FeederCommand::pitch, octaves); }

Result CQmslStreamFeeder::FeedSetRatio(float ratio) { return Post(kCmdRatio, &FeederCommand::ratio, ratio); }

Result CQmslStreamFeeder::FeedSetPan(float pan) { return Post(kCmdPan, &FeederCommand::pan, pan); }

Result CQmslStreamFeeder::FeedSetAngles(float x, float y)
{
    FeederCommand c = Command(kCmdAngles);
    c.angles[0] = x;
    c.angles[1] = y;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetLoopCount(uint32_t count)
{
    return Post(kCmdLoopCount, &FeederCommand::loopCount, count);
}

Result CQmslStreamFeeder::FeedSetEffectSend(float level) { return Post(kCmdEffectSend, &FeederCommand::send, level); }

Result CQmslStreamFeeder::FeedSetLowPass(uint32_t hz) { return Post(kCmdLowPass, &FeederCommand::lowPass, hz); }

Result CQmslStreamFeeder::FeedSetHighPass(uint32_t hz) { return Post(kCmdHighPass, &FeederCommand::highPass, hz); }

Result CQmslStreamFeeder::FeedSetFilter(uint32_t slot, const FilterParams& params)
{
    if (m_engine == nullptr)
        return host::audio::kErrorNotInitialized;
    FeederCommand c = Command(kCmdFilter);
    c.filterSlot = slot;
    // A description that does not convert is refused before it is posted.
    if (!FilterParamsToCoefficients(params, &c.filter))
        return host::audio::kErrorInvalidArg;
    return HandOff(c);
}

Result CQmslStreamFeeder::FeedSetMatrix(const float* matrix8x8)
{
    return Post(kCmdMatrix, &FeederCommand::matrix, matrix8x8);
}

}  // namespace qmsl
