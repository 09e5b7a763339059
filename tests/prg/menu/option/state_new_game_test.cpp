// The first brightness setting: the brightness of each step, a stored step
// at the end of the slider, decide (the confirmed byte, one options save,
// the end only once the layout and the save are idle, a save refused while
// busy asked again) and cancel doing nothing.
#include "menu/option/state_new_game.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "system/singleton_ptr.h"
#include "game/ghost/ghost_manager.h"
#include "prg/menu/option/option_state_rig.h"
#include "support/save/new_game_data.h"
#include "support/save/save_folder_scope.h"
#include "support/save/save_head_builder.h"
#include "support/save/save_image_builder.h"
#include "system/save/save_data_manager.h"

namespace {

using menutest::kButtonCancel;
using menutest::kButtonDecide;
using menutest::kButtonLeft;
using menutest::kButtonRight;

class StateNewGameTest : public menutest::OptionStateRig {
protected:
    void Open()
    {
        ASSERT_TRUE(machine.Start(Menu::kStateNewGame));
        Step();
    }
};

TEST_F(StateNewGameTest, EachStepSetsItsBrightnessAtOnce)
{
    EXPECT_NEAR(Menu::BrightnessFromStep(0), 1.3f, 1e-6);
    EXPECT_NEAR(Menu::BrightnessFromStep(6), 1.0f, 1e-6);
    EXPECT_NEAR(Menu::BrightnessFromStep(12), 0.7f, 1e-6);
    Open();
    EXPECT_TRUE(LayoutSaw("OpenBrightness"));
    Press(kButtonLeft);
    EXPECT_EQ(Options()->GetBrightnessStep(), 5);
    EXPECT_NEAR(Options()->GetBrightness(), 1.05f, 1e-6);
    EXPECT_TRUE(LayoutSaw("ChangeDisplaySoundValue 1"));
    EXPECT_EQ(CountSounds(Menu::kOptionSoundCursor), 1);
}

TEST_F(StateNewGameTest, AStoredLastStepOpensAtTheEnd)
{
    Options()->SetBrightnessStep(12);
    Open();
    EXPECT_EQ(newGame.GetMenu().GetCursorX(), 12);
    Press(kButtonRight);
    EXPECT_EQ(Options()->GetBrightnessStep(), 12);
    EXPECT_TRUE(services.sounds.empty());
}

TEST_F(StateNewGameTest, CancelDoesNothing)
{
    Open();
    Press(kButtonCancel);
    Step();
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateNewGame);
    EXPECT_TRUE(services.sounds.empty());
    EXPECT_EQ(services.saveRequests, 0);
}

TEST_F(StateNewGameTest, DecideConfirmsSavesAndEndsOnceIdle)
{
    Open();
    services.busyAfterSave = true;
    Press(kButtonDecide);
    EXPECT_TRUE(LayoutSaw("CloseBrightness"));
    EXPECT_EQ(Options()->IsBrightnessConfirmed(), 1);
    EXPECT_EQ(services.saveRequests, 1);
    layout.busy = true;
    services.saveBusy = false;
    EXPECT_FALSE(Step());
    layout.busy = false;
    services.saveBusy = true;
    EXPECT_FALSE(Step());
    services.saveBusy = false;
    EXPECT_TRUE(Step());
    EXPECT_EQ(services.saveRequests, 1);
}

// A save refused because the manager is busy is not dropped: the screen
// asks again once it is idle and ends only after that save.
TEST_F(StateNewGameTest, ASaveRefusedWhileBusyIsAskedAgain)
{
    Open();
    services.saveBusy = true;
    Press(kButtonDecide);
    EXPECT_EQ(services.saveRequests, 0);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_FALSE(Step());
    services.saveBusy = false;
    services.busyAfterSave = true;
    EXPECT_FALSE(Step());
    EXPECT_EQ(services.saveRequests, 1);
    EXPECT_FALSE(Step());
    services.saveBusy = false;
    EXPECT_TRUE(Step());
}

// Through the save-data manager on a temporary user folder: the written
// image holds the confirmed byte (the option area's byte 25).
TEST_F(StateNewGameTest, TheSavedImageHoldsTheConfirmedByte)
{
    constexpr int32_t kVersion = 53;
    constexpr size_t kConfirmedByteInImage = 16 + 25;
    testsupport::SaveFolderScope folder;
    System::SaveDataManager* saves = System::SaveDataManager::Create();
    ASSERT_NE(saves, nullptr);
    saves->SetRunWorkersInline(true);
    testsupport::SaveHeadBuilder head;
    head.SetVersion(kVersion);
    testsupport::SaveImageBuilder image;
    std::vector<uint8_t> file = image.TransferBuffer(kVersion, 0, 0);
    std::memcpy(file.data(), head.Bytes(), testsupport::SaveHeadBuilder::kHeadSize);
    folder.WriteItem("GAMEDATA", file);
    ASSERT_TRUE(saves->StartInitialLoad());
    for (int32_t i = 0; i < 100 && saves->IsBusy(); ++i)
        saves->UpdateRequest();
    services.realSaves = true;
    afterMachine = [saves] { saves->UpdateRequest(); };
    Open();
    Press(kButtonDecide);
    bool done = false;
    for (int32_t i = 0; i < 100 && !done; ++i)
        done = Step();
    EXPECT_TRUE(done);
    EXPECT_EQ(saves->GetImage()[kConfirmedByteInImage], 1);
    afterMachine = nullptr;
    saves->Release();
    // The load handed the file's canary block to every game owner.
    testsupport::DistributeNewGameData();
    // The save collected the game data: its ghost manager lives in the
    // arenas that the rig's tear-down destroys.
    System::SingletonPtr<Game::Ghost::GhostManager>::Holder().Handle(System::SingletonInvalidateEvent{});
}

}  // namespace
