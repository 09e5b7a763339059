// Value properties under the menu's value input: single, repeated and fast
// steps, limits and wrapping, commit and revert.
#include "game/debug/debug_menu_value_property.h"

#include <gtest/gtest.h>

#include <climits>

#include "game/debug/debug_menu_value.h"

namespace {

using namespace Debug;
using IntProperty = DebugMenuValueProperty<int32_t>;
using FloatProperty = DebugMenuValueProperty<float>;

DebugMenuInput MenuInput(std::initializer_list<int32_t> triggered, std::initializer_list<int32_t> held)
{
    DebugMenuInput input;
    for (int32_t b : triggered)
        input.triggered |= 1u << b;
    for (int32_t b : held)
        input.held |= 1u << b;
    return input;
}

TEST(DebugMenuValueProperty, StepsFastStepsAndRepeats)
{
    struct Case {
        const char* name;
        DebugMenuInput input;
        int32_t calls;
        int32_t expected;
    };
    const Case cases[] = {
        {"press right", MenuInput({kMenuPadRight}, {kMenuPadRight}), 1, 1001},
        {"press left", MenuInput({kMenuPadLeft}, {kMenuPadLeft}), 1, 999},
        {"held, before the delay", MenuInput({}, {kMenuPadRight}), 27, 1000},
        {"held, at the delay", MenuInput({}, {kMenuPadRight}), 28, 1001},
        {"held, then every call", MenuInput({}, {kMenuPadRight}), 30, 1003},
        {"held with top face", MenuInput({}, {kMenuPadRight, kMenuTopFace}), 1, 1016},
        {"held with right shoulder", MenuInput({}, {kMenuPadLeft, kMenuRightShoulder}), 1, 984},
        {"held with both", MenuInput({}, {kMenuPadRight, kMenuTopFace, kMenuRightShoulder}), 2, 1128},
    };
    for (const Case& c : cases) {
        int32_t variable = 1000;
        IntProperty property("v", 1, &variable);
        for (int32_t i = 0; i < c.calls; ++i)
            property.HandleInput(c.input);
        EXPECT_EQ(variable, c.expected) << c.name;
        EXPECT_EQ(property.GetValue(), c.expected) << c.name;
    }
}

TEST(DebugMenuValueProperty, LimitsClampWrapOrStopFastSteps)
{
    int32_t variable = 10;
    IntProperty wrapping("v", 1, &variable);
    wrapping.SetMinimum(0);
    wrapping.SetMaximum(10);
    wrapping.Increment();
    EXPECT_EQ(variable, 0);  // int properties wrap by default
    wrapping.Decrement();
    EXPECT_EQ(variable, 10);
    wrapping.flags &= ~IntProperty::kWrap;
    wrapping.Increment();
    EXPECT_EQ(variable, 10);
    variable = 5;
    wrapping.value = 5;
    wrapping.IncrementRepeat(kFastStepFactor);  // does not fit: to the end, never around
    EXPECT_EQ(variable, 10);
    wrapping.DecrementRepeat(kFastStepFactor);
    EXPECT_EQ(variable, 2);
    // The whole int32 range steps without overflow.
    int32_t wide = INT32_MAX - 1;
    IntProperty full("w", 1, &wide);
    full.flags &= ~IntProperty::kWrap;
    full.Increment();
    full.Increment();
    EXPECT_EQ(wide, INT32_MAX);
    full.step = INT32_MAX;
    full.IncrementRepeat(kFastStepFactor);
    EXPECT_EQ(wide, INT32_MAX);

    float f = 0.25f;
    FloatProperty snapping("f", 1, &f);
    snapping.SetStep(0.5f);
    snapping.SetMinimum(-1.0f);
    snapping.SetMaximum(1.0f);
    snapping.Increment();
    EXPECT_EQ(f, 1.0f);  // 0.75 snaps to the step grid
    snapping.Increment();
    EXPECT_EQ(f, 1.0f);  // floats stop at the end
}

TEST(DebugMenuValueProperty, CommitAndRevert)
{
    int32_t variable = 3;
    IntProperty property("v", 1, &variable);
    property.flags |= IntProperty::kWatch;  // edits stay in the item until committed
    property.HandleInput(MenuInput({kMenuPadRight}, {kMenuPadRight}));
    EXPECT_EQ(property.GetValue(), 4);
    EXPECT_EQ(variable, 3);
    property.HandleInput(MenuInput({}, {kMenuRightFace}));
    EXPECT_EQ(variable, 4);
    EXPECT_NE(property.flags & IntProperty::kEdited, 0);

    property.flags &= ~IntProperty::kWatch;
    property.HandleInput(MenuInput({kMenuPadRight}, {kMenuPadRight}));
    EXPECT_EQ(variable, 5);
    // Revert: back to the value at binding, and the input stops here.
    DebugMenu page("p", 1);
    int forwarded = 0;
    struct Counter : DebugMenuControl {
        explicit Counter(int* n) : count(n) {}
        void HandleInput(const DebugMenuInput&) override { ++*count; }
        int* count;
    } counter(&forwarded);
    property.control = &counter;
    property.HandleInput(MenuInput({kMenuBottomFace}, {kMenuBottomFace, kMenuRightShoulder}));
    EXPECT_EQ(variable, 3);
    EXPECT_EQ(property.GetValue(), 3);
    EXPECT_EQ(forwarded, 0);
    property.HandleInput(MenuInput({kMenuPadDown}, {kMenuPadDown}));
    EXPECT_EQ(forwarded, 1);
}

TEST(DebugMenuValueProperty, ASwitchFlipsEitherWayAndMarksTheEdit)
{
    bool flag = false;
    DebugMenuValueProperty<bool> property("s", 1, &flag);
    property.HandleInput(MenuInput({kMenuPadRight}, {kMenuPadRight}));
    EXPECT_TRUE(flag);
    EXPECT_NE(property.flags & DebugMenuValueProperty<bool>::kEdited, 0);
    property.HandleInput(MenuInput({}, {}));
    EXPECT_EQ(property.flags & DebugMenuValueProperty<bool>::kEdited, 0) << "an edit is marked for one pass";
    property.HandleInput(MenuInput({kMenuPadRight}, {kMenuPadRight}));
    EXPECT_FALSE(flag) << "on wraps around to off";
    property.HandleInput(MenuInput({kMenuPadLeft}, {kMenuPadLeft}));
    EXPECT_TRUE(flag) << "off wraps around to on";
    property.IncrementRepeat(kFastStepFactor);
    EXPECT_TRUE(flag) << "a fast step goes to the end, on";
    property.DecrementRepeat(kFastStepFactor);
    EXPECT_FALSE(flag);
}

TEST(DebugMenuValueFormat, FormattersUseTheirOwnBuffers)
{
    const char* i = FormatInt(-12);
    const char* f = FormatFloat(1.5f);
    EXPECT_STREQ(i, "-12");
    EXPECT_STREQ(f, "1.5000");
    EXPECT_STREQ(FormatUnsigned(4000000000u), "4000000000");
    EXPECT_STREQ(FormatLong(-5000000000), "-5000000000");
    EXPECT_STREQ(FormatUnsignedLong(18000000000000000000u), "18000000000000000000");
    EXPECT_STREQ(i, "-12");
}

}  // namespace
