// The text box's slot ring: shown and written slots over five new strings,
// the same string stored again, one slot, no slots, empty strings, and the
// current text while a new string waits.
#include "qmgl/scl/pane/text/text_box_slots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qmgl/scl/container/allocator_holder.h"
#include "support/recording_allocator.h"

namespace {

using namespace qmgl::scl;

struct SlotsRig {
    testsupport::RecordingAllocator allocator;
    CAllocatorHolder* holder = CAllocatorHolder::Create(&allocator, &allocator);
    CTextBoxSlots slots;

    ~SlotsRig()
    {
        slots.Release();
        CAllocatorHolder::Drop(holder);
        EXPECT_EQ(allocator.LiveCount(), 0);
    }
};

TEST(TextBoxSlots, FourSlotsShowAndWriteInARing)
{
    SlotsRig rig;
    ASSERT_TRUE(rig.slots.Init(rig.holder, 4));
    EXPECT_EQ(rig.slots.GetShownIndex(), -1);
    EXPECT_EQ(rig.slots.GetCurrentText(), nullptr);
    const std::u16string texts[] = {u"zero", u"one", u"two", u"three", u"four"};
    std::vector<int32_t> shown;
    std::vector<int32_t> written;
    for (const std::u16string& text : texts) {
        EXPECT_TRUE(rig.slots.SetText(text.c_str(), static_cast<int32_t>(text.size())));
        EXPECT_EQ(std::u16string(rig.slots.GetCurrentText()), text);  // the waiting string
        const char16_t* drawn = rig.slots.TakeShownText();
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(std::u16string(drawn), text);
        shown.push_back(rig.slots.GetShownIndex());
        written.push_back(rig.slots.GetWriteIndex());
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{0, 1, 2, 3, 0}));
    EXPECT_EQ(written, (std::vector<int32_t>{1, 2, 3, 0, 1}));
    // A draw without a new string keeps the ring where it is.
    EXPECT_EQ(std::u16string(rig.slots.TakeShownText()), u"four");
    EXPECT_EQ(rig.slots.GetShownIndex(), 0);
}

TEST(TextBoxSlots, TheSameStringAgainIsNotANewString)
{
    SlotsRig rig;
    ASSERT_TRUE(rig.slots.Init(rig.holder, 2));
    ASSERT_TRUE(rig.slots.SetText(u"abc", -1));
    rig.slots.SetFlags(CTextBoxSlots::kFlagChanged | CTextBoxSlots::kFlagMeasured | CTextBoxSlots::kFlagNewString,
                       false);
    rig.slots.SetFlags(CTextBoxSlots::kFlagMeasured, true);
    const char16_t* stored = rig.slots.GetSlot(rig.slots.GetWriteIndex());
    EXPECT_FALSE(rig.slots.SetText(stored, 3));
    EXPECT_EQ(rig.slots.GetFlags() & CTextBoxSlots::kFlagNewString, 0u);
    // It still counts as a change that needs measuring and rendering.
    EXPECT_NE(rig.slots.GetFlags() & CTextBoxSlots::kFlagChanged, 0u);
    EXPECT_EQ(rig.slots.GetFlags() & CTextBoxSlots::kFlagMeasured, 0u);
    // An equal string elsewhere is copied.
    const std::u16string copy = u"abc";
    EXPECT_TRUE(rig.slots.SetText(copy.c_str(), 3));
}

TEST(TextBoxSlots, OneSlotWrapsAndNoSlotsAreRefused)
{
    SlotsRig rig;
    EXPECT_FALSE(rig.slots.Init(rig.holder, 0));
    EXPECT_FALSE(rig.slots.Init(rig.holder, -3));
    EXPECT_FALSE(rig.slots.SetText(u"x", 1));  // nowhere to write
    EXPECT_EQ(rig.slots.GetCurrentText(), nullptr);
    ASSERT_TRUE(rig.slots.Init(rig.holder, 1));
    for (const char16_t* text : {u"a", u"b", u"c"}) {
        ASSERT_TRUE(rig.slots.SetText(text, -1));
        const char16_t* drawn = rig.slots.TakeShownText();
        ASSERT_NE(drawn, nullptr);
        EXPECT_EQ(std::u16string(drawn), text);
        EXPECT_EQ(rig.slots.GetShownIndex(), 0);
        EXPECT_EQ(rig.slots.GetWriteIndex(), 0);
    }
}

TEST(TextBoxSlots, EmptyShownStringsDrawNothing)
{
    SlotsRig rig;
    ASSERT_TRUE(rig.slots.Init(rig.holder, 3));
    EXPECT_EQ(rig.slots.TakeShownText(), nullptr);  // none shown yet
    ASSERT_TRUE(rig.slots.SetText(nullptr, 5));
    EXPECT_EQ(rig.slots.TakeShownText(), nullptr);
    EXPECT_EQ(rig.slots.GetShownIndex(), 0);
    ASSERT_TRUE(rig.slots.SetText(u"longer text", 4));
    EXPECT_EQ(std::u16string(rig.slots.TakeShownText()), u"long");
}

}  // namespace
