// The built-in texture: a stand-in image of the built-in size is read on the
// device; images of another size or lead, or none at all, give no texture.
#include "graphics/builtin_texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/renderer.h"
#include "qmgl/device/device_test_rig.h"
#include "qmgl/device/texture/texture.h"
#include "support/graphics/builtin_texture_image.h"
#include "support/device/device_creation_rig.h"

namespace {

using ImageScope = testsupport::BuiltinTextureImageScope;

std::vector<uint8_t> StandInImage(uint32_t size) { return testsupport::BuiltinTextureStandIn(size); }

TEST(BuiltinTexture, TheStandInIsReadAndOtherImagesAreRefused)
{
    devicetest::DeviceRig rig;
    ImageScope scope;
    EXPECT_EQ(Graphics::ReadBuiltinTexture(rig.device), nullptr) << "no image installed";

    const std::vector<uint8_t> image = StandInImage(Graphics::kBuiltinTextureBytes);
    ASSERT_EQ(image.size(), Graphics::kBuiltinTextureBytes);
    ASSERT_EQ(std::string(image.begin(), image.begin() + 8), "GT1G0500");
    Graphics::SetBuiltinTextureImage(image.data(), static_cast<uint32_t>(image.size()));
    qmgl::CTextureSet* texture = Graphics::ReadBuiltinTexture(rig.device);
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetCount(), 1u);
    texture->ReleaseReference();
    EXPECT_EQ(Graphics::ReadBuiltinTexture(nullptr), nullptr);

    const std::vector<uint8_t> larger = StandInImage(Graphics::kBuiltinTextureBytes + 4);
    Graphics::SetBuiltinTextureImage(larger.data(), static_cast<uint32_t>(larger.size()));
    EXPECT_EQ(Graphics::ReadBuiltinTexture(rig.device), nullptr) << "another size";
    std::vector<uint8_t> otherVersion = image;
    otherVersion[5] = '6';
    Graphics::SetBuiltinTextureImage(otherVersion.data(), static_cast<uint32_t>(otherVersion.size()));
    EXPECT_EQ(Graphics::ReadBuiltinTexture(rig.device), nullptr) << "another version";
    std::vector<uint8_t> truncatedTable = image;
    truncatedTable[16] = 0xFF;  // the texture count runs past the file
    truncatedTable[17] = 0xFF;
    Graphics::SetBuiltinTextureImage(truncatedTable.data(), static_cast<uint32_t>(truncatedTable.size()));
    qmgl::CTextureSet* refused = Graphics::ReadBuiltinTexture(rig.device);
    EXPECT_EQ(refused, nullptr) << "the reader's own checks";
    if (refused != nullptr)
        refused->ReleaseReference();
}

TEST(BuiltinTexture, TheRendererReadsTheInstalledImageOnce)
{
    ImageScope scope;
    const std::vector<uint8_t> image = StandInImage(Graphics::kBuiltinTextureBytes);
    Graphics::SetBuiltinTextureImage(image.data(), static_cast<uint32_t>(image.size()));
    testsupport::DeviceCreationRig rig;
    Graphics::Renderer renderer(nullptr, rig.window, &rig.allocator);
    ASSERT_TRUE(renderer.CanDraw());
    ASSERT_NE(renderer.GetBuiltinTexture(), nullptr);
    EXPECT_EQ(renderer.GetBuiltinTexture()->GetCount(), 1u);
}

}  // namespace
