// The jitter volume (every texel's two points on its ring, reproducible
// from the generator's seed) and the stand-in filter texture.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "host/gpu/resource/resource.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/shadow/shadow_mapper.h"
#include "qmx/math/random.h"
#include "shadow_slice_test_rig.h"

namespace {

using namespace shadertest;

// The texels of a 32 x 32 x 32 volume, read back from the stand-in device.
std::vector<uint8_t> VolumeBytes(const S_TEXTURE& record)
{
    host::gpu::Resource* resource = record.resource;
    const host::gpu::SubresourceLayout* layout = resource->GetLayout(0);
    const uint8_t* data = resource->GetSubresourceData(0);
    std::vector<uint8_t> bytes;
    for (uint32_t k = 0; k < 32; ++k)
        for (uint32_t y = 0; y < 32; ++y)
            for (uint32_t x = 0; x < 128; ++x)
                bytes.push_back(data[k * layout->depthPitch + y * layout->rowPitch + x]);
    return bytes;
}

float Coordinate(uint8_t b) { return static_cast<float>(b) / 255.0f * 2.0f - 1.0f; }

TEST(ShadowMapperTextures, JitterPointsLieOnTheirRingAndFollowTheSeed)
{
    SliceRig rig;
    CShadowMapper first;
    qmx::math::SetRandomSeed(7);
    ASSERT_TRUE(first.CreateJitterTexture(&rig.Device()));
    const S_TEXTURE* texture = first.GetJitterTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 32);
    EXPECT_EQ(texture->height, 32);
    EXPECT_EQ(texture->count, 32);
    EXPECT_EQ(texture->sampler0 & ~0x3C0u, 0u);
    EXPECT_TRUE(first.CreateJitterTexture(&rig.Device()));
    EXPECT_EQ(first.GetJitterTexture(), texture) << "made once";
    const std::vector<uint8_t> bytes = VolumeBytes(*texture);

    // Depth k lies on the ring of radius squared (7 - k/4 + 0.5) / 8, within 1/8,
    // and no texel carries a NaN turned into a byte.
    const float slack = 0.02f;  // byte quantisation
    for (uint32_t k = 0; k < 32; ++k) {
        const float d = (7.0f - static_cast<float>(k / 4) + 0.5f) * 0.125f;
        // The innermost ring reaches the centre: its squared radius is clamped at 0.
        const float inner = std::sqrt(d > 0.125f ? d - 0.125f : 0.0f) - slack;
        const float outer = std::sqrt(d + 0.125f) + slack;
        for (uint32_t i = 0; i < 32 * 32; ++i) {
            const uint8_t* texel = &bytes[(k * 32 * 32 + i) * 4];
            for (uint32_t p = 0; p < 2; ++p) {
                const float r = std::hypot(Coordinate(texel[2 * p]), Coordinate(texel[2 * p + 1]));
                ASSERT_GE(r, inner) << "depth " << k << " texel " << i;
                ASSERT_LE(r, outer) << "depth " << k << " texel " << i;
            }
        }
    }

    CShadowMapper same;
    qmx::math::SetRandomSeed(7);
    ASSERT_TRUE(same.CreateJitterTexture(&rig.Device()));
    EXPECT_EQ(VolumeBytes(*same.GetJitterTexture()), bytes) << "the same seed, the same volume";
    CShadowMapper other;
    qmx::math::SetRandomSeed(8);
    ASSERT_TRUE(other.CreateJitterTexture(&rig.Device()));
    EXPECT_NE(VolumeBytes(*other.GetJitterTexture()), bytes);
    other.ReleaseJitterTexture();
    EXPECT_EQ(other.GetJitterTexture(), nullptr);
    EXPECT_FALSE(other.CreateJitterTexture(nullptr));
}

TEST(ShadowMapperTextures, TheDummyFilterTextureIsMadeOnceAsAShadowKind)
{
    SliceRig rig;
    CShadowMapper mapper;
    ASSERT_TRUE(mapper.CreateDummyTexture(&rig.Device()));
    const S_TEXTURE* texture = mapper.GetFilterTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->width, 1) << "the smallest square the device makes";
    EXPECT_EQ(texture->sampler0 & 0xFu, 5u);
    EXPECT_EQ(texture->sampler0 & ~0x3FFu, 0u);
    EXPECT_TRUE(mapper.CreateDummyTexture(&rig.Device()));
    EXPECT_EQ(mapper.GetFilterTexture(), texture);
}

}  // namespace
