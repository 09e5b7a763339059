#include "rtm/script/rtm_load_list_resource.h"

#include <gtest/gtest.h>

#include "rtm/rtm_event_player.h"
#include "support/arena_scope.h"
#include "system/memory/arenas.h"

namespace {

using List = Rtm::RtmLoadListResource;

class RtmLoadListTest : public ::testing::Test {
protected:
    testsupport::ArenaScope m_arenas;
    List list{"RES:/rtm/EV0101/Event_EV0101.loadlist", nullptr};
};

TEST_F(RtmLoadListTest, TheRootsChildrenBecomeOperationsInOrder)
{
    list.ParseXmlText(
        "<LoadList version=\"2\">"
        "<LoadObject Target=\"nobody\" BankType=\"CHARA\" BankID=\"3\"/>"
        "<LoadObject BankType=\"chara\"/>"
        "<Other><LoadObject BankType=\"CHARA\"/></Other>"
        "<LoadStage Target=\"7af45acc\"/>"
        "<UnloadBankWait BankType=\"CHARAX\" BankID=\"2\"><WaitFrame Target=\"1\"/></UnloadBankWait>"
        "<WaitFrame Target=\"120\"/>"
        "</LoadList>");
    ASSERT_EQ(list.GetOperateCount(), 5);
    const auto* first = dynamic_cast<const List::RtmLoadScriptLoadObjectOperate*>(list.GetOperate(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->loadSet, Rtm::kRtmNoLoadSetIndex);
    EXPECT_EQ(first->bankType, Rtm::kRtmCharacterBankType);
    EXPECT_EQ(first->bankId, 3);
    const auto* second = dynamic_cast<const List::RtmLoadScriptLoadObjectOperate*>(list.GetOperate(1));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->bankType, Rtm::kRtmStageBankType) << "\"chara\" is no bank type";
    const auto* stage = dynamic_cast<const List::RtmLoadScriptLoadStageOperate*>(list.GetOperate(2));
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->stageId, 0x7AF45ACCu);
    const auto* unload = dynamic_cast<const List::RtmLoadScriptUnloadBankWaitOperate*>(list.GetOperate(3));
    ASSERT_NE(unload, nullptr);
    EXPECT_EQ(unload->bankType, Rtm::kRtmStageBankType) << "compared as a whole string";
    EXPECT_EQ(unload->bankId, 2);
    const auto* wait = dynamic_cast<const List::RtmLoadScriptWaitFrameOperate*>(list.GetOperate(4));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(wait->frame, 120);
}

TEST_F(RtmLoadListTest, WaitFrameNeedsAFrameAboveItsTarget)
{
    list.ParseXmlText("<L><WaitFrame Target=\"0\"/><WaitFrame Target=\"-1\"/><LoadObject Target=\"nobody\"/></L>");
    Rtm::RtmEventPlayer player(System::get_game_allocator());
    ASSERT_EQ(player.GetFrame(), -0.5f);
    EXPECT_FALSE(list.ExecuteOperate(0, &player));
    EXPECT_TRUE(list.ExecuteOperate(1, &player));
    // An unknown load set finishes at once without a request.
    EXPECT_TRUE(list.ExecuteOperate(2, &player));
    EXPECT_FALSE(list.ExecuteOperate(3, &player));
    EXPECT_FALSE(list.ExecuteOperate(-1, &player));
}

TEST_F(RtmLoadListTest, NoRootGivesAnEmptyList)
{
    list.ParseXmlText("");
    EXPECT_EQ(list.GetOperateCount(), 0);
    list.ParseXmlText("<L/>");
    EXPECT_EQ(list.GetOperateCount(), 0);
}

}  // namespace
