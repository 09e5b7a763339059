#include "graphics/present_pacing.h"

#include <gtest/gtest.h>

#include <chrono>

namespace {

using std::chrono::microseconds;

class PresentPacingTest : public ::testing::Test {
protected:
    void TearDown() override { Graphics::ResetPresentPacing(); }
};

// What a wait answers after the cuts and resets before it; a wait that is
// not cut runs its whole (short) time out.
TEST_F(PresentPacingTest, AWaitAnswersWhetherThePacingIsCut)
{
    struct Case {
        const char* name;
        bool cut;
        bool resetAfterCut;
        bool expected;
    };
    const Case cases[] = {
        {"never cut", false, false, false},
        {"cut before the wait", true, false, true},
        {"cut, then paced again", true, true, false},
    };
    for (const Case& c : cases) {
        Graphics::ResetPresentPacing();
        if (c.cut)
            Graphics::CutPresentPacing();
        if (c.resetAfterCut)
            Graphics::ResetPresentPacing();
        EXPECT_EQ(Graphics::IsPresentPacingCut(), c.expected) << c.name;
        EXPECT_EQ(Graphics::WaitPresentPacing(microseconds(1000)), c.expected) << c.name;
        // A cut lasts for every later wait until the next reset.
        EXPECT_EQ(Graphics::WaitPresentPacing(microseconds(1000)), c.expected) << c.name;
    }
}

}  // namespace
