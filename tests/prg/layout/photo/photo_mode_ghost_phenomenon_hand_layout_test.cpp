// The hand prints: a seeded generator fixes how many show and where, each
// print draws its own scale, place, angle, mirroring and transparency in
// that order, the template stays hidden, and only shown prints are drawn.
#include "layout/photo/photo_mode_ghost_phenomenon_hand_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "layout/object/layout_object.h"
#include "prg/layout/screen_layout_rig.h"
#include "qmgl/scl/animation/animation.h"
#include "qmgl/scl/animation/animation_data.h"
#include "qmx/math/random.h"
#include "support/arena_scope.h"
#include "support/layout/hud_extras_layout_builder.h"

namespace {

using Layout::PhotoModeGhostPhenomenonHandLayout;

class PhotoModeHandTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        rig.Build(0, testsupport::PhotoHandPanes(), testsupport::PhotoAnimations({"TEGATA_TOUMEI"}));
        testsupport::GiveTextureSlots(rig.Instance()->GetLayout(), {"tegata"});
        hands.Setup();
    }
    qmgl::scl::CPane* Print(int32_t index) const
    {
        return rig.Pane(Layout::MakePartName(index, "tegata").c_str());
    }
    bool Queued()
    {
        hands.QueueDraw(rig.Frame(), nullptr);
        return !rig.TakeQueued().empty();
    }
    int32_t ShownCount() const
    {
        int32_t shown = 0;
        for (int32_t i = 0; i < PhotoModeGhostPhenomenonHandLayout::kHandCount; ++i)
            shown += Print(i)->IsVisibleInTree() ? 1 : 0;
        return shown;
    }

    testsupport::ArenaScope arenas;
    layouttest::ScreenLayoutRig rig;
    PhotoModeGhostPhenomenonHandLayout hands{rig.Instance()};
};

TEST_F(PhotoModeHandTest, SetupBindsSixPrintsAndHidesTheTemplate)
{
    EXPECT_EQ(hands.drawPriority, 13);
    EXPECT_FALSE(rig.Visible("tegata"));
    for (int32_t i = 0; i < PhotoModeGhostPhenomenonHandLayout::kHandCount; ++i)
        EXPECT_NE(Print(i), nullptr) << i;
    EXPECT_FALSE(Queued()) << "reset";
}

TEST_F(PhotoModeHandTest, ASeededShowPlacesFivePrints)
{
    qmx::math::SetRandomSeed(7000021);
    hands.ShowAtRandom();
    EXPECT_EQ(hands.GetState(), PhotoModeGhostPhenomenonHandLayout::kShown);
    EXPECT_EQ(ShownCount(), 5);
    EXPECT_FALSE(Print(5)->IsVisibleInTree());

    const qmgl::scl::CPane* first = Print(0);
    EXPECT_NEAR(first->GetScaleX(), 0.32769f, 1e-4f);
    EXPECT_NEAR(first->GetScaleY(), 0.32769f, 1e-4f);
    EXPECT_FLOAT_EQ(first->GetTranslation().x, -304.0f);
    EXPECT_FLOAT_EQ(first->GetTranslation().y, -357.0f);
    EXPECT_NEAR(first->GetRotation().z, -159.713f, 1e-3f);
    const qmgl::scl::S_TEXCOORD corner0 = const_cast<qmgl::scl::CPane*>(first)->GetTexCoordValue(0, 0, 0);
    EXPECT_FLOAT_EQ(corner0.u, 1.0f) << "the print's own picture is mirrored";
    const qmgl::scl::S_TEXCOORD plain = rig.Pane("tegata")->GetTexCoordValue(0, 0, 0);
    EXPECT_FLOAT_EQ(plain.u, 0.0f) << "the template is left as it is";

    const qmgl::scl::CAnimation* fade = hands.GetHandle(0).GetCurrentAnimation();
    ASSERT_NE(fade, nullptr);
    EXPECT_TRUE(fade->GetResource()->HasName("00_TEGATA_TOUMEI"));
    EXPECT_FLOAT_EQ(fade->GetFrame(), 92.0f);
    EXPECT_TRUE(Queued());
}

TEST_F(PhotoModeHandTest, CountsAndPlacesStayInTheirRanges)
{
    std::set<int32_t> counts;
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (int32_t seed = 1; seed <= 300; ++seed) {
        qmx::math::SetRandomSeed(seed * 7919);
        hands.ShowAtRandom();
        const int32_t shown = ShownCount();
        ASSERT_GE(shown, 3) << seed;
        ASSERT_LE(shown, 6) << seed;
        counts.insert(shown);
        for (int32_t i = 0; i < shown; ++i) {
            const qmgl::scl::CPane* print = Print(i);
            const float x = print->GetTranslation().x;
            const float y = print->GetTranslation().y;
            ASSERT_EQ(x, static_cast<float>(static_cast<int32_t>(x))) << seed;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
            ASSERT_GE(print->GetScaleX(), 0.3f - 1e-6f) << seed;
            ASSERT_LE(print->GetScaleX(), 1.0f + 1e-6f) << seed;
            const float frame = hands.GetHandle(i).GetCurrentAnimation()->GetFrame();
            ASSERT_GE(frame, 50.0f) << seed;
            ASSERT_LE(frame, 100.0f) << seed;
        }
    }
    EXPECT_EQ(counts.size(), 4u) << "3 to 6 prints all occur";
    EXPECT_GE(minX, -690.0f);
    EXPECT_LE(maxX, 690.0f);
    EXPECT_GE(minY, -360.0f);
    EXPECT_LE(maxY, 360.0f);
    EXPECT_LT(minX, -500.0f);
    EXPECT_GT(maxX, 500.0f);
}

TEST_F(PhotoModeHandTest, OnlyTheShownStateIsDrawn)
{
    hands.ShowAtRandom();
    EXPECT_TRUE(Queued());
    hands.Hide();
    EXPECT_EQ(hands.GetState(), PhotoModeGhostPhenomenonHandLayout::kHidden);
    EXPECT_FALSE(Queued());
    hands.ShowAtRandom();
    hands.Reset();
    EXPECT_FALSE(Queued());
}

}  // namespace
