#include "rtm/object/rtm_work_choice.h"

#include <gtest/gtest.h>

#include <string>

#include "effect/kinds/fragment_piece_effects.h"
#include "support/arena_scope.h"
#include "system/loadset/load_set_id_helper.h"
#include "system/singleton_ptr.h"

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

// The cutscenes' name table, the character sets and the ghosts' face
// effects read one ghost model as one character type. The hanging and
// falling ghosts and the two YUUKON models were once read the other way
// round in the cutscenes, so an event's KUBITSURI_K wore KUBITSURI_G's type.
class RtmWorkChoiceTablesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Drop();
        m_helper = System::LoadSetIdHelper::GetInstance();
        m_helper->BuildMaps();
    }
    void TearDown() override { Drop(); }
    static void Drop()
    {
        System::SingletonPtr<System::LoadSetIdHelper>::Holder().Handle(System::SingletonInvalidateEvent{});
    }

    testsupport::ArenaScope m_arenas;
    System::LoadSetIdHelper* m_helper = nullptr;
};

TEST_F(RtmWorkChoiceTablesTest, ACutscenesGhostTakesTheTypeOfItsModelsCharacterSet)
{
    struct Case {
        const char* model;
        int32_t set;   // its character set, the first of its group
        int32_t type;
    } cases[] = {
        {"G_KAG_A", 590, 28}, {"G_TRI_A", 593, 30}, {"G_KIL_A", 599, 36}, {"G_HAK_A", 600, 37},
        {"G_BOX_A", 601, 38}, {"G_JKO_A", 602, 39}, {"G_NRE_A", 605, 42}, {"G_MSW_A", 611, 48},
        {"G_MSB_A", 612, 49}, {"G_KBK_A", 615, 52}, {"G_KBG_A", 616, 53}, {"G_TBK_A", 617, 54},
        {"G_TBG_A", 618, 55}, {"G_JIK_A", 619, 56}, {"G_JIG_A", 620, 57}, {"G_MIS_A", 622, 59},
        {"G_SIR_A", 623, 60}, {"G_KDA_A", 625, 62}, {"G_TAL_A", 631, 68}, {"G_BOS_A", 632, 69},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        EXPECT_EQ(Rtm::FindEventCharacterType(c.model), c.type) << "the cutscenes' table";
        EXPECT_EQ(m_helper->GetCharacterId(c.set), c.type) << "the character sets";
        EXPECT_EQ(m_helper->FindCharacterLoadSet(c.type), c.set);
        const Effect::CmnGhostPieceAFace::FaceNames* face = Effect::CmnGhostPieceAFace::FindFace(c.type);
        ASSERT_NE(face, nullptr) << "the face table";
        EXPECT_NE(std::string(face->names[0]).find(c.model), std::string::npos) << face->names[0];
    }
    // G_MIN_A has no row of its own in the cutscenes' table; its set and its
    // face are type 58's.
    EXPECT_EQ(m_helper->GetCharacterId(621), 58);
    EXPECT_NE(std::string(Effect::CmnGhostPieceAFace::FindFace(58)->names[0]).find("G_MIN_A"), std::string::npos);
}

}  // namespace
