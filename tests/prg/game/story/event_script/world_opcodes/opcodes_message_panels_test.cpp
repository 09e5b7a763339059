// The panel rows: the under-word captions and the event layouts' display
// switch, the common message window's choice words, the pop-up with its
// results and sound, the common text box and the survey camera layouts.
#include <gtest/gtest.h>

#include <vector>

#include "game/event2d/layout_handle.h"
#include "game/event2d/ingame_layout.h"
#include "game/event2d/system_layout.h"
#include "game/ghost/ghost_manager.h"
#include "game/story/event_script/world_opcodes/opcodes_sound.h"
#include "game/story/event_script/world_opcodes/world_opcodes.h"
#include "layout/common/layout_common_text.h"
#include "layout/common/layout_common_window.h"
#include "layout/ingame_window/layout_ingame_window.h"
#include "layout/ingame_window/layout_popup_tv.h"
#include "layout/survey/survey_camera_layouts.h"
#include "prg/sound/game_sound_rig.h"
#include "sound/se/se_slot.h"
#include "system/input/input_actions.h"
#include "system/singleton_ptr.h"
#include "support/game/event_script_rig.h"

namespace {

namespace es = Game::Story::EventScript;
using Game::Event2D::PanelCall;
using Layout::LayoutPopupTV;

uint32_t RunPanelRow(uint32_t opcode, const std::vector<int32_t>& operands = {})
{
    testsupport::SingleInstruction instruction(static_cast<uint16_t>(opcode), operands);
    return instruction.Run();
}

Game::Event2D::LayoutHandle* Panels() { return Game::Event2D::LayoutHandle::GetInstance(); }

TEST(MessagePanelOpcodesTest, UnderWordRowsAskForTheirCaptions)
{
    struct Case {
        uint32_t opcode;
        std::vector<int32_t> operands;
        PanelCall::Kind kind;
        int32_t caption;
    };
    const Case cases[] = {
        {es::kOpShowUnderWord7, {}, PanelCall::kShow, 7},
        {es::kOpShowUnderWord8, {}, PanelCall::kShow, 8},
        {es::kOpShowUnderWord, {12}, PanelCall::kShow, 12},
        {es::kOpHideUnderWord, {}, PanelCall::kHide, 0},
        {es::kOpHideUnderWordB, {}, PanelCall::kHide, 0},
    };
    for (const Case& c : cases) {
        Panels()->ClearLog();
        EXPECT_EQ(RunPanelRow(c.opcode, c.operands), es::kResultAdvance) << c.opcode;
        ASSERT_EQ(Panels()->GetCallCount(), 1) << c.opcode;
        const PanelCall call = Panels()->GetLastCall();
        EXPECT_EQ(call.kind, c.kind) << c.opcode;
        EXPECT_EQ(call.caption, c.caption) << c.opcode;
        if (c.kind == PanelCall::kShow) {
            EXPECT_EQ(call.text, -1) << c.opcode << ": the caption keeps its text";
            EXPECT_EQ(call.value, 0) << c.opcode;
        }
    }
    Panels()->ClearLog();
}

// The switch is the holder's second layout's, the in-game one (life gauge
// and navigate filaments); the button captions stay.
TEST(MessagePanelOpcodesTest, EventLayoutSwitchTurnsTheInGameLayoutOff)
{
    Game::Event2D::SystemLayout system(nullptr);
    Game::Event2D::IngameLayout ingame(nullptr);
    Panels()->SetLayouts(&system, &ingame);
    for (uint32_t opcode : {es::kOpSetEvent2DSwitch, es::kOpSetEvent2DSwitchAlt}) {
        EXPECT_EQ(RunPanelRow(opcode, {1}), es::kResultAdvance);
        EXPECT_EQ(ingame.enabled, 0) << opcode;
        EXPECT_EQ(system.enabled, 1) << opcode << ": the captions stay";
        EXPECT_EQ(RunPanelRow(opcode, {0}), es::kResultAdvance);
        EXPECT_EQ(ingame.enabled, 1) << opcode;
    }
    Panels()->SetLayouts(&system, nullptr);
    EXPECT_EQ(RunPanelRow(es::kOpSetEvent2DSwitch, {1}), es::kResultAdvance) << "no in-game layout";
    EXPECT_EQ(system.enabled, 1);
    Panels()->SetLayouts(nullptr, nullptr);
    EXPECT_EQ(RunPanelRow(es::kOpSetEvent2DSwitch, {1}), es::kResultAdvance) << "no layout";
}

TEST(MessagePanelOpcodesTest, SurveyCameraLayoutsShowWithTheValue)
{
    EXPECT_EQ(RunPanelRow(es::kOpShowEventLayouts, {6}), es::kResultAdvance);
    EXPECT_TRUE(Layout::AreSurveyCameraLayoutsShown());
    EXPECT_EQ(Layout::GetSurveyCameraLayoutValue(), 6);
    EXPECT_EQ(RunPanelRow(es::kOpHideEventLayouts), es::kResultAdvance);
    EXPECT_FALSE(Layout::AreSurveyCameraLayoutsShown());
}

class PopupOpcodesTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        popup.Setup();
        Layout::SetPopupTV(&popup);
        Layout::SetIngameTextWindow(&textWindow);
    }
    void TearDown() override
    {
        Layout::SetIngameTextWindow(nullptr);
        Layout::SetPopupTV(nullptr);
        GameSoundFixture::TearDown();
    }
    // Busy slots playing the success sound with the script keys.
    int32_t SuccessSounds()
    {
        int32_t count = 0;
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            const Sound::SeSlot& slot = Se().GetSlots()[i];
            count += slot.IsBusy() && slot.key1 == es::kScriptSoundKey && slot.key2 == 135 ? 1 : 0;
        }
        return count;
    }
    // The pop-up in state 5 (making way) or 6 (waiting out of view).
    void BringTo(uint32_t state)
    {
        popup.Hide();
        textWindow.ResetMessage();
        popup.Open(1);
        popup.Update();
        ASSERT_EQ(popup.GetState(), LayoutPopupTV::kOpen);
        textWindow.ShowMessage(1, false);
        popup.Update();
        if (state == LayoutPopupTV::kWaiting)
            popup.Update();
        ASSERT_EQ(popup.GetState(), state);
    }

    LayoutPopupTV popup{nullptr};
    Layout::LayoutIngameWindow textWindow;
};

TEST_F(PopupOpcodesTest, ShowMapsTheSixMessagesAndPassesOthers)
{
    const int32_t pairs[][2] = {{2011, 2130}, {2012, 2133}, {2016, 2131}, {2018, 2132},
                                {2025, 2134}, {2057, 2135}, {2013, 2013}, {5, 5}};
    for (const auto& pair : pairs) {
        popup.Hide();
        EXPECT_EQ(RunPanelRow(es::kOpShowPopup, {pair[0]}), es::kResultAdvance);
        EXPECT_EQ(popup.GetMessageId(), pair[1]) << pair[0];
        EXPECT_EQ(popup.GetState(), LayoutPopupTV::kOpening);
    }
    EXPECT_EQ(RunPanelRow(es::kOpClosePopup), es::kResultAdvance);
    EXPECT_EQ(popup.GetState(), LayoutPopupTV::kClosing);
}

TEST_F(PopupOpcodesTest, ResultsNeedAnOpenPopupAndCloseFromTheLastStatesAtOnce)
{
    for (uint32_t opcode : {es::kOpPopupSuccess, es::kOpPopupSuccessClose, es::kOpPopupFail, es::kOpPopupFailClose}) {
        EXPECT_EQ(RunPanelRow(opcode), es::kResultAdvance);
        EXPECT_EQ(popup.GetState(), LayoutPopupTV::kClosed) << opcode;
    }
    EXPECT_EQ(SuccessSounds(), 0) << "a closed pop-up plays no sound";

    popup.Open(1);
    EXPECT_EQ(RunPanelRow(es::kOpPopupSuccess), es::kResultAdvance);
    EXPECT_EQ(popup.GetState(), LayoutPopupTV::kOpening) << "success without close stays open";
    EXPECT_EQ(SuccessSounds(), 1);
    EXPECT_EQ(RunPanelRow(es::kOpPopupFailClose), es::kResultAdvance);
    EXPECT_EQ(popup.GetState(), LayoutPopupTV::kResult);

    struct Case {
        uint32_t opcode;
        uint32_t from;
        uint32_t to;
    };
    const Case cases[] = {
        {es::kOpPopupSuccessClose, LayoutPopupTV::kMakingWay, LayoutPopupTV::kClosing},
        {es::kOpPopupSuccessClose, LayoutPopupTV::kWaiting, LayoutPopupTV::kClosed},
        {es::kOpPopupFailClose, LayoutPopupTV::kMakingWay, LayoutPopupTV::kClosing},
        {es::kOpPopupFailClose, LayoutPopupTV::kWaiting, LayoutPopupTV::kClosed},
        {es::kOpPopupFail, LayoutPopupTV::kWaiting, LayoutPopupTV::kWaiting},
    };
    for (const Case& c : cases) {
        BringTo(c.from);
        EXPECT_EQ(RunPanelRow(c.opcode), es::kResultAdvance);
        EXPECT_EQ(popup.GetState(), c.to) << c.opcode << " from " << c.from;
    }
}

TEST(CommonWindowOpcodesTest, ValuesRowOpensAChoiceWindowByMode)
{
    Layout::LayoutCommonWindow window(nullptr);
    Layout::SetCommonWindow(&window);
    struct Case {
        int32_t mode;
        int32_t cursor;
    };
    // 0x20004, 0x30004 and 0x10004: choices with the cursor on 1, 2 and 0.
    for (const Case& c : {Case{1, 1}, Case{2, 2}, Case{0, 0}, Case{7, 0}}) {
        EXPECT_EQ(RunPanelRow(es::kOpOpenCommonWindowValues, {30, c.mode, 41, 42, 43}), es::kResultAdvance);
        EXPECT_EQ(window.GetState(), Layout::LayoutCommonWindow::kOpening) << c.mode;
        EXPECT_TRUE(window.IsOpen()) << c.mode;
        EXPECT_EQ(window.GetCursor(), c.cursor) << c.mode;
    }
    Layout::SetCommonWindow(nullptr);
    EXPECT_EQ(RunPanelRow(es::kOpOpenCommonWindowValues, {30, 1, 0, 0, 0}), es::kResultAdvance) << "no window";
}

TEST(CommonTextOpcodesTest, BoxShowsOverThePanelsAndCloses)
{
    Layout::LayoutCommonText text(nullptr);
    Layout::SetCommonText(&text);
    EXPECT_EQ(RunPanelRow(es::kOpShowCommonText, {77}), es::kResultAdvance);
    EXPECT_EQ(text.drawPriority, 12);
    EXPECT_EQ(text.GetMessageId(), 77);
    EXPECT_EQ(text.GetState(), Layout::LayoutCommonText::kOpening);
    EXPECT_EQ(RunPanelRow(es::kOpCloseCommonText), es::kResultAdvance);
    EXPECT_EQ(text.GetState(), Layout::LayoutCommonText::kClosing);
    text.ForceClose();
    text.drawPriority = 5;
    EXPECT_EQ(RunPanelRow(es::kOpShowCommonTextWith, {78, 40}), es::kResultAdvance);
    EXPECT_EQ(text.drawPriority, 12);
    EXPECT_EQ(text.GetMessageId(), 78);
    Layout::SetCommonText(nullptr);
    EXPECT_EQ(RunPanelRow(es::kOpShowCommonText, {77}), es::kResultAdvance) << "no box";
    // The box opened for the player locked the pad, and it was never closed
    // by its own update: the lock must not outlive it into later tests; nor
    // the ghost manager the opening made (to send the encounter ghosts away),
    // here with no arenas to give it its parts.
    System::Input::SetLayoutInputLock(false);
    System::SingletonPtr<Game::Ghost::GhostManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

}  // namespace
