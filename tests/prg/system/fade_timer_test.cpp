#include "system/fade_timer.h"

#include <gtest/gtest.h>

namespace {

using System::FadeTimer;

FadeTimer Visible()
{
    FadeTimer timer;
    timer.StartFadeIn(0.0f, 0.0f);
    return timer;
}

TEST(FadeTimer, FadeInRisesAndFadeOutFalls)
{
    FadeTimer zero;
    EXPECT_EQ(zero.GetWeight(), 0.0f);  // all zero reads as a finished fade-out
    EXPECT_EQ(Visible().GetWeight(), 1.0f);

    FadeTimer in;
    in.StartFadeIn(2.0f, 0.0f);
    EXPECT_EQ(in.GetWeight(), 0.0f);
    in.Update(1.0f);
    EXPECT_FLOAT_EQ(in.GetWeight(), 0.5f);
    in.Update(1.0f);
    EXPECT_EQ(in.GetWeight(), 1.0f);
    in.Update(1.0f);
    EXPECT_EQ(in.GetWeight(), 1.0f);

    FadeTimer out = Visible();
    out.StartFadeOut(2.0f, 0.0f);
    out.Update(0.5f);
    EXPECT_FLOAT_EQ(out.GetWeight(), 0.75f);
    out.Update(1.5f);
    EXPECT_EQ(out.GetWeight(), 0.0f);
    out.Update(10.0f);
    EXPECT_EQ(out.GetWeight(), 0.0f);
    EXPECT_EQ(out.fadeOutRemaining, 0.0f);
}

TEST(FadeTimer, AFadeInReversesARunningFadeOutSmoothly)
{
    FadeTimer timer = Visible();
    timer.StartFadeOut(2.0f, 0.0f);
    timer.Update(1.0f);
    ASSERT_FLOAT_EQ(timer.GetWeight(), 0.5f);

    timer.StartFadeIn(1.0f, 0.0f);
    EXPECT_FLOAT_EQ(timer.GetWeight(), 0.5f);  // no drop when the fade-in starts
    EXPECT_LT(timer.fadeOutLength, 0.0f);
    // Still falling with the fade-out until the rising fade-in overtakes it.
    timer.Update(1.0f / 6.0f);
    EXPECT_NEAR(timer.GetWeight(), 5.0f / 12.0f, 1e-6f);
    timer.Update(1.0f / 6.0f);
    EXPECT_NEAR(timer.GetWeight(), 1.0f / 3.0f, 1e-6f);
    timer.Update(1.0f / 3.0f);
    EXPECT_NEAR(timer.GetWeight(), 2.0f / 3.0f, 1e-6f);
    timer.Update(1.0f);
    EXPECT_EQ(timer.GetWeight(), 1.0f);

    // The next fade-out takes the smaller weight again.
    timer.StartFadeOut(1.0f, 0.0f);
    EXPECT_GT(timer.fadeOutLength, 0.0f);
    timer.Update(0.25f);
    EXPECT_FLOAT_EQ(timer.GetWeight(), 0.75f);
}

TEST(FadeTimer, LengthsAndElapsedTimes)
{
    struct Case {
        const char* name;
        bool fadeIn;
        float length;
        float elapsed;
        float weight;
    };
    const Case cases[] = {
        {"fade-in already over", true, 1.0f, 3.0f, 1.0f},
        {"fade-in partly elapsed", true, 4.0f, 1.0f, 0.25f},
        {"negative fade-in length", true, -2.0f, 0.0f, 1.0f},
        {"zero fade-out finishes at once", false, 0.0f, 0.0f, 0.0f},
        {"negative fade-out length", false, -1.0f, 0.0f, 0.0f},
        {"fade-out partly elapsed", false, 4.0f, 1.0f, 0.75f},
    };
    for (const Case& c : cases) {
        FadeTimer timer = Visible();
        if (c.fadeIn) {
            timer = FadeTimer{};
            timer.StartFadeIn(c.length, c.elapsed);
        } else {
            timer.StartFadeOut(c.length, c.elapsed);
        }
        EXPECT_FLOAT_EQ(timer.GetWeight(), c.weight) << c.name;
        EXPECT_GE(timer.fadeInLength, 0.0f) << c.name;
    }
}

}  // namespace
