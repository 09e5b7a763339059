#include "rtm/rtm_timeline_base.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Answers the scripted readiness in turn and counts OnStart.
class ScriptedTimeline final : public Rtm::RtmTimelineBase {
public:
    explicit ScriptedTimeline(std::vector<int32_t> answers) : RtmTimelineBase(nullptr), m_answers(std::move(answers)) {}
    void Release() override {}
    void Update(float, float) override {}
    int32_t IsReady(float, float) override { return m_answers[m_next++ % m_answers.size()]; }
    void OnStart(float, float) override { ++starts; }
    int32_t starts = 0;

private:
    std::vector<int32_t> m_answers;
    size_t m_next = 0;
};

TEST(RtmTimelineBase, OnStartRunsOncePerNotReadyPeriod)
{
    ScriptedTimeline timeline({0, 0, 0, 1, 0, 2});
    const bool expected[] = {false, false, false, true, false, true};
    const int32_t starts[] = {1, 1, 1, 1, 2, 2};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(timeline.Prepare(0.0f, 0.5f), expected[i]) << i;
        EXPECT_EQ(timeline.starts, starts[i]) << i;
        EXPECT_EQ(timeline.IsPreparing(), !expected[i]) << i;
    }
}

}  // namespace
