#include "graphics/display_resolution.h"

#include <gtest/gtest.h>

namespace {

using Graphics::DisplayResolution;

class DisplayResolutionTest : public ::testing::Test {
protected:
    void SetUp() override { DisplayResolution::ResetForTests(); }
    void TearDown() override { DisplayResolution::ResetForTests(); }
};

TEST_F(DisplayResolutionTest, TheScreenDecidesTheOffersAndTheStartRequest)
{
    struct Case {
        const char* name;
        int32_t width, height;
        uint32_t mask;
        int32_t highest;
        int32_t request;
    };
    const Case cases[] = {
        {"1920x1080", 1920, 1080, 0x3F, 5, 2},
        {"1366x768", 1366, 768, 0x0F, 3, 2},
        {"1365x768", 1365, 768, 0x07, 2, 2},
        {"1024x600", 1024, 600, 0x01, 0, 0},
        {"below 960x540", 800, 600, 0x00, -1, 2},
        {"3840x2160", 3840, 2160, 0xFF, 7, 2},
    };
    for (const Case& c : cases) {
        DisplayResolution::ResetForTests();
        EXPECT_EQ(DisplayResolution::ComputeSupportMask(c.width, c.height), c.mask) << c.name;
        EXPECT_EQ(DisplayResolution::Initialize(c.width, c.height), c.highest) << c.name;
        for (int32_t mode = 0; mode < 3; ++mode)
            EXPECT_EQ(DisplayResolution::GetHighestSupportedIndex(mode), c.highest) << c.name;
        EXPECT_EQ(DisplayResolution::GetHighestSupportedIndex(3), -1) << c.name;
        EXPECT_EQ(DisplayResolution::GetRequestedResolutionIndex(), c.request) << c.name;
    }
}

TEST_F(DisplayResolutionTest, AnInvalidRequestedModeIsWindowedAtStart)
{
    DisplayResolution::SetDisplayMode(7);
    DisplayResolution::Initialize(1920, 1080);
    EXPECT_EQ(DisplayResolution::GetRequestedDisplayMode(), 0);
}

TEST_F(DisplayResolutionTest, AChangeIsTakenOnceAndSetsTheAppliedSize)
{
    EXPECT_FALSE(DisplayResolution::TakeResolutionChange()) << "the applied index is requested";
    DisplayResolution::SetResolutionIndex(3);
    DisplayResolution::SetDisplayMode(2);
    EXPECT_TRUE(DisplayResolution::TakeModeChange());
    EXPECT_TRUE(DisplayResolution::TakeResolutionChange());
    EXPECT_FALSE(DisplayResolution::TakeModeChange());
    EXPECT_FALSE(DisplayResolution::TakeResolutionChange());
    EXPECT_EQ(DisplayResolution::GetDisplayMode(), 2);
    EXPECT_EQ(DisplayResolution::GetResolution().width, 1366);
    EXPECT_EQ(DisplayResolution::GetResolution().height, 768);

    // An index outside the table is requested as 2 (1280x720).
    for (int32_t outside : {9, 8, -1}) {
        DisplayResolution::SetResolutionIndex(3);
        DisplayResolution::TakeResolutionChange();
        DisplayResolution::SetResolutionIndex(outside);
        EXPECT_EQ(DisplayResolution::GetRequestedResolutionIndex(), 2) << outside;
        EXPECT_TRUE(DisplayResolution::TakeResolutionChange()) << outside;
        EXPECT_EQ(DisplayResolution::GetIndexSize().width, 1280) << outside;
        EXPECT_EQ(DisplayResolution::GetResolution().height, 720) << outside;
    }
}

TEST_F(DisplayResolutionTest, StoredOptionValuesAreMapped)
{
    struct Case {
        int32_t value;
        int32_t mode;
        int32_t index;
    };
    const Case cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {3, 0, 3},
                          {5, 0, 5}, {7, 0, 7}, {8, 0, 2}, {9, 0, 2}, {-1, 0, 2}};
    for (const Case& c : cases) {
        EXPECT_EQ(DisplayResolution::DisplayModeFromOption(c.value), c.mode) << c.value;
        EXPECT_EQ(DisplayResolution::ResolutionIndexFromOption(c.value), c.index) << c.value;
    }
}

}  // namespace
