#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "host/media/source_reader.h"
#include "host/media/video_processor.h"

namespace {

TEST(MediaBlitTest, StudioRangeBlackAndWhiteBecomeFullRange)
{
    struct Case {
        const char* name;
        uint8_t luma;
        uint8_t expected;
    };
    const Case cases[] = {{"black", 16, 0}, {"white", 235, 255}, {"below black", 0, 0}};
    for (const Case& c : cases) {
        host::media::Sample sample;
        // 2 x 2 NV12: four luma bytes, one U/V pair.
        sample.data = {c.luma, c.luma, c.luma, c.luma, 128, 128};
        uint8_t pixels[2 * 12] = {};
        ASSERT_TRUE(host::media::BlitFrame(sample, 2, 2, pixels, 12)) << c.name;
        for (int32_t row = 0; row < 2; ++row) {
            for (int32_t col = 0; col < 2; ++col) {
                const uint8_t* p = pixels + row * 12 + col * 4;
                EXPECT_EQ(p[0], c.expected) << c.name;
                EXPECT_EQ(p[1], c.expected) << c.name;
                EXPECT_EQ(p[2], c.expected) << c.name;
                EXPECT_EQ(p[3], 0xFF) << c.name;
            }
        }
    }
}

TEST(MediaBlitTest, ASampleTooSmallForTheSizeIsRefused)
{
    host::media::Sample sample;
    sample.data.assign(5, 16);
    uint8_t pixels[16] = {};
    EXPECT_FALSE(host::media::BlitFrame(sample, 2, 2, pixels, 8));
    EXPECT_FALSE(host::media::BlitFrame(sample, 2, 2, pixels, 4));  // pitch too small
}

TEST(NullSourceReaderTest, OpensAnythingAndEndsAfterItsDuration)
{
    std::unique_ptr<host::media::SourceReader> reader = host::media::CreateSourceReader(nullptr);
    ASSERT_NE(reader, nullptr);
    host::media::StreamKind kind;
    ASSERT_TRUE(reader->GetStreamKind(0, &kind));
    EXPECT_EQ(kind, host::media::StreamKind::kVideo);
    EXPECT_FALSE(reader->GetStreamKind(1, &kind));
    host::media::VideoFormat format;
    ASSERT_TRUE(reader->GetVideoFormat(0, &format));
    int64_t last = -1;
    int32_t frames = 0;
    for (;;) {
        host::media::Sample sample;
        bool end = false;
        ASSERT_EQ(reader->ReadSample(0, &sample, &end), host::media::kOk);
        if (end)
            break;
        EXPECT_GT(sample.time, last);
        last = sample.time;
        uint8_t pixel[4 * 64 * 36];
        ASSERT_TRUE(host::media::BlitFrame(sample, format.width, format.height, pixel, 4 * 64));
        EXPECT_EQ(pixel[0], 0);  // black
        ASSERT_LT(++frames, 1000);
    }
    EXPECT_LE(last, host::media::kNullMovieDuration);
    EXPECT_EQ(frames, 30);
}

TEST(NullSourceReaderTest, ALongerReaderRoundsItsDurationUpToWholeFrames)
{
    struct Case {
        const char* name;
        int64_t duration;  // 100 ns
        int32_t frames;
    };
    const Case cases[] = {{"zero", 0, 1}, {"negative", -5, 1}, {"one frame", 333333, 1}, {"just over", 333334, 2},
                          {"two seconds", 20000000, 61}};
    for (const Case& c : cases) {
        std::unique_ptr<host::media::SourceReader> reader = host::media::CreateNullSourceReaderFor(c.duration);
        ASSERT_NE(reader, nullptr) << c.name;
        int32_t frames = 0;
        for (;;) {
            host::media::Sample sample;
            bool end = false;
            ASSERT_EQ(reader->ReadSample(0, &sample, &end), host::media::kOk) << c.name;
            if (end)
                break;
            ASSERT_LT(++frames, 1000) << c.name;
        }
        EXPECT_EQ(frames, c.frames) << c.name;
    }
}

}  // namespace
