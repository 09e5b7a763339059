// The texture bitmap writer through the engine file system: the bytes of a
// small texture, and no file for a format it does not take.
#include "graphics/texture_bitmap.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <vector>

#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "support/file/mounted_context_scope.h"

namespace {

// An engine context with a file system whose "OUT:" drive is a temporary
// folder, and a device on it.
class TextureBitmapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_files.IsMounted());
        m_rig.emplace();
    }
    void TearDown() override { m_rig.reset(); }

    // A width x height texture of `format` holding the RGBA words row by row.
    qmgl::CTexture* MakeTexture(int32_t width, int32_t height, int32_t format, const std::vector<uint32_t>& rgba)
    {
        qmgl::CTexture* texture = m_rig->device->CreateTexture2D(width, height, 1, format, 0);
        if (texture == nullptr)
            return nullptr;
        uint8_t* mapped = nullptr;
        const uint32_t pitch = texture->LockSurface(&mapped, 0, 1);
        EXPECT_NE(mapped, nullptr);
        if (mapped == nullptr)
            return texture;
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; ++x) {
                const uint32_t p = rgba[static_cast<size_t>(y * width + x)];
                uint8_t* at = mapped + static_cast<size_t>(y) * pitch + static_cast<size_t>(x) * 4;
                at[0] = static_cast<uint8_t>(p >> 24);
                at[1] = static_cast<uint8_t>(p >> 16);
                at[2] = static_cast<uint8_t>(p >> 8);
                at[3] = static_cast<uint8_t>(p);
            }
        texture->UnlockSurface(0);
        return texture;
    }

    testsupport::MountedContextScope m_files{"OUT:"};
    std::optional<devicetest::DeviceRig> m_rig;
};

uint32_t TextureBitmapWord(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

TEST_F(TextureBitmapTest, TwoPixelsGiveTheHeaderAndSwappedChannels)
{
    qmgl::CTexture* texture = MakeTexture(2, 1, 9, {0x11223344u, 0xA0B0C0D0u});
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->Record().packed & 0x7F, 9u);
    EXPECT_TRUE(Graphics::WriteTextureBitmap(texture, "OUT:shot.bmp"));
    texture->ReleaseReference();

    const std::vector<uint8_t> file = m_files.Folder().Read("shot.bmp");
    ASSERT_EQ(file.size(), 62u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(TextureBitmapWord(file, 10), 54u);
    EXPECT_EQ(TextureBitmapWord(file, 14), 40u);
    EXPECT_EQ(TextureBitmapWord(file, 18), 2u);
    EXPECT_EQ(TextureBitmapWord(file, 22), 0xFFFFFFFFu) << "minus the height: top row first";
    EXPECT_EQ(file[28], 32);
    const uint8_t pixels[8] = {0x33, 0x22, 0x11, 0x44, 0xC0, 0xB0, 0xA0, 0xD0};
    EXPECT_EQ(std::memcmp(file.data() + 54, pixels, sizeof(pixels)), 0) << "red and blue exchanged, alpha kept";
}

TEST_F(TextureBitmapTest, PaddedRowsAreWrittenExactly)
{
    // Three pixels make 12-byte rows, mapped 16 bytes apart.
    qmgl::CTexture* texture =
        MakeTexture(3, 2, 9, {0x01020304u, 0x05060708u, 0x090A0B0Cu, 0x11121314u, 0x15161718u, 0x191A1B1Cu});
    ASSERT_NE(texture, nullptr);
    uint8_t* mapped = nullptr;
    const uint32_t pitch = texture->LockSurface(&mapped, 0, 0);
    texture->UnlockSurface(0);
    ASSERT_GT(pitch, 12u) << "the fixture needs a padded pitch";
    EXPECT_TRUE(Graphics::WriteTextureBitmap(texture, "OUT:padded.bmp"));
    texture->ReleaseReference();

    const std::vector<uint8_t> file = m_files.Folder().Read("padded.bmp");
    ASSERT_EQ(file.size(), 54u + 2 * 12);
    const uint8_t secondRow[12] = {0x13, 0x12, 0x11, 0x14, 0x17, 0x16, 0x15, 0x18, 0x1B, 0x1A, 0x19, 0x1C};
    EXPECT_EQ(std::memcmp(file.data() + 54 + 12, secondRow, sizeof(secondRow)), 0);
}

// A format-1 texture stores blue, green, red, alpha: the file's order as it is.
TEST_F(TextureBitmapTest, FormatOneTexturesKeepTheirChannelOrder)
{
    qmgl::CTexture* texture = MakeTexture(2, 1, 1, {0x11223344u, 0xA0B0C0D0u});
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->Record().packed & 0x7F, 1u);
    EXPECT_TRUE(Graphics::WriteTextureBitmap(texture, "OUT:bgra.bmp"));
    texture->ReleaseReference();
    const std::vector<uint8_t> file = m_files.Folder().Read("bgra.bmp");
    ASSERT_EQ(file.size(), 62u);
    const uint8_t pixels[8] = {0x11, 0x22, 0x33, 0x44, 0xA0, 0xB0, 0xC0, 0xD0};
    EXPECT_EQ(std::memcmp(file.data() + 54, pixels, sizeof(pixels)), 0);
}

TEST_F(TextureBitmapTest, OtherFormatsWriteNoFile)
{
    qmgl::CTexture* texture = MakeTexture(2, 1, 2, {0, 0});
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->Record().packed & 0x7F, 2u);
    EXPECT_FALSE(Graphics::WriteTextureBitmap(texture, "OUT:other.bmp"));
    EXPECT_FALSE(m_files.Folder().Exists("other.bmp"));
    texture->ReleaseReference();
    EXPECT_FALSE(Graphics::WriteTextureBitmap(nullptr, "OUT:none.bmp"));
    EXPECT_FALSE(m_files.Folder().Exists("none.bmp"));
}

}  // namespace
