#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/scl/package/tga_texture.h"
#include "support/recording_allocator.h"
#include "support/scl/tga_writer.h"

namespace {

using qmgl::scl::CTGALoader;
using testsupport::TgaImage;

struct Decoded {
    bool ok = false;
    std::vector<uint8_t> pixels;  // BGRA, top row first, pitch width x 4
};

Decoded Decode(const std::vector<uint8_t>& bytes, int32_t order = qmgl::scl::kTgaOrderBgra, uint32_t extraPitch = 0)
{
    testsupport::RecordingAllocator heap;
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CTGALoader loader(&stream, &heap);
    Decoded out;
    if (!loader.ReadHeader())
        return out;
    const uint32_t pitch = static_cast<uint32_t>(loader.GetWidth()) * 4 + extraPitch;
    std::vector<uint8_t> surface(static_cast<size_t>(pitch) * static_cast<size_t>(loader.GetHeight()), 0xCD);
    out.ok = loader.ReadPixels(surface.data(), surface.size(), pitch, order);
    EXPECT_EQ(heap.LiveCount(), 0);
    for (int32_t row = 0; row < loader.GetHeight(); ++row) {
        const uint8_t* line = surface.data() + static_cast<size_t>(row) * pitch;
        out.pixels.insert(out.pixels.end(), line, line + loader.GetWidth() * 4);
    }
    return out;
}

// A 3 x 2 picture, top row first, in BGRA.
constexpr uint32_t kWidth = 3;
constexpr uint32_t kHeight = 2;
const uint8_t kPicture[kHeight][kWidth][4] = {
    {{10, 20, 30, 40}, {50, 60, 70, 80}, {90, 100, 110, 120}},
    {{130, 140, 150, 160}, {170, 180, 190, 200}, {210, 220, 230, 240}},
};

struct FormatCase {
    const char* name;
    uint8_t type;  // 1, 2 or 3
    uint8_t depth;
    uint8_t mapEntryBits;  // colour-mapped only
};

// The image of kPicture in a format, with the expected decode.
TgaImage MakeImage(const FormatCase& format, uint8_t descriptor, bool runLength, std::vector<uint8_t>* expected)
{
    TgaImage image;
    image.type = static_cast<uint8_t>(format.type + (runLength ? 8 : 0));
    image.depth = format.depth;
    image.width = kWidth;
    image.height = kHeight;
    image.descriptor = descriptor;
    image.id = {'i', 'd', '!'};
    const uint32_t bpp = format.depth / 8;
    if (format.type == 1) {
        image.mapType = 1;
        image.mapLength = kWidth * kHeight;
        image.mapEntryBits = format.mapEntryBits;
        for (uint32_t r = 0; r < kHeight; ++r) {
            for (uint32_t c = 0; c < kWidth; ++c) {
                image.map.insert(image.map.end(), kPicture[r][c], kPicture[r][c] + format.mapEntryBits / 8);
            }
        }
    }
    expected->clear();
    for (uint32_t r = 0; r < kHeight; ++r) {
        for (uint32_t c = 0; c < kWidth; ++c) {
            const uint8_t* p = kPicture[r][c];
            switch (format.type) {
            case 1:
                expected->insert(expected->end(), {p[0], p[1], p[2], format.mapEntryBits == 32 ? p[3] : uint8_t{255}});
                break;
            case 2:
                expected->insert(expected->end(), {p[0], p[1], p[2], bpp == 4 ? p[3] : uint8_t{255}});
                break;
            default:
                expected->insert(expected->end(), {p[0], p[0], p[0], bpp == 2 ? p[3] : uint8_t{255}});
                break;
            }
        }
    }
    std::vector<uint8_t> stored;
    for (uint32_t n = 0; n < kHeight; ++n) {
        const uint32_t r = (descriptor & 0x20) != 0 ? n : kHeight - 1 - n;
        for (uint32_t m = 0; m < kWidth; ++m) {
            const uint32_t c = (descriptor & 0x10) != 0 ? kWidth - 1 - m : m;
            const uint8_t* p = kPicture[r][c];
            if (format.type == 1) {
                const uint32_t index = r * kWidth + c;
                stored.push_back(static_cast<uint8_t>(index));
                if (bpp == 2)
                    stored.push_back(0);
            } else if (format.type == 2) {
                stored.insert(stored.end(), p, p + bpp);
            } else {
                stored.push_back(p[0]);
                if (bpp == 2)
                    stored.push_back(p[3]);
            }
        }
    }
    image.data = runLength ? testsupport::TgaEncodeRuns(stored, bpp) : stored;
    return image;
}

TEST(TgaTexture, EveryTypeDepthOriginAndEncodingDecodes)
{
    const FormatCase formats[] = {
        {"mapped8/24", 1, 8, 24}, {"mapped8/32", 1, 8, 32}, {"mapped16/24", 1, 16, 24},
        {"true24", 2, 24, 0},     {"true32", 2, 32, 0},     {"grey8", 3, 8, 0},
        {"grey16", 3, 16, 0},
    };
    for (const FormatCase& format : formats) {
        for (uint8_t descriptor : {0x00, 0x10, 0x20, 0x30}) {
            for (bool runLength : {false, true}) {
                std::vector<uint8_t> expected;
                const TgaImage image = MakeImage(format, descriptor, runLength, &expected);
                const Decoded decoded = Decode(image.Build(), qmgl::scl::kTgaOrderBgra, runLength ? 8 : 0);
                EXPECT_TRUE(decoded.ok) << format.name << " " << int{descriptor} << " " << runLength;
                EXPECT_EQ(decoded.pixels, expected) << format.name << " " << int{descriptor} << " " << runLength;
            }
        }
    }
}

TEST(TgaTexture, OutputOrders)
{
    TgaImage image;
    image.data = {1, 2, 3, 4};  // blue, green, red, alpha
    EXPECT_EQ(Decode(image.Build(), qmgl::scl::kTgaOrderBgra).pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(Decode(image.Build(), qmgl::scl::kTgaOrderRgba).pixels, (std::vector<uint8_t>{3, 2, 1, 4}));
    EXPECT_EQ(Decode(image.Build(), qmgl::scl::kTgaOrderArgb).pixels, (std::vector<uint8_t>{4, 3, 2, 1}));
    image.depth = 24;
    image.data = {7, 8, 9};
    EXPECT_EQ(Decode(image.Build()).pixels, (std::vector<uint8_t>{7, 8, 9, 255}));
}

TEST(TgaTexture, RunPacketsOf1And128)
{
    TgaImage image;
    image.type = 10;
    image.depth = 24;
    image.width = 129;
    image.descriptor = 0x20;
    testsupport::TgaRunPacket(&image.data, 1, {1, 2, 3});      // header 0x80
    testsupport::TgaRunPacket(&image.data, 128, {4, 5, 6});    // header 0xFF
    ASSERT_EQ(image.data[0], 0x80);
    ASSERT_EQ(image.data[4], 0xFF);
    const Decoded decoded = Decode(image.Build());
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.pixels[0], 1);
    for (uint32_t i = 1; i < 129; ++i)
        EXPECT_EQ(decoded.pixels[i * 4], 4) << i;
}

TEST(TgaTexture, HostileImagesAreRefused)
{
    struct Case {
        const char* name;
        TgaImage image;
    };
    std::vector<Case> cases;
    auto add = [&](const char* name, auto change) {
        TgaImage image;
        image.width = 2;
        image.height = 2;
        image.data.assign(16, 0x11);
        change(&image);
        cases.push_back({name, image});
    };
    add("width 0x8000", [](TgaImage* i) { i->width = 0x8000; });
    add("height 0", [](TgaImage* i) { i->height = 0; });
    add("depth 0", [](TgaImage* i) { i->depth = 0; });
    add("depth 16 true colour", [](TgaImage* i) { i->depth = 16; });
    add("depth 24 grey", [](TgaImage* i) { i->type = 3, i->depth = 24; });
    add("unknown type", [](TgaImage* i) { i->type = 4; });
    add("no type", [](TgaImage* i) { i->type = 0; });
    add("truncated pixels", [](TgaImage* i) { i->data.resize(15); });
    add("mapped without map", [](TgaImage* i) { i->type = 1, i->depth = 8, i->data.assign(4, 0); });
    add("map entries of 2 bytes", [](TgaImage* i) {
        i->type = 1, i->depth = 8, i->mapType = 1, i->mapLength = 1, i->mapEntryBits = 16;
        i->map = {0, 0};
        i->data.assign(4, 0);
    });
    add("index outside the map", [](TgaImage* i) {
        i->type = 1, i->depth = 8, i->mapType = 1, i->mapLength = 2, i->mapEntryBits = 24;
        i->map.assign(6, 9);
        i->data = {0, 1, 2, 0};
    });
    add("short map", [](TgaImage* i) {
        i->type = 1, i->depth = 8, i->mapType = 1, i->mapLength = 200, i->mapEntryBits = 24;
        i->map.assign(6, 9);
        i->data = {0, 1, 1, 0};
    });
    add("run past the pixels", [](TgaImage* i) {
        i->type = 10;
        i->data.clear();
        testsupport::TgaRunPacket(&i->data, 5, {1, 2, 3, 4});
    });
    add("packets end early", [](TgaImage* i) {
        i->type = 10;
        i->data.clear();
        testsupport::TgaRunPacket(&i->data, 3, {1, 2, 3, 4});
    });
    add("raw packet cut", [](TgaImage* i) {
        i->type = 10;
        i->data = {0x03, 1, 2, 3, 4, 5, 6, 7, 8};
    });
    add("stream above 1.3 times", [](TgaImage* i) {
        i->type = 10;
        i->data.clear();
        testsupport::TgaRunPacket(&i->data, 4, {1, 2, 3, 4});
        i->data.resize(16 * 13 / 10 + 1, 0);
    });
    for (const Case& c : cases)
        EXPECT_FALSE(Decode(c.image.Build()).ok) << c.name;
    // The same budget exactly is accepted.
    TgaImage fits;
    fits.type = 10;
    fits.width = 2;
    fits.height = 2;
    testsupport::TgaRunPacket(&fits.data, 4, {1, 2, 3, 4});
    fits.data.resize(16 * 13 / 10, 0);
    EXPECT_TRUE(Decode(fits.Build()).ok);
}

TEST(TgaTexture, SizesAreComputedIn64Bits)
{
    // 32767 x 32767 x 4 does not fit 32 bits: a destination sized by a
    // wrapped product must be refused, not written past.
    TgaImage image;
    image.width = 32767;
    image.height = 32767;
    const std::vector<uint8_t> bytes = image.Build();
    testsupport::RecordingAllocator heap;
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    CTGALoader loader(&stream, &heap);
    ASSERT_TRUE(loader.ReadHeader());
    uint8_t small[64];
    const uint64_t wrapped = static_cast<uint32_t>(32767u * 32767u * 4u);
    EXPECT_FALSE(loader.ReadPixels(small, wrapped, 32767 * 4, 0));
    EXPECT_EQ(heap.LiveCount(), 0);
}

TEST(TgaTexture, LoadsIntoATexture)
{
    devicetest::DeviceRig rig;
    qmgl::CGraphicsDevice* device = rig.device;
    ASSERT_NE(device, nullptr);
    testsupport::RecordingAllocator heap;
    std::vector<uint8_t> expected;
    const TgaImage image = MakeImage({"true32", 2, 32, 0}, 0x00, true, &expected);
    const std::vector<uint8_t> bytes = image.Build();
    qmgl::CByteArrayInputStream stream;
    stream.Open(bytes.data(), 0, bytes.size());
    qmgl::CTexture* texture = qmgl::scl::LoadTGATexture(device, &stream, &heap);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Record().width, kWidth);
    EXPECT_EQ(texture->Record().height, kHeight);
    uint8_t* pixels = nullptr;
    const uint32_t pitch = texture->LockSurface(&pixels, 0, 0);
    ASSERT_NE(pixels, nullptr);
    for (uint32_t row = 0; row < kHeight; ++row) {
        EXPECT_EQ(std::vector<uint8_t>(pixels + row * pitch, pixels + row * pitch + kWidth * 4),
                  std::vector<uint8_t>(expected.begin() + row * kWidth * 4, expected.begin() + (row + 1) * kWidth * 4));
    }
    texture->UnlockSurface(0);
    texture->ReleaseReference();

    const std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 3);
    stream.Open(cut.data(), 0, cut.size());
    EXPECT_EQ(qmgl::scl::LoadTGATexture(device, &stream, &heap), nullptr);
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
