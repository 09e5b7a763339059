#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "qmgl/script/script_context.h"
#include "qmgl/script/script_execution_context.h"
#include "qmgl/script/script_value.h"
#include "support/script/mudd_writer.h"
#include "support/script/script_rig.h"

namespace {

using namespace testsupport;
using qmgl::CScriptContext;
using qmgl::CScriptValue;

uint32_t ScriptContextHostAccessBits(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    return bits;
}

// Named globals: i = 5, f = 1.5, b = 1, s = "hello", ints = {1, 2, 3},
// mixed = {1, 2, 3.0f}, floats = {0.5, 1.0, 7}, bools = {1, 0},
// ref -> ints, natv (built-in 2); functions "two" (results 4 and 2.5) and
// "none" (no result).
MuddWriter ScriptContextHostAccessProgram()
{
    MuddWriter w;
    w.String("hello");
    auto named = [&](const char* name, std::initializer_list<MuddCell> cells) {
        uint16_t first = 0xFFFF;
        for (const MuddCell& cell : cells) {
            const uint16_t index = w.Cell(cell);
            first = first == 0xFFFF ? index : first;
        }
        w.Symbol(w.Name(name), first, 0);
        return first;
    };
    named("i", {{5, 1}});
    named("f", {{ScriptContextHostAccessBits(1.5f), 3}});
    named("b", {{1, 2}});
    named("s", {{0, 4}});
    const uint16_t ints = named("ints", {{3, 7}, {1, 1}, {2, 1}, {3, 1}});
    named("mixed", {{3, 7}, {1, 1}, {2, 1}, {ScriptContextHostAccessBits(3.0f), 3}});
    named("floats", {{3, 7}, {ScriptContextHostAccessBits(0.5f), 3}, {ScriptContextHostAccessBits(1.0f), 3}, {7, 1}});
    named("bools", {{2, 7}, {1, 2}, {0, 2}});
    named("ref", {{qmgl::MakeScriptAddress(0, ints), 15}});
    named("natv", {{2u << 16, 6}});
    w.BeginFunction("two");
    w.Op(kOpAssign, 0).Op32(kOpPushInt, 4).PushFloat(2.5f).Op(kOpReturn);
    w.BeginFunction("none");
    w.Op(kOpAssign, 0).Op(kOpReturn);
    w.BeginFunction("fail");
    w.Op(kOpPush1).Op(kOpPushFalse).Op(kOpAdd);
    return w;
}

struct HostAccessTest : ::testing::Test {
    HostAccessTest() : rig(ScriptContextHostAccessProgram()), context(*rig.context) {}
    ScriptRig rig;
    CScriptContext& context;
};

TEST_F(HostAccessTest, ScalarsAreReadAndWrittenOnlyAsTheirOwnType)
{
    ASSERT_TRUE(rig.built);
    int32_t number = -1;
    float real = -1.0f;
    uint8_t flag = 9;
    const char* text = nullptr;
    uint16_t length = 0;
    EXPECT_TRUE(context.GetInt(&number, "i"));
    EXPECT_EQ(number, 5);
    EXPECT_FALSE(context.GetInt(&number, "f"));
    EXPECT_EQ(number, 5);
    EXPECT_TRUE(context.GetFloat(&real, {"f", qmgl::HashScriptName("f")}));
    EXPECT_EQ(real, 1.5f);
    EXPECT_FALSE(context.GetFloat(&real, {"f", 12345}));
    EXPECT_TRUE(context.GetBool(&flag, "b"));
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(context.GetString(&text, &length, "s"));
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(length, 5);
    EXPECT_FALSE(context.GetString(&text, "i"));
    EXPECT_FALSE(context.GetInt(&number, "nothing"));
    EXPECT_FALSE(context.GetInt(&number, static_cast<const char*>(nullptr)));

    EXPECT_FALSE(context.SetInt(7, "f"));
    EXPECT_TRUE(context.GetFloat(&real, "f"));
    EXPECT_EQ(real, 1.5f);
    EXPECT_TRUE(context.SetFloat(2.0f, "f"));
    EXPECT_TRUE(context.GetFloat(&real, "f"));
    EXPECT_EQ(real, 2.0f);
    EXPECT_TRUE(context.SetBool(0, "b"));
    EXPECT_TRUE(context.GetBool(&flag, "b"));
    EXPECT_EQ(flag, 0);

    CScriptValue value;
    EXPECT_TRUE(context.GetValue(&value, "ints"));
    EXPECT_TRUE(value.IsAddress());
    EXPECT_TRUE(context.IsNativeFunction("natv"));
    EXPECT_FALSE(context.IsNativeFunction("i"));
    EXPECT_TRUE(context.HasValue("i"));
    EXPECT_FALSE(context.HasValue("natv"));
    EXPECT_FALSE(context.HasValue(nullptr));
}

TEST_F(HostAccessTest, ArraysAreReadAndWrittenByElementAndWhole)
{
    ASSERT_TRUE(rig.built);
    uint16_t count = 0;
    EXPECT_FALSE(context.GetArraySize(&count, "i"));
    EXPECT_TRUE(context.GetArraySize(&count, "ref"));  // through the reference
    EXPECT_EQ(count, 3);
    int32_t number = -1;
    EXPECT_TRUE(context.GetIntElement(&number, "ints", 2));
    EXPECT_EQ(number, 3);
    EXPECT_FALSE(context.GetIntElement(&number, "ints", 3));
    EXPECT_FALSE(context.GetIntElement(&number, "i", 0));
    uint8_t flag = 7;
    EXPECT_FALSE(context.GetBoolElement(&flag, "bools", 2));
    EXPECT_EQ(flag, 7);
    EXPECT_TRUE(context.SetIntElement(9, "ref", 0));
    EXPECT_TRUE(context.GetIntElement(&number, "ints", 0));
    EXPECT_EQ(number, 9);

    // Whole arrays stop at the first element of another type.
    float reals[3] = {-1, -1, -1};
    EXPECT_FALSE(context.GetFloatArray(reals, "floats"));
    EXPECT_EQ(reals[0], 0.5f);
    EXPECT_EQ(reals[1], 1.0f);
    EXPECT_EQ(reals[2], -1.0f);
    const int32_t written[3] = {10, 20, 30};
    EXPECT_FALSE(context.SetIntArray(written, "mixed"));
    int32_t read[3] = {0, 0, 0};
    EXPECT_FALSE(context.GetIntArray(read, "mixed"));
    EXPECT_EQ(read[0], 10);
    EXPECT_EQ(read[1], 20);
    EXPECT_TRUE(context.SetIntArray(written, "ints"));
    EXPECT_TRUE(context.GetIntArray(read, "ints"));
    EXPECT_EQ(read[2], 30);
    const uint8_t flags[2] = {0, 5};
    EXPECT_TRUE(context.SetBoolArray(flags, "bools"));
    uint8_t readFlags[2] = {9, 9};
    EXPECT_TRUE(context.GetBoolArray(readFlags, "bools"));
    EXPECT_EQ(readFlags[1], 5);
    const float realsIn[3] = {1, 2, 3};
    EXPECT_FALSE(context.SetFloatArray(realsIn, "floats"));
    EXPECT_TRUE(context.GetFloatElement(&reals[0], "floats", 1));
    EXPECT_EQ(reals[0], 2.0f);
}

TEST_F(HostAccessTest, ResultsComeInOrderAndTakeTheirMark)
{
    ASSERT_TRUE(rig.built);
    EXPECT_FALSE(context.DropResults());  // no mark yet
    EXPECT_EQ(context.GetResultCount(), 0);
    ASSERT_TRUE(context.Call("two", 0));
    ASSERT_EQ(context.GetResultCount(), 2);
    CScriptValue results[2];
    ASSERT_TRUE(context.GetResults(results));
    int32_t number = 0;
    float real = 0.0f;
    EXPECT_TRUE(results[0].GetInt(&number));
    EXPECT_EQ(number, 4);
    EXPECT_TRUE(results[1].GetFloat(&real));
    EXPECT_EQ(real, 2.5f);
    EXPECT_EQ(DescribeValues(rig.Body()), "");
    EXPECT_EQ(DescribeMarks(rig.Body()), "");

    ASSERT_TRUE(context.Call("none", 0));
    EXPECT_EQ(context.GetResultCount(), 0);
    EXPECT_TRUE(context.DropResults());
    EXPECT_EQ(DescribeMarks(rig.Body()), "");
    EXPECT_FALSE(context.DropResults());
}

TEST_F(HostAccessTest, AStoppedContextRefusesAllButTextAndTwoNameTests)
{
    ASSERT_TRUE(rig.built);
    EXPECT_FALSE(context.Call("fail", 0));
    ASSERT_TRUE(context.IsStopped());
    int32_t number = -1;
    float real = 0.0f;
    uint8_t flag = 0;
    uint16_t count = 0;
    const char* text = nullptr;
    CScriptValue value;
    int32_t ints[3] = {};
    const std::function<bool()> refused[] = {
        [&] { return context.GetInt(&number, "i"); },
        [&] { return context.GetFloat(&real, "f"); },
        [&] { return context.GetBool(&flag, "b"); },
        [&] { return context.GetString(&text, "s"); },
        [&] { return context.GetValue(&value, "i"); },
        [&] { return context.SetInt(1, "i"); },
        [&] { return context.GetArraySize(&count, "ints"); },
        [&] { return context.GetIntElement(&number, "ints", 0); },
        [&] { return context.SetIntElement(1, "ints", 0); },
        [&] { return context.GetIntArray(ints, "ints"); },
        [&] { return context.SetIntArray(ints, "ints"); },
        [&] { return context.GetResults(&value); },
        [&] { return context.DropResults(); },
        [&] { return context.GetResultCount() != 0; },
        [&] { return context.PushInt(1); },
        [&] { return context.Call("two", 0); },
        [&] { return context.RegisterNativeFunction("natv", nullptr); },
    };
    for (size_t i = 0; i < std::size(refused); ++i)
        EXPECT_FALSE(refused[i]()) << "operation " << i;
    EXPECT_EQ(number, -1);
    EXPECT_TRUE(context.IsNativeFunction("natv"));
    EXPECT_TRUE(context.HasValue("i"));
    EXPECT_TRUE(context.SetText("note"));
    EXPECT_STREQ(context.GetText(), "note");
    EXPECT_FALSE(context.SetText(nullptr));
    EXPECT_STREQ(context.GetText(), "note");
    // Clearing the flag lets the accesses through again.
    context.ClearStopped();
    EXPECT_TRUE(context.GetInt(&number, "i"));
    EXPECT_EQ(context.GetSourceLine(), 0);  // no debug information: no line
}

}  // namespace
