#include "qmgl/scl/resource/texture_part.h"

#include <gtest/gtest.h>

#include <random>

#include "../fake_texture.h"
#include "support/recording_allocator.h"

namespace {

using qmgl::scl::CTexturePart;
using qmgl::scl::S_TEXCOORD;

TEST(TexturePart, MeasuresItsRectangleInPixelsOnce)
{
    testsupport::RecordingAllocator heap;
    scltest::FakeTexture sheet(256, 128);
    struct Case {
        const char* name;
        float corners[8];
        int32_t width;
        int32_t height;
    };
    const Case cases[] = {
        {"left half", {0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 1.0f, 0.5f, 1.0f}, 128, 128},
        {"corner 1 left of corner 0", {0.5f, 0.0f, 0.25f, 0.0f, 0.5f, 0.5f, 0.25f, 0.5f}, 64, 64},
        {"rounded", {0.0f, 0.0f, 0.1f, 0.0f, 0.0f, 0.1f, 0.1f, 0.1f}, 26, 13},
    };
    for (const Case& c : cases) {
        CTexturePart* part = CTexturePart::Create(&heap, c.name, &sheet.texture, c.corners);
        ASSERT_NE(part, nullptr) << c.name;
        EXPECT_STREQ(part->GetName(), c.name);
        EXPECT_EQ(sheet.Count(), 2) << c.name;
        int32_t width = 0;
        int32_t height = 0;
        part->GetPixelSize(&width, &height);
        EXPECT_EQ(width, c.width) << c.name;
        EXPECT_EQ(height, c.height) << c.name;
        // Computed once: moving the corners afterwards changes nothing.
        const float whole[8] = {0, 0, 1, 0, 0, 1, 1, 1};
        part->SetCorners(whole);
        part->GetPixelSize(&width, &height);
        EXPECT_EQ(width, c.width) << c.name;
        part->ReleaseReference();
        EXPECT_EQ(sheet.Count(), 1) << c.name;
    }
    EXPECT_EQ(heap.LiveCount(), 0);
}

TEST(TexturePart, PlainRecordsAreNotCounted)
{
    testsupport::RecordingAllocator heap;
    const qmgl::S_TEXTURE record = scltest::MakeTextureRecord(64, 32);
    const float corners[8] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.5f, 1.0f, 0.5f};
    CTexturePart* part = CTexturePart::Create(&heap, "plain", &record, corners);
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->GetTexture(), nullptr);
    EXPECT_EQ(part->GetTextureData(), &record);
    int32_t width = 0;
    int32_t height = 0;
    part->GetPixelSize(&width, &height);
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 16);
    part->ReleaseReference();
    EXPECT_EQ(heap.LiveCount(), 0);
}

TEST(TexturePart, MapAndUnmapRoundTrip)
{
    testsupport::RecordingAllocator heap;
    const qmgl::S_TEXTURE record = scltest::MakeTextureRecord(512, 512);
    const float corners[8] = {0.25f, 0.125f, 0.75f, 0.125f, 0.25f, 0.625f, 0.75f, 0.625f};
    CTexturePart* part = CTexturePart::Create(&heap, "cell", &record, corners);
    ASSERT_NE(part, nullptr);

    S_TEXCOORD out;
    part->MapTexCoord(&out, S_TEXCOORD{0.0f, 0.0f});
    EXPECT_FLOAT_EQ(out.u, 0.25f);
    EXPECT_FLOAT_EQ(out.v, 0.125f);
    part->MapTexCoord(&out, S_TEXCOORD{1.0f, 1.0f});
    EXPECT_FLOAT_EQ(out.u, 0.75f);
    EXPECT_FLOAT_EQ(out.v, 0.625f);

    std::mt19937 random(42);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < 1000; ++i) {
        const S_TEXCOORD uv{unit(random), unit(random)};
        S_TEXCOORD mapped;
        S_TEXCOORD back;
        part->MapTexCoord(&mapped, uv);
        part->UnmapTexCoord(&back, mapped);
        ASSERT_NEAR(back.u, uv.u, 1e-6) << i;
        ASSERT_NEAR(back.v, uv.v, 1e-6) << i;
    }
    part->ReleaseReference();
}

TEST(TexturePart, DegenerateRectanglesAndFailedAllocationsGiveNull)
{
    testsupport::RecordingAllocator heap;
    scltest::FakeTexture sheet(16, 16);
    const float flatU[8] = {0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f, 1.0f};
    const float flatV[8] = {0.0f, 0.5f, 1.0f, 0.5f, 0.0f, 0.5f, 1.0f, 0.5f};
    const float nanU[8] = {0.0f, 0.0f, std::nanf(""), 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_EQ(CTexturePart::Create(&heap, "u", &sheet.texture, flatU), nullptr);
    EXPECT_EQ(CTexturePart::Create(&heap, "v", &sheet.texture, flatV), nullptr);
    EXPECT_EQ(CTexturePart::Create(&heap, "nan", &sheet.texture, nanU), nullptr);
    const float good[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    heap.FailNext(1);
    EXPECT_EQ(CTexturePart::Create(&heap, "oom", &sheet.texture, good), nullptr);
    EXPECT_EQ(sheet.Count(), 1);
    EXPECT_EQ(heap.LiveCount(), 0);
}

}  // namespace
