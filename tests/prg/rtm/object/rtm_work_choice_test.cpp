#include "rtm/object/rtm_work_choice.h"

#include <gtest/gtest.h>

namespace {

using Rtm::RtmWorkChoice;

TEST(RtmWorkChoice, TheModelNamePicksWorkClassTypeAndGhostFlag)
{
    struct Case {
        const char* name;
        RtmWorkChoice work;
        uint32_t objectClass;
        int32_t type;
        int32_t ghost;
    };
    const Case cases[] = {
        {"R_LIT_A", RtmWorkChoice::kFlashLight, 1, 0, 0},
        {"R_LIT_AX", RtmWorkChoice::kCharacter, 0, 0, 0},  // only the exact name is the flashlight
        {"xxG_HND_a", RtmWorkChoice::kCharacter, 0, 0, 0},  // the ghost hand prefix must begin the name
        {"G_HND_G_KAG_A", RtmWorkChoice::kCharacter, 0, 28, 1},
        {"G_HND_x", RtmWorkChoice::kCharacter, 0, 0, 1},
        {"G_SIR_Bxx", RtmWorkChoice::kCharacter, 0, 60, 1},
        {"H_VUD_Cx", RtmWorkChoice::kCharacter, 0, 0, 0},  // row 0 comes before "H_VUD_"
        {"H_VUD_Q", RtmWorkChoice::kCharacter, 0, 4, 0},
        {"R_HARx", RtmWorkChoice::kItem, 1, 0, 0},
        {"xR_HAR", RtmWorkChoice::kCharacter, 0, 0, 0},
        {"G_xR_HAR", RtmWorkChoice::kCharacter, 0, 0, 1},
        {"G_KAG_A_H_VOZ_", RtmWorkChoice::kCharacter, 0, 1, 1},  // row order, not position in the name
        {"", RtmWorkChoice::kCharacter, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Rtm::RtmObjectChoice choice = Rtm::ChooseRtmObject(c.name);
        EXPECT_EQ(choice.work, c.work);
        EXPECT_EQ(choice.objectClass, c.objectClass);
        if (c.work == RtmWorkChoice::kCharacter) {
            EXPECT_EQ(choice.characterType, c.type);
            EXPECT_EQ(choice.isGhost, c.ghost);
        }
    }
}

}  // namespace
