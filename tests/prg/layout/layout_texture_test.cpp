// Texture layouts name their dictionary entry after their kind's file.
#include "layout/layout_texture.h"

#include <gtest/gtest.h>

namespace {

TEST(LayoutTextureTest, OnlyTextureKindsNameAnEntry)
{
    char name[64] = "x";
    EXPECT_FALSE(Layout::LayoutTexture::GetEntryName(163, name, sizeof(name)));
    EXPECT_STREQ(name, "");
    EXPECT_FALSE(Layout::LayoutTexture::GetEntryName(1052, name, sizeof(name)));
    for (int32_t kind : {164, 1051}) {
        char expected[64];
        ASSERT_TRUE(Layout::GetLayoutKindName(kind, expected, sizeof(expected)));
        ASSERT_TRUE(Layout::LayoutTexture::GetEntryName(kind, name, sizeof(name))) << kind;
        EXPECT_STREQ(name, expected);
    }
}

}  // namespace
