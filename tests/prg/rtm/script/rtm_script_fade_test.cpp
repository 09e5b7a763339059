#include "rtm/script/rtm_script_fade.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace {

// A value faded from `from` toward `to` by an operation at frame 20 with
// ten fade frames, one frame per update from `first`; the value after
// each update, by the update's end frame.
std::vector<std::pair<float, float>> FadeFrom(float first, float from, float to)
{
    std::vector<std::pair<float, float>> values;
    float value = from;
    for (float time = first; time < 22.0f; time += 1.0f) {
        const Rtm::RtmCosineFade fade = Rtm::ComputeRtmCosineFade(20.0f, 10.0f, time, 1.0f);
        if (fade.fires)
            value = to;
        else if (fade.fading)
            value = Rtm::StepFade(value, to, fade.w0, fade.w1);
        values.emplace_back(time + 1.0f, value);
    }
    return values;
}

float ValueAt(const std::vector<std::pair<float, float>>& values, float end)
{
    for (const auto& [at, value] : values)
        if (at == end)
            return value;
    return -1.0f;
}

}  // namespace

TEST(RtmCosineFade, EasesTowardTheTargetFrameAndSetsItThere)
{
    struct Case {
        float first;
        float end;
        float value;
    };
    const Case cases[] = {
        {5.0f, 10.0f, 0.5f},    {5.0f, 11.0f, 0.5122f}, {5.0f, 15.0f, 0.75f},
        {5.0f, 19.0f, 0.9878f}, {17.0f, 18.0f, 0.7683f}, {17.0f, 19.0f, 0.9406f},
    };
    for (const Case& c : cases) {
        const auto values = FadeFrom(c.first, 0.5f, 1.0f);
        EXPECT_NEAR(ValueAt(values, c.end), c.value, 1e-4f) << "from " << c.first << " after the update to " << c.end;
    }
    for (float first : {5.0f, 17.0f}) {
        const auto values = FadeFrom(first, 0.5f, 1.0f);
        EXPECT_EQ(ValueAt(values, 20.0f), 1.0f) << "exactly the target when it fires, from " << first;
        EXPECT_EQ(ValueAt(values, 21.0f), 1.0f) << "and nothing after";
    }
    const Rtm::RtmCosineFade inTen = Rtm::ComputeRtmCosineFade(20.0f, 10.0f, 10.0f, 1.0f);
    EXPECT_NEAR(inTen.w1, 0.0245f, 1e-4f);
    EXPECT_EQ(inTen.w0, 0.0f);
}

TEST(RtmCosineFade, FiresOnceAndLeavesOutsideTheWindowAlone)
{
    struct Case {
        const char* name;
        float fadeFrames;
        float time;
        float step;
        bool fires;
        bool fading;
    };
    const Case cases[] = {
        {"fires 9 to 10", 10.0f, 19.0f, 1.0f, true, false},
        {"not again from 20", 10.0f, 20.0f, 1.0f, false, false},
        {"ends before the window", 10.0f, 5.0f, 4.8f, false, false},
        {"ends at the window's start", 10.0f, 5.0f, 5.0f, false, true},
        {"NaN frames never fade", std::numeric_limits<float>::quiet_NaN(), 5.0f, 1.0f, false, false},
    };
    for (const Case& c : cases) {
        const Rtm::RtmCosineFade fade = Rtm::ComputeRtmCosineFade(20.0f, c.fadeFrames, c.time, c.step);
        EXPECT_EQ(fade.fires, c.fires) << c.name;
        EXPECT_EQ(fade.fading, c.fading) << c.name;
    }
}

TEST(RtmCosineFade, ExactZeroRuleFadesTheTiniestFades)
{
    const float f = 1e-5f;
    const float target = 1.0f;
    const float time = target - f;
    const Rtm::RtmCosineFade light = Rtm::ComputeRtmCosineFade(target, f, time, f / 2.0f, true);
    ASSERT_TRUE(light.fading);
    EXPECT_NEAR(Rtm::StepFade(0.0f, 1.0f, light.w0, light.w1), 0.5f, 0.02f);
    const Rtm::RtmCosineFade other = Rtm::ComputeRtmCosineFade(target, f, time, f / 2.0f);
    ASSERT_TRUE(other.fading);
    EXPECT_EQ(Rtm::StepFade(0.0f, 1.0f, other.w0, other.w1), 0.0f);
}
