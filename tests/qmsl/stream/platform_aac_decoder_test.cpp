// The platform's AAC decoders behind the source's decoder interface: the
// user data the source builds (its wave-info tail and config) sets them up.
#include "qmsl/stream/platform_aac_decoder.h"

#include <gtest/gtest.h>

namespace qmsl {
namespace {

using host::audio::kErrorFail;
using host::audio::kOk;

TEST(PlatformAacDecoder, SourceUserDataSetsTheDecoderUp)
{
    struct Case {
        const char* name;
        uint32_t coreRate;
        uint32_t outputRate;
        uint32_t channels;
    };
    const Case cases[] = {
        {"AAC-LC stereo", 48000, 48000, 2},
        {"AAC-LC 5.1", 48000, 48000, 6},
        {"SBR stereo", 24000, 48000, 2},
        {"SBR mono", 22050, 44100, 1},
    };
    const AacDecoderFactory factory = PlatformAacDecoderFactory();
    for (const Case& c : cases) {
        uint8_t userData[17];
        const uint32_t bytes = BuildAacUserData(c.coreRate, c.outputRate, c.channels, userData);
        ASSERT_NE(bytes, 0u) << c.name;
        IAacDecoder* decoder = factory.create(factory.user);
        ASSERT_NE(decoder, nullptr);
        EXPECT_EQ(decoder->SetInputType({c.coreRate, c.channels, userData, bytes}), kOk) << c.name;
        if (c.outputRate != c.coreRate) {
            EXPECT_EQ(decoder->SetOutputType(c.coreRate, c.channels, 0), kErrorFail)
                << c.name << ": SBR output is at twice the core rate";
        }
        EXPECT_EQ(decoder->SetOutputType(c.outputRate, c.channels, 0), kOk) << c.name;
        EXPECT_TRUE(decoder->AcceptsInput()) << c.name;
        factory.destroy(decoder, factory.user);
    }
    // The wave-info tail alone carries no config.
    uint8_t tail[12] = {};
    IAacDecoder* decoder = factory.create(factory.user);
    EXPECT_EQ(decoder->SetInputType({48000, 2, tail, sizeof(tail)}), kErrorFail);
    factory.destroy(decoder, factory.user);
}

}  // namespace
}  // namespace qmsl
