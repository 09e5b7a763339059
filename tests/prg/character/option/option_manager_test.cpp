#include "character/option/option_manager.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Menu::OptionManager;

TEST(OptionManager, DefaultsSitAtTheirSaveImageOffsets)
{
    OptionManager options;
    uint8_t bytes[sizeof(Menu::OptionRecord)];
    std::memcpy(bytes, &options.GetRecord(), sizeof(bytes));
    EXPECT_EQ(bytes[0], 1) << "header word";
    EXPECT_EQ(bytes[4], 1) << "control type";
    EXPECT_EQ(bytes[11], 20) << "camera speed";
    EXPECT_EQ(bytes[24], 40) << "volume";
    EXPECT_EQ(bytes[26], 0xFF) << "text language not chosen";
    EXPECT_EQ(bytes[30], 0) << "button layout";
    EXPECT_EQ(bytes[32], 2) << "resolution";
    const uint8_t keys[24] = {31, 32, 30, 29, 60, 23, 25, 35, 59, 94, 43, 39,
                              21, 24, 37, 41, 34, 28, 73, 61, 20, 19, 18, 17};
    EXPECT_EQ(std::memcmp(bytes + 38, keys, sizeof(keys)), 0);
}

TEST(OptionManager, KeyAssignmentsAndLayoutIgnoreWhatIsOutOfRange)
{
    OptionManager options;
    EXPECT_EQ(options.GetKeyAssignment(0), 31);
    EXPECT_EQ(options.GetKeyAssignment(23), 17);
    EXPECT_EQ(options.GetKeyAssignment(24), -1);
    EXPECT_EQ(options.GetKeyAssignment(-1), -1);
    options.SetKeyAssignment(24, 5);
    options.SetKeyAssignment(-1, 5);
    options.SetKeyAssignment(3, 100);
    EXPECT_EQ(options.GetKeyAssignment(3), 100);
    options.ResetKeyAssignments();
    EXPECT_EQ(options.GetKeyAssignment(3), 29);

    options.SetButtonLayout(1);
    EXPECT_EQ(options.GetButtonLayout(), 1);
    options.SetButtonLayout(2);
    EXPECT_EQ(options.GetButtonLayout(), 1) << "values above 1 are ignored";
    options.SetDefaults();
    EXPECT_EQ(options.GetButtonLayout(), 0);
}

TEST(OptionManager, TheBasicOptionWordIsBytesFourToSevenLittleEndian)
{
    OptionManager options;
    EXPECT_EQ(options.GetBasicOptionWord(), 1) << "control type 1, the rest 0";
    options.SetReticleSizeOption(1);
    EXPECT_EQ(options.GetBasicOptionWord(), 0x00010001);
}

}  // namespace
