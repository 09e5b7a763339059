// The player's own sounds with the game sound running: the drenched
// state's sound plays once however often it is switched on, and the sense
// action's sound starts at 0.9 of the volume under its keys and stops when
// the button is let go.
#include <gtest/gtest.h>

#include <optional>

#include "character/option/option_manager.h"
#include "prg/sound/game_sound_rig.h"
#include "qmx/io/hw_input_manager.h"
#include "sound/se/se_slot.h"
#include "support/input/input_environment.h"
#include "support/input/pad_action_probe.h"
#include "system/input/input.h"
#include "system/input/input_actions.h"

namespace {

constexpr int32_t kPlayerSenseKey = 0x800001;
constexpr int32_t kPlayerSenseSound = 128;
constexpr int32_t kPlayerDrenchedSound = 129;
constexpr int32_t kPlayerSenseAction = 37;

class PlayerSoundTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        // A sound manager made by earlier tests without the sound running
        // would be the one asked here.
        System::SingletonPtr<Sound::GameSoundManager>::Holder().Handle(System::SingletonInvalidateEvent{});
        GameSoundFixture::SetUp();
        // Its engine context comes after the fixture's, which mounts the files.
        input.emplace();
        Menu::OptionManager::GetInstance()->SetDefaults();
        System::Input::ResetInputLocks();
        System::Input::DeviceSetup setup;
        setup.allocator = &input->arena;
        setup.mainWindow = input->window;
        setup.noInputThread = true;
        ASSERT_TRUE(System::Input::Initialize(1, input->context, setup));
        input->backend.ConnectGamepad(0);
        Frame();
        sense = testsupport::FindActionPadState(input->backend, kPlayerSenseAction, [this] { Frame(); });
    }
    void TearDown() override
    {
        System::Input::Shutdown();
        System::Input::ResetInputLocks();
        GameSoundFixture::TearDown();
        input.reset();
    }
    void Frame()
    {
        System::Input::GetHardwareInputManager()->PollOnce();
        System::Input::Update();
    }
    void Step()
    {
        Character::CharacterObject* c = player->GetCharacter();
        Character::CharacterUpdateContext context;
        context.dt = 1.0f / 60.0f;
        context.realDt = context.dt;
        c->Update(c, context);
    }
    // The busy slots of a key pair.
    const Sound::SeSlot* SlotOf(int32_t key1, int32_t key2)
    {
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            const Sound::SeSlot& slot = Se().GetSlots()[i];
            if (slot.IsBusy() && slot.key1 == key1 && slot.key2 == key2)
                return &slot;
        }
        return nullptr;
    }

    std::optional<testsupport::InputEnvironment> input;
    host::pad::GamepadState sense;
    Game::Player::PlayerObject* player = nullptr;
};

TEST_F(PlayerSoundTest, TurningDrenchedTwicePlaysItsSoundOnce)
{
    player = MakePlayer(1);
    ASSERT_NE(player, nullptr);
    const int32_t busy = Se().CountBusySlots();
    player->ChangeWetState(true);
    ASSERT_EQ(Se().CountBusySlots(), busy + 1);
    const Sound::SeSlot* slot = SlotOf(0, 0);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->instance, nullptr);
    EXPECT_EQ(slot->instance->id, kPlayerDrenchedSound);
    EXPECT_FLOAT_EQ(slot->baseVolume, 1.0f) << "default parameters";
    player->ChangeWetState(true);
    EXPECT_EQ(Se().CountBusySlots(), busy + 1) << "already drenched: no second start, not even a refused one";
}

TEST_F(PlayerSoundTest, ATapOfTheSenseButtonStartsAndStopsItsSound)
{
    player = MakePlayer(1);
    ASSERT_NE(player, nullptr);
    player->script.pointValid = true;
    player->script.point = Math::Vector4{0.0f, 0.0f, 1000.0f, 1.0f};
    input->backend.SetGamepadInput(0, sense);
    Frame();
    Step();
    ASSERT_TRUE(player->IsSenseBuilding());
    const Sound::SeSlot* slot = SlotOf(kPlayerSenseKey, kPlayerSenseSound);
    ASSERT_NE(slot, nullptr) << "keys (0x800001, 128)";
    ASSERT_NE(slot->instance, nullptr);
    EXPECT_EQ(slot->instance->id, kPlayerSenseSound);
    EXPECT_FLOAT_EQ(slot->baseVolume, 0.9f);
    input->backend.SetGamepadInput(0, host::pad::GamepadState{});
    Frame();
    Step();
    EXPECT_FALSE(player->IsSenseBuilding());
    EXPECT_EQ(SlotOf(kPlayerSenseKey, kPlayerSenseSound), nullptr) << "stopped with its keys";
}

}  // namespace
