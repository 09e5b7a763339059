// Screen capture: the file name, the bitmap bytes from exact and padded
// rows, what the writer refuses, a failed open, and the queued callback.
#include "graphics/screen_capture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/frame/render_frame.h"
#include "host/os/local_time.h"
#include "qmgl/core/file/stream/output_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "support/arena_scope.h"
#include "support/engine_context_scope.h"
#include "support/recording_allocator.h"

namespace {

class MemoryStream final : public qmgl::COutputStream {
public:
    bool WriteByte(uint8_t byte) override
    {
        if (failAfter == 0)
            return false;
        --failAfter;
        bytes.push_back(byte);
        return true;
    }
    uint64_t Write(const void* data, uint64_t, uint64_t count) override
    {
        if (failAfter < count)
            return 0;
        failAfter -= count;
        const auto* p = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), p, p + count);
        return count;
    }
    std::vector<uint8_t> bytes;
    uint64_t failAfter = UINT64_MAX;
};

// Rows of pixels `pitch` bytes apart (the padding filled with 0xEE), each
// word's bytes from the highest: red, green, blue, alpha for format 9.
class FakeTarget final : public Graphics::BitmapSource {
public:
    FakeTarget(int32_t width, int32_t height, uint32_t pitch, const std::vector<uint32_t>& rgba)
        : width(width), height(height), pitch(pitch), memory(static_cast<size_t>(pitch) * height, 0xEE)
    {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t p = rgba[static_cast<size_t>(y * width + x)];
                uint8_t* at = &memory[static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4];
                at[0] = static_cast<uint8_t>(p >> 24);
                at[1] = static_cast<uint8_t>(p >> 16);
                at[2] = static_cast<uint8_t>(p >> 8);
                at[3] = static_cast<uint8_t>(p);
            }
    }
    int32_t GetWidth() const override { return width; }
    int32_t GetHeight() const override { return height; }
    uint32_t GetFormat() const override { return format; }
    uint32_t Map(const uint8_t** rows) override
    {
        ++maps;
        *rows = mapFails ? nullptr : memory.data();
        return mapFails ? 0 : pitch;
    }
    void Unmap() override { ++unmaps; }

    int32_t width, height;
    uint32_t pitch;
    std::vector<uint8_t> memory;
    uint32_t format = 9;
    bool mapFails = false;
    int maps = 0, unmaps = 0;
};

uint32_t ScreenCaptureWord(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST(ScreenCapture, ThePathIsNamedAfterTheLocalTime)
{
    char path[Graphics::kCapturePathLength + 1];
    host::os::CalendarTime time;
    time.year = 2024, time.month = 3, time.day = 5, time.hour = 7, time.minute = 8, time.second = 9;
    Graphics::FormatCapturePath(path, "shots", time);
    EXPECT_STREQ(path, "shots/screen_capture(2024-03-05-07-08-09).bmp");
    const std::string longFolder(2000, 'f');
    Graphics::FormatCapturePath(path, longFolder.c_str(), time);
    EXPECT_EQ(std::strlen(path), Graphics::kCapturePathLength);
}

TEST(ScreenCapture, ARedAndABluePixelGiveTheHeaderAndSwappedBytes)
{
    testsupport::EngineContextScope engine;
    FakeTarget target(2, 1, 8, {0xFF0000FFu, 0x0000FFFFu});
    MemoryStream out;
    ASSERT_TRUE(Graphics::WriteBitmap(&target, &out));
    const std::vector<uint8_t>& b = out.bytes;
    ASSERT_EQ(b.size(), 54u + 8u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    struct Field {
        size_t offset;
        uint32_t value;
    } fields[] = {{2, 0}, {6, 0}, {10, 54}, {14, 40}, {18, 2}, {22, 0xFFFFFFFFu}, {30, 0}, {34, 0},
                  {38, 0}, {42, 0}, {46, 0}, {50, 0}};
    for (const Field& f : fields)
        EXPECT_EQ(ScreenCaptureWord(b, f.offset), f.value) << "offset " << f.offset;
    EXPECT_EQ(b[26] | b[27] << 8, 1);
    EXPECT_EQ(b[28] | b[29] << 8, 32);
    EXPECT_EQ(std::vector<uint8_t>(b.begin() + 54, b.end()),
              (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF}));
    EXPECT_EQ(target.unmaps, 1);
}

TEST(ScreenCapture, RowsAreReadAtTheMappedPitch)
{
    std::vector<uint32_t> pixels;
    for (uint32_t i = 0; i < 6; ++i)
        pixels.push_back(0x10203040u + i);
    testsupport::EngineContextScope engine;
    FakeTarget target(3, 2, 20, pixels);  // 12 bytes of pixels, 8 of padding per row
    MemoryStream out;
    ASSERT_TRUE(Graphics::WriteBitmap(&target, &out));
    ASSERT_EQ(out.bytes.size(), 54u + 24u);
    for (uint32_t i = 0; i < 6; ++i) {
        const uint8_t* p = &out.bytes[54 + 4 * i];
        EXPECT_EQ(p[0], 0x30) << i;  // blue
        EXPECT_EQ(p[1], 0x20) << i;
        EXPECT_EQ(p[2], 0x10) << i;  // red
        EXPECT_EQ(p[3], 0x40 + i) << i;
    }
}

// Format 1 targets hold blue, green, red, alpha already: written as they are.
TEST(ScreenCapture, FormatOneRowsKeepTheirChannelOrder)
{
    testsupport::EngineContextScope engine;
    FakeTarget target(2, 1, 8, {0x0000FFFFu, 0xFF0000FFu});  // bytes: blue pixel, then red pixel
    target.format = 1;
    MemoryStream out;
    ASSERT_TRUE(Graphics::WriteBitmap(&target, &out));
    EXPECT_EQ(std::vector<uint8_t>(out.bytes.begin() + 54, out.bytes.end()),
              (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0xFF}));
}

TEST(ScreenCapture, WithoutARowBufferNothingIsWritten)
{
    testsupport::RecordingAllocator allocator;
    testsupport::EngineContextScope engine(&allocator);
    FakeTarget target(2, 1, 8, {0, 0});
    MemoryStream out;
    allocator.FailNext(1);
    EXPECT_FALSE(Graphics::WriteBitmap(&target, &out));
    EXPECT_TRUE(out.bytes.empty());
    EXPECT_EQ(target.maps, 0);
}

TEST(ScreenCapture, TheWriterReportsWhatItCannotWrite)
{
    testsupport::EngineContextScope engine;
    struct Case {
        const char* name;
        uint32_t format;
        uint32_t pitch;
        bool mapFails;
        uint64_t failAfter;
    } cases[] = {
        {"format 2", 2, 8, false, UINT64_MAX},
        {"pitch below a row", 1, 4, false, UINT64_MAX},
        {"map fails", 1, 8, true, UINT64_MAX},
        {"header write fails", 1, 8, false, 10},
        {"row write fails", 1, 8, false, 58},
    };
    for (const Case& c : cases) {
        FakeTarget target(2, 1, 8, {0, 0});
        target.format = c.format;
        target.pitch = c.pitch;
        target.mapFails = c.mapFails;
        MemoryStream out;
        out.failAfter = c.failAfter;
        EXPECT_FALSE(Graphics::WriteBitmap(&target, &out)) << c.name;
        EXPECT_EQ(target.maps, target.unmaps + (c.mapFails ? 1 : 0)) << c.name;
        if (c.failAfter == UINT64_MAX) {
            EXPECT_TRUE(out.bytes.empty()) << c.name;
        }
    }
}

TEST(ScreenCapture, AFileThatCannotBeOpenedIsReported)
{
    devicetest::DeviceRig rig;
    qmgl::CTexture* target = rig.device->CreateRenderTarget(2, 1, 1, 1, 0, false);
    ASSERT_NE(target, nullptr);
    ASSERT_EQ(target->Record().packed & 0x7F, 1) << "a format the writer takes: only the open fails";
    EXPECT_FALSE(Graphics::WriteRenderTargetBitmap(target, "NONE:shot.bmp"));
    EXPECT_FALSE(Graphics::WriteRenderTargetBitmap(nullptr, "NONE:shot.bmp"));
    target->ReleaseReference();
}

TEST(ScreenCapture, QueueingACaptureHoldsTheFrameUntilItIsDrawn)
{
    testsupport::ArenaScope arenas;
    Graphics::RenderFrame frame;
    ASSERT_TRUE(frame.IsReady());
    ASSERT_TRUE(frame.QueueScreenCapture("shots", Graphics::kCaptureScene2D));
    EXPECT_EQ(frame.GetDrawCallbackCount(), 1);
    EXPECT_FALSE(frame.IsReady());
    frame.Reset();
    EXPECT_EQ(frame.GetDrawCallbackCount(), 0);
}

}  // namespace
