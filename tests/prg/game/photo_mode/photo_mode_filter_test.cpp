// The photo-mode filter over the loaded overlay layouts and a recording
// post-effect manager: which overlay and tag animation each kind shows,
// which requests it starts and stops (and in what order kind 16 stops),
// the depth of field from its two tables, and the reset on leaving.
#include "game/photo_mode/photo_mode_filter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "game/photo_mode/phenomenon/ghost_phenomenon.h"
#include "graphics/postfx/post_effect_param_sets.h"
#include "prg/game/photo_mode/photo_mode_rig.h"

namespace {

using Game::PhotoMode::PhotoModeFilter;
using testsupport::StoredPostEffect;
namespace Fx = Graphics::PostEffect;

constexpr int32_t kPhotoPriority = 2;
constexpr int32_t kModePriority = 8;
constexpr int32_t kDofPriority = 6;

class PhotoModeFilterTest : public phototest::PhotoModeLayoutRig {
protected:
    void SetUp() override
    {
        PhotoModeLayoutRig::SetUp();
        filter.Initialize(&phenomenon);
        recorders->log.clear();
    }
    // The categories holding a request at the photo priority.
    static std::vector<int32_t> PhotoCategories()
    {
        std::vector<int32_t> categories;
        for (int32_t c = 0; c < Fx::kCategoryCount; ++c)
            if (StoredPostEffect(c, kPhotoPriority))
                categories.push_back(c);
        return categories;
    }

    Game::PhotoMode::GhostPhenomenon phenomenon;
    PhotoModeFilter filter;
};

TEST_F(PhotoModeFilterTest, InitialisingHoldsEveryOverlayAtTheEndOfItsEntryAndHidesIt)
{
    for (int32_t k = 0; k < phototest::kOverlayCount; ++k) {
        EXPECT_EQ(filter.GetOverlay(k), Overlay(k)) << k;
        EXPECT_FLOAT_EQ(AnimationFrame(Overlay(k), "Tag_IN"), float(testsupport::kPhotoAnimationFrames)) << k;
    }
    EXPECT_TRUE(ShownOverlays().empty());
    EXPECT_EQ(filter.GetKind(), 0);
    EXPECT_EQ(filter.GetDepthOfFieldOff(), 0);
    EXPECT_EQ(filter.GetBlurIndex(), 10);
    EXPECT_EQ(filter.GetDistanceIndex(), 10);
    const auto mode = StoredPostEffect(Fx::kCategoryNoise, kModePriority);
    ASSERT_TRUE(mode) << "the ghost-vision mode is posted";
    EXPECT_EQ(mode->id, 0);
    EXPECT_FLOAT_EQ(mode->value, 120.0f) << "mode 0 fades over 120";
}

TEST_F(PhotoModeFilterTest, EachKindShowsItsOverlayAndStartsItsRequests)
{
    struct Case {
        int32_t kind;
        int32_t overlay;  // -1 none
        const char* tag;  // null none
        std::vector<int32_t> categories;
    };
    const Case cases[] = {
        {0, -1, nullptr, {}},
        {1, -1, nullptr, {}},
        {2, 0, nullptr, {}},
        {3, 1, nullptr, {}},
        {4, 2, "Tag_blue", {}},
        {5, 2, "Tag_green", {}},
        {6, 2, "Tag_red", {}},
        {7, 3, "Tag_blur_min", {}},
        {8, 3, "Tag_blur_max", {}},
        {9, 4, nullptr, {}},
        {10, 5, "Tag_sepia", {}},
        {11, 6, nullptr, {}},
        {12, 7, nullptr, {}},
        {13, -1, nullptr, {Fx::kCategoryDamageEffect}},
        {14, -1, nullptr, {Fx::kCategoryColorCorrection}},
        {15, -1, nullptr, {Fx::kCategoryColorCorrection}},
        {16, -1, nullptr, {Fx::kCategoryColorCorrection, Fx::kCategoryNoise, Fx::kCategoryCctvNoise}},
    };
    for (const Case& c : cases) {
        filter.SetFilterTags(c.kind);
        EXPECT_EQ(filter.GetKind(), c.kind);
        const std::vector<int32_t> expected = c.overlay < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.overlay};
        EXPECT_EQ(ShownOverlays(), expected) << "kind " << c.kind;
        if (c.tag != nullptr) {
            EXPECT_TRUE(Playing(Overlay(c.overlay), c.tag)) << "kind " << c.kind;
        }
        EXPECT_EQ(PhotoCategories(), c.categories) << "kind " << c.kind;
        EXPECT_EQ(phenomenon.IsActive(), c.kind == 1) << "kind " << c.kind;
        filter.SetFilterTags(0);
        EXPECT_TRUE(PhotoCategories().empty()) << "kind " << c.kind << " stopped";
        postEffects.Clear();
    }
}

TEST_F(PhotoModeFilterTest, LeavingKind16CancelsItsThreeRequestsInOrderAndHandsNoiseBackAtOnce)
{
    filter.SetFilterTags(16);
    recorders->log.clear();
    filter.SetFilterTags(4);
    const std::vector<std::string> finished = {"11F", "3F", "1F"};
    EXPECT_EQ(recorders->log, finished) << "CCTV noise, noise, then colour";
    EXPECT_TRUE(PhotoCategories().empty()) << "kind 4 starts no request";
    const auto mode = StoredPostEffect(Fx::kCategoryNoise, kModePriority);
    ASSERT_TRUE(mode);
    EXPECT_EQ(mode->id, 0) << "the current ghost-vision mode";
    EXPECT_FLOAT_EQ(mode->value, 0.0f) << "without a fade";
    EXPECT_EQ(ShownOverlays(), std::vector<int32_t>{2});
    EXPECT_TRUE(Playing(Overlay(2), "Tag_blue"));
}

TEST_F(PhotoModeFilterTest, LeavingThePhenomenonFilterSwitchesItOffAndShowsNothing)
{
    filter.SetFilterTags(1);
    EXPECT_TRUE(phenomenon.IsActive());
    filter.SetFilterTags(0);
    EXPECT_FALSE(phenomenon.IsActive());
    EXPECT_TRUE(ShownOverlays().empty());
}

TEST_F(PhotoModeFilterTest, ReselectingAKindStopsAndRestartsItsRequests)
{
    filter.SetFilterTags(14);
    recorders->log.clear();
    filter.SetFilterTags(14);
    EXPECT_EQ(recorders->log, std::vector<std::string>{"1F"}) << "stopped";
    EXPECT_EQ(PhotoCategories(), std::vector<int32_t>{Fx::kCategoryColorCorrection}) << "and started again";
}

TEST_F(PhotoModeFilterTest, SetEffectStartsAndStopsRequestsWithoutTouchingTheOverlays)
{
    filter.SetFilterTags(4);
    filter.SetEffect(16, true);
    EXPECT_EQ(PhotoCategories(),
              (std::vector<int32_t>{Fx::kCategoryColorCorrection, Fx::kCategoryNoise, Fx::kCategoryCctvNoise}));
    EXPECT_EQ(filter.GetKind(), 4);
    EXPECT_EQ(ShownOverlays(), std::vector<int32_t>{2});
    filter.SetEffect(16, false);
    EXPECT_TRUE(PhotoCategories().empty());
    EXPECT_EQ(ShownOverlays(), std::vector<int32_t>{2});
    EXPECT_TRUE(Playing(Overlay(2), "Tag_blue"));
}

TEST_F(PhotoModeFilterTest, AKindOutsideTheTableChangesNothing)
{
    filter.SetFilterTags(4);
    for (int32_t kind : {-1, 17}) {
        filter.SetFilterTags(kind);
        EXPECT_EQ(filter.GetKind(), 4);
        EXPECT_EQ(ShownOverlays(), std::vector<int32_t>{2});
    }
}

TEST_F(PhotoModeFilterTest, RefreshRenewsOnlyTheColourKinds)
{
    for (int32_t kind : {13, 14, 15, 16}) {
        filter.SetFilterTags(kind);
        postEffects.Clear();
        filter.Refresh();
        const std::vector<int32_t> expected =
            kind == 13 ? std::vector<int32_t>{} : std::vector<int32_t>{Fx::kCategoryColorCorrection};
        EXPECT_EQ(PhotoCategories(), expected) << "kind " << kind;
    }
}

TEST_F(PhotoModeFilterTest, TheDepthOfFieldComesFromBothTablesUnlessItIsOff)
{
    filter.SetDistanceIndex(0);
    filter.SetBlurIndex(20);
    filter.SetDepthOfFieldOff(1);
    filter.ApplyDepthOfField();
    EXPECT_FALSE(StoredPostEffect(Fx::kCategoryDepthOfField, kDofPriority)) << "off: nothing sent";

    filter.SetDepthOfFieldOff(0);
    EXPECT_FALSE(StoredPostEffect(Fx::kCategoryDepthOfField, kDofPriority)) << "the setters only store";
    filter.ApplyDepthOfField();
    const auto dof = StoredPostEffect(Fx::kCategoryDepthOfField, kDofPriority);
    ASSERT_TRUE(dof);
    Graphics::DofParams values{};
    std::memcpy(&values, dof->params, sizeof values);
    EXPECT_FLOAT_EQ(values.eyeToTarget, 15.0f);
    EXPECT_FLOAT_EQ(values.aperture, 0.025f);
    EXPECT_FLOAT_EQ(values.weightRate, 0.5f);
    EXPECT_EQ(values.enabled, 1);

    filter.SetDistanceIndex(20);
    filter.SetBlurIndex(0);
    filter.ApplyDepthOfField();
    std::memcpy(&values, StoredPostEffect(Fx::kCategoryDepthOfField, kDofPriority)->params, sizeof values);
    EXPECT_FLOAT_EQ(values.eyeToTarget, 1500.0f);
    EXPECT_FLOAT_EQ(values.aperture, 2.4f);
}

TEST_F(PhotoModeFilterTest, AnIndexOutsideTheTablesSendsNothing)
{
    for (int32_t index : {-1, 21}) {
        postEffects.Clear();
        filter.SetDistanceIndex(index);
        filter.SetBlurIndex(10);
        filter.ApplyDepthOfField();
        EXPECT_FALSE(StoredPostEffect(Fx::kCategoryDepthOfField, kDofPriority)) << "distance " << index;
        filter.SetDistanceIndex(10);
        filter.SetBlurIndex(index);
        filter.ApplyDepthOfField();
        EXPECT_FALSE(StoredPostEffect(Fx::kCategoryDepthOfField, kDofPriority)) << "blur " << index;
    }
}

TEST_F(PhotoModeFilterTest, ResetHidesAndForgetsTheOverlaysAndCancelsTheRequests)
{
    filter.SetFilterTags(10);
    filter.SetDistanceIndex(3);
    filter.SetBlurIndex(17);
    filter.SetDepthOfFieldOff(1);
    filter.SetEffect(13, true);
    filter.SetEffect(14, true);
    filter.SetDepthOfFieldOff(0);
    filter.ApplyDepthOfField();
    ASSERT_TRUE(StoredPostEffect(Fx::kCategoryDepthOfField, kDofPriority));

    filter.Reset();
    EXPECT_TRUE(ShownOverlays().empty());
    EXPECT_FALSE(Playing(Overlay(5), "Tag_sepia")) << "each overlay is closed";
    for (int32_t k = 0; k < phototest::kOverlayCount; ++k)
        EXPECT_EQ(filter.GetOverlay(k), nullptr) << k;
    EXPECT_EQ(filter.GetPhenomenon(), &phenomenon) << "the phenomenon stays";
    EXPECT_EQ(filter.GetKind(), 0);
    EXPECT_EQ(filter.GetDepthOfFieldOff(), 0);
    EXPECT_EQ(filter.GetDistanceIndex(), 10);
    EXPECT_EQ(filter.GetBlurIndex(), 10);
    EXPECT_FALSE(StoredPostEffect(Fx::kCategoryDepthOfField, kDofPriority));
    EXPECT_TRUE(PhotoCategories().empty());
    EXPECT_TRUE(StoredPostEffect(Fx::kCategoryNoise, kModePriority)) << "the ghost-vision mode again";
}

TEST(PhotoModeFilterTables, TheTablesRunFromNearAndStrongToFarAndFaint)
{
    EXPECT_FLOAT_EQ(Game::PhotoMode::GetSharpDistance(10), 80.0f);
    EXPECT_FLOAT_EQ(Game::PhotoMode::GetBlurValue(10), 0.36f);
    for (int32_t i = 1; i < PhotoModeFilter::kIndexCount; ++i) {
        EXPECT_GT(Game::PhotoMode::GetSharpDistance(i), Game::PhotoMode::GetSharpDistance(i - 1)) << i;
        EXPECT_LT(Game::PhotoMode::GetBlurValue(i), Game::PhotoMode::GetBlurValue(i - 1)) << i;
    }
    EXPECT_EQ(Game::PhotoMode::GetSharpDistance(21), 0.0f);
    EXPECT_EQ(Game::PhotoMode::GetBlurValue(-1), 0.0f);
}

}  // namespace
