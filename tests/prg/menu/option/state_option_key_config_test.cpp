// The key configuration page over a recording option layout and the real
// game input's bindings: the row's own key, a conflicting key (yes swaps,
// no keeps waiting), a free key, "ESC", a further button, no keyboard, the
// reset question, and a key held down from the decide.
#include "menu/option/state_option_key_config.h"

#include <gtest/gtest.h>

#include "menu/menu_services.h"
#include "prg/menu/option/option_state_rig.h"
#include "system/input/input.h"

namespace {

using menutest::kButtonCancel;
using menutest::kButtonDecide;
using Menu::MenuOptionKeyConfig;

constexpr int32_t kKeyF1 = 0;
constexpr int32_t kFurtherButton = 100;

class StateOptionKeyConfigTest : public menutest::OptionStateRig {
protected:
    void SetUp() override
    {
        OptionStateRig::SetUp();
        MenuOptionKeyConfig::ApplyKeys();
        OpenOver(Menu::kStateOptionKeyConfig);
    }
    int32_t Key(int32_t row) { return Options()->GetKeyAssignment(row); }
    // One frame with `key` down on the keyboard, then one with none.
    void Tap(int32_t key)
    {
        services.pressedKey = key;
        Step();
        services.pressedKey = -1;
        Step();
    }
    void Wait()
    {
        Press(kButtonDecide);
        ASSERT_TRUE(keyConfig.GetMenu().IsWaiting());
        services.sounds.clear();
        services.log.clear();
    }
    int32_t SlotOfRow(int32_t row) { return System::Input::MapKeyConfigSlot(static_cast<uint32_t>(row), true); }
};

TEST_F(StateOptionKeyConfigTest, TheRowsOwnKeyChangesNothing)
{
    EXPECT_TRUE(LayoutSaw("OpenKeyConfigPage 0"));
    Wait();
    Tap(Key(0));
    EXPECT_TRUE(keyConfig.GetMenu().IsWaiting());
    EXPECT_FALSE(window->IsOpen());
    EXPECT_TRUE(services.sounds.empty());
}

TEST_F(StateOptionKeyConfigTest, AKeyOfAnotherActionAsksToSwap)
{
    const int32_t k = Key(0);
    const int32_t l = Key(1);
    Wait();
    Tap(l);
    ASSERT_TRUE(window->IsOpen());
    EXPECT_EQ(std::u16string(Menu::KeyConfigSlotIconTag(System::Input::MapKeyConfigSlot(1, true))), u"^20~40~");
    EXPECT_EQ(Answer(false), 21084);
    Step();
    Step();
    EXPECT_EQ(Key(0), k);
    EXPECT_EQ(Key(1), l);
    EXPECT_TRUE(keyConfig.GetMenu().IsWaiting());
    Tap(l);
    EXPECT_EQ(Answer(true), 21084);
    Step();
    Step();
    EXPECT_EQ(Key(0), l);
    EXPECT_EQ(Key(1), k);
    EXPECT_FALSE(keyConfig.GetMenu().IsWaiting());
    EXPECT_TRUE(Logged("apply keys"));
    EXPECT_EQ(Menu::GetMenuServices()->FindKeySlot(l), SlotOfRow(0));
    EXPECT_EQ(Menu::GetMenuServices()->FindKeySlot(k), SlotOfRow(1));
}

TEST_F(StateOptionKeyConfigTest, AFreeKeyIsAssignedAtOnce)
{
    Wait();
    Tap(kKeyF1);
    EXPECT_EQ(Key(0), kKeyF1);
    EXPECT_EQ(CountSounds(Menu::kOptionSoundDecide), 1);
    EXPECT_TRUE(Logged("apply keys"));
    EXPECT_EQ(Menu::GetMenuServices()->FindKeySlot(kKeyF1), SlotOfRow(0));
    EXPECT_FALSE(keyConfig.GetMenu().IsWaiting());
    EXPECT_TRUE(LayoutSaw("EndKeyConfigChange 1"));
}

TEST_F(StateOptionKeyConfigTest, EscapeEndsTheWaitAndIsNeverAssigned)
{
    const int32_t k = Key(0);
    Wait();
    Tap(MenuOptionKeyConfig::kEscapeKey);
    EXPECT_EQ(Key(0), k);
    EXPECT_EQ(CountSounds(Menu::kOptionSoundBack), 1);
    EXPECT_FALSE(keyConfig.GetMenu().IsWaiting());
}

TEST_F(StateOptionKeyConfigTest, AFurtherButtonTakesTheSlotsButtonEntry)
{
    Wait();
    Tap(kFurtherButton);
    EXPECT_EQ(Key(0), kFurtherButton);
    EXPECT_EQ(Menu::GetMenuServices()->FindKeySlot(kFurtherButton), SlotOfRow(0));
}

TEST_F(StateOptionKeyConfigTest, WithoutAKeyboardOnlyCancelEndsTheWait)
{
    Wait();
    for (int32_t i = 0; i < 10; ++i)
        Step();
    EXPECT_TRUE(keyConfig.GetMenu().IsWaiting());
    Press(kButtonCancel);
    EXPECT_FALSE(keyConfig.GetMenu().IsWaiting());
    EXPECT_EQ(machine.GetCurrentId(), Menu::kStateOptionKeyConfig);
}

TEST_F(StateOptionKeyConfigTest, TheResetQuestionOnlyWhileBrowsing)
{
    Options()->SetKeyAssignment(5, kKeyF1);
    Wait();
    HoldActions({Menu::kOptionActionExtraCommand});
    machine.Update();
    HoldActions({});
    EXPECT_FALSE(window->IsOpen());
    Press(kButtonCancel);
    HoldActions({Menu::kOptionActionExtraCommand});
    machine.Update();
    HoldActions({});
    ASSERT_EQ(Answer(true), 21083);
    Step();
    Step();
    EXPECT_EQ(Key(5), Menu::OptionManager::KeyDefaults[5]);
    EXPECT_TRUE(Logged("apply keys"));
    EXPECT_TRUE(LayoutSaw("ShowKeyConfigValues"));
}

// The wait reads the keys down this frame: a keyboard decide key still
// held would be taken at once. It counts only once let go and pressed again.
TEST_F(StateOptionKeyConfigTest, AKeyHeldFromTheDecideIsTakenOnlyWhenPressedAgain)
{
    services.pressedKey = kKeyF1;
    Step(kButtonDecide);
    ASSERT_TRUE(keyConfig.GetMenu().IsWaiting());
    for (int32_t i = 0; i < 10; ++i)
        Step();
    EXPECT_TRUE(keyConfig.GetMenu().IsWaiting());
    EXPECT_NE(Key(0), kKeyF1);
    Tap(-1);
    Tap(kKeyF1);
    EXPECT_EQ(Key(0), kKeyF1);
    EXPECT_FALSE(keyConfig.GetMenu().IsWaiting());
}

}  // namespace
