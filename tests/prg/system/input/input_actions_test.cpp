#include "system/input/input_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "app/hookup/game_system_hookup.h"
#include "character/option/option_manager.h"
#include "qmx/io/virtual_pad.h"
#include "qmgl/core/free_list_allocator.h"
#include "system/input/input.h"
#include "system/input/input_options.h"

namespace {

namespace Input = System::Input;

// Buttons of actions 21-61 in the default layout and in layout 1.
constexpr int32_t kDefaultButtons[41] = {13, 6, 3,  15, 12, 11, 10, 9,  14, 6,  12, 11, 5, 16,
                                         6,  5, 6,  5,  5,  14, 16, 14, 15, 1,  7,  12, 11, 9,
                                         10, 2, 15, 14, 6,  15, 14, 7,  8,  15, 12, 11, 16};
constexpr int32_t kLayoutOneButtons[41] = {5,  6, 3, 8, 12, 11, 10, 9, 14, 6, 12, 11, 5, 16,
                                           6,  7, 6, 8, 8,  14, 16, 14, 15, 1, 7,  12, 11, 9,
                                           10, 2, 15, 14, 6, 8, 14, 15, 13, 15, 12, 11, 16};

class InputActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        Game::InstallGameInputOptions();
        Menu::OptionManager::GetInstance()->SetDefaults();
        Input::ResetInputLocks();
    }
    void TearDown() override
    {
        Menu::OptionManager::GetInstance()->SetDefaults();
        Input::ResetInputLocks();
        Input::SetInputOptionSource(Input::InputOptionSource{});
    }
};

TEST_F(InputActions, ButtonsOfEveryActionInBothLayouts)
{
    for (int32_t action = 0; action <= 20; ++action)
        EXPECT_EQ(Input::GetActionButton(nullptr, action), action) << action;
    for (int32_t action = 21; action < Input::kActionCount; ++action)
        EXPECT_EQ(Input::GetActionButton(nullptr, action), kDefaultButtons[action - 21]) << action;

    Menu::OptionManager::GetInstance()->SetButtonLayout(1);
    for (int32_t action = 0; action <= 20; ++action)
        EXPECT_EQ(Input::GetActionButton(nullptr, action), action) << action;
    for (int32_t action = 21; action < Input::kActionCount; ++action)
        EXPECT_EQ(Input::GetActionButton(nullptr, action), kLayoutOneButtons[action - 21]) << action;
}

TEST_F(InputActions, WithoutAnOptionSourceEveryActionSitsOnTheStandardLayout)
{
    Menu::OptionManager::GetInstance()->SetButtonLayout(1);
    Input::SetInputOptionSource(Input::InputOptionSource{});
    for (int32_t action = 21; action < Input::kActionCount; ++action)
        EXPECT_EQ(Input::GetActionButton(nullptr, action), kDefaultButtons[action - 21]) << action;
    Input::InputOptionSource alternative;
    alternative.buttonLayout = [] { return 1; };
    Input::SetInputOptionSource(alternative);
    EXPECT_EQ(Input::GetActionButton(nullptr, 21), kLayoutOneButtons[0]) << "any source's layout counts";
}

TEST_F(InputActions, StoredButtonsCanBeOverriddenExceptTheFixedOnes)
{
    Input::SetActionButton(22, 9);
    EXPECT_EQ(Input::GetActionButton(nullptr, 22), 9);
    Input::SetActionButton(29, 3);
    Input::SetActionButton(41, 3);
    EXPECT_EQ(Input::GetActionButton(nullptr, 29), 14);
    EXPECT_EQ(Input::GetActionButton(nullptr, 41), 16);
    Input::SetActionButton(62, 3);  // outside the table: ignored
    Input::SetActionButton(-1, 3);
    Input::SetActionButton(22, 6);
    Input::SetActionButton(29, 16);
    Input::SetActionButton(41, 14);
    EXPECT_EQ(Input::GetActionButton(nullptr, 22), 6);
}

// The actions each lock blocks, as listed for the game.
std::vector<int32_t> Actions(std::initializer_list<std::pair<int32_t, int32_t>> ranges)
{
    std::vector<int32_t> actions;
    for (auto [first, last] : ranges) {
        for (int32_t a = first; a <= last; ++a)
            actions.push_back(a);
    }
    return actions;
}

struct LockCase {
    const char* name;
    bool script, action39, direction, touchMode, layout;
    std::vector<int32_t> blocked;
};

TEST_F(InputActions, EachLockBlocksItsActions)
{
    const std::vector<int32_t> scriptRow = Actions({{21, 21}, {39, 39}, {42, 43}, {45, 45}, {50, 50}, {55, 55}});
    const std::vector<int32_t> touchRow =
        Actions({{21, 28}, {36, 39}, {42, 43}, {45, 45}, {50, 50}, {54, 55}});
    std::vector<int32_t> directionRow = touchRow;
    directionRow.push_back(35);
    const std::vector<int32_t> layoutRow = Actions({{21, 28}, {35, 39}, {42, 43}, {45, 45}, {50, 55}});
    const LockCase cases[] = {
        {"none", false, false, false, false, false, {}},
        {"script", true, false, false, false, false, scriptRow},
        {"action 39", false, true, false, false, false, {39}},
        {"direction", false, false, true, false, false, directionRow},
        {"touch mode", false, false, false, true, false, touchRow},
        {"direction and touch mode", false, false, true, true, false, touchRow},
        {"layout", false, false, false, false, true, layoutRow},
        {"layout with direction and touch", false, false, true, true, true, layoutRow},
    };
    for (const LockCase& c : cases) {
        Input::ResetInputLocks();
        Input::SetScriptInputLock(c.script);
        Input::SetAction39Lock(c.action39);
        Input::SetDirectionInputLock(c.direction);
        Input::SetTouchModeInputLock(c.touchMode);
        Input::SetLayoutInputLock(c.layout);
        for (int32_t action = 0; action < Input::kActionCount; ++action) {
            const bool blocked = std::find(c.blocked.begin(), c.blocked.end(), action) != c.blocked.end();
            EXPECT_EQ(Input::IsActionEnabled(nullptr, action), !blocked) << c.name << ", action " << action;
        }
        EXPECT_EQ(Input::IsAnyInputLocked(), c.direction || c.touchMode || c.layout) << c.name;
        EXPECT_EQ(Input::IsAnyInputOrScriptLocked(),
                  c.direction || c.touchMode || c.layout || c.script) << c.name;
    }
    Input::ResetInputLocks();
    Input::SetLayoutInputLock(true);
    Input::SetScriptInputLock(true);
    EXPECT_FALSE(Input::IsActionAllowedByLayoutLock(35));
    EXPECT_TRUE(Input::IsActionAllowedByLayoutLock(40));
    EXPECT_TRUE(Input::IsLayoutInputLocked());
    EXPECT_TRUE(Input::IsScriptInputLocked());
}

TEST_F(InputActions, DisabledActionsUntilReset)
{
    Input::SetActionDisabled(0, true);
    Input::SetActionDisabled(61, true);
    Input::SetDirectionInputLock(true);
    EXPECT_FALSE(Input::IsActionEnabled(nullptr, 0));
    EXPECT_FALSE(Input::IsActionEnabled(nullptr, 61));
    EXPECT_TRUE(Input::IsActionEnabled(nullptr, 1));
    Input::SetActionDisabled(61, false);
    EXPECT_TRUE(Input::IsActionEnabled(nullptr, 61));
    Input::ResetInputLocks();
    EXPECT_TRUE(Input::IsActionEnabled(nullptr, 0));
    EXPECT_TRUE(Input::IsActionEnabled(nullptr, 21));
    EXPECT_FALSE(Input::IsDirectionInputLocked());
}

TEST_F(InputActions, OutOfRangeActionsAreRefusedNotLookedUp)
{
    for (int32_t action : {-1, 62, 63, 64, 1000}) {
        EXPECT_FALSE(Input::IsActionEnabled(nullptr, action)) << action;
        EXPECT_EQ(Input::GetActionButton(nullptr, action), -1) << action;
        EXPECT_FALSE(Input::IsActionAllowedByLayoutLock(action)) << action;
        Input::SetActionDisabled(action, true);
    }
    for (int32_t action = 0; action < Input::kActionCount; ++action)
        EXPECT_TRUE(Input::IsActionEnabled(nullptr, action)) << "untouched: " << action;
    EXPECT_FALSE(Input::IsButtonInMask(0xFFFFFFFFu, -1));
    EXPECT_FALSE(Input::IsButtonInMask(0xFFFFFFFFu, 32));
    EXPECT_TRUE(Input::IsButtonInMask(0x80000000u, 31));
}

// Stick and button queries on a pad fed with scripted records.
class InputQueries : public InputActions {
protected:
    struct Feed {
        std::vector<qmx::io::S_HW_PAD_RECORD> next;
    };

    static void Fetch(void* context, void*, qmx::io::CPadStateList* states,
                      qmx::io::CPadAuxAList* auxA, qmx::io::CPadAuxBList* auxB)
    {
        auto* feed = static_cast<Feed*>(context);
        for (const auto& record : feed->next) {
            qmx::io::S_PAD_STATE state{};
            qmx::io::S_PAD_AUX_A a{};
            qmx::io::S_PAD_AUX_B b{};
            qmx::io::ConvertPadRecord(record, &state, &a, &b);
            states->Push(state);
            auxA->Push(a);
            auxB->Push(b);
        }
        feed->next.clear();
    }

    void SetUp() override
    {
        InputActions::SetUp();
        m_block = std::malloc(kSize);
        m_arena.Initialize(m_block, kSize, 4, 4, 16);
        m_entry.pad = qmx::io::CVirtualPad::Create(&m_arena);
        m_entry.pad->SetSource(&m_feed);
        m_entry.pad->SetFetchHook(&Fetch, &m_feed);
    }

    void TearDown() override
    {
        m_entry.pad->ReleaseReference();
        m_arena.Finalize();
        std::free(m_block);
        InputActions::TearDown();
    }

    void Frame(uint32_t buttons, uint32_t leftX = 127, uint32_t leftY = 127)
    {
        qmx::io::S_HW_PAD_RECORD record{};
        record.buttons = buttons;
        record.leftStickX = leftX;
        record.leftStickY = leftY;
        record.rightStickX = record.rightStickY = 127;
        m_feed.next.push_back(record);
        m_entry.pad->Update();
    }

    const Input::PadEntry* Entry() const { return &m_entry; }

    static constexpr uint64_t kSize = 64 * 1024;
    Input::PadEntry m_entry{nullptr, 0, Input::kDefaultStickDeadZone};

private:
    void* m_block = nullptr;
    qmgl::CMemoryAllocator m_arena;
    Feed m_feed;
};

TEST_F(InputQueries, StickVectorDropsComponentsInsideTheDeadZone)
{
    Frame(0, 153, 167);  // 0.2 and 0.3098
    Input::StickVector v = Input::GetStickVector(Entry(), 0);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_NEAR(v.y, 0.3098f, 1e-4f) << "outside the dead zone: unscaled";
    v = Input::GetStickVector(Entry(), 1);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    v = Input::GetStickVector(Entry(), 2);
    EXPECT_EQ(v.x, 0.0f);
    EXPECT_EQ(v.y, 0.0f);
    EXPECT_EQ(Input::GetStickVector(nullptr, 0).x, 0.0f);
}

TEST_F(InputQueries, StickDirectionOnTheFrameTheAxisDeflects)
{
    Frame(0);
    Frame(0, 127, 0);  // left stick fully down
    EXPECT_TRUE(Input::IsStickDirectionTriggered(Entry(), 0, Input::kStickDown, false));
    EXPECT_FALSE(Input::IsStickDirectionTriggered(Entry(), 0, Input::kStickUp, false));
    EXPECT_FALSE(Input::IsStickDirectionTriggered(Entry(), 0, Input::kStickLeft, false));
    EXPECT_FALSE(Input::IsStickDirectionTriggered(Entry(), 1, Input::kStickDown, false));
    EXPECT_FALSE(Input::IsStickDirectionTriggered(Entry(), 0, 7, false));
    EXPECT_TRUE(Input::IsStickDirectionRepeated(Entry(), 0, Input::kStickDown, false));

    Frame(0, 127, 0);
    EXPECT_FALSE(Input::IsStickDirectionTriggered(Entry(), 0, Input::kStickDown, false));
    EXPECT_TRUE(Input::IsStickDirectionHeld(Entry(), 0, Input::kStickDown, false));

    Input::SetActionDisabled(qmx::io::kVirtualLeftStickY, true);
    EXPECT_FALSE(Input::IsStickDirectionHeld(Entry(), 0, Input::kStickDown, false));
    EXPECT_TRUE(Input::IsStickDirectionHeld(Entry(), 0, Input::kStickDown, true));
}

TEST_F(InputQueries, AnyButtonSkipsWhatIsDisabledOrExcluded)
{
    Frame(qmx::io::kPadButtonBottomFace);
    EXPECT_TRUE(Input::IsAnyButton(Entry(), Input::kQueryTriggered, false, false));
    EXPECT_TRUE(Input::IsAnyButton(Entry(), Input::kQueryHeld, false, false));
    EXPECT_FALSE(Input::IsAnyButton(Entry(), Input::kQueryReleased, false, false));
    EXPECT_FALSE(Input::IsAnyButton(Entry(), 9, false, false)) << "no such query";
    Input::SetActionDisabled(qmx::io::kVirtualBottomFace, true);
    EXPECT_FALSE(Input::IsAnyButton(Entry(), Input::kQueryHeld, false, false));
    EXPECT_TRUE(Input::IsAnyButton(Entry(), Input::kQueryHeld, true, false));

    Frame(qmx::io::kPadButtonDpadUp, 255, 127);  // the stick is not a button
    EXPECT_TRUE(Input::IsAnyButton(Entry(), Input::kQueryHeld, false, false));
    EXPECT_FALSE(Input::IsAnyButton(Entry(), Input::kQueryHeld, false, true));
    EXPECT_FALSE(Input::IsAnyButton(Entry(), Input::kQueryReleased, false, false))
        << "the bottom face was let go, but it is disabled";
    EXPECT_TRUE(Input::IsAnyButton(Entry(), Input::kQueryReleased, true, false));
}

TEST_F(InputQueries, ActionInMaskFollowsTheQueryAndTheLocks)
{
    const int32_t action = qmx::io::kVirtualBottomFace;  // actions 0-20 are the buttons themselves
    Frame(qmx::io::kPadButtonBottomFace);
    EXPECT_TRUE(Input::IsActionInMask(Entry(), action, Input::kQueryTriggered));
    EXPECT_TRUE(Input::IsActionInMask(Entry(), action, Input::kQueryHeld));
    EXPECT_FALSE(Input::IsActionInMask(Entry(), action, Input::kQueryReleased));
    EXPECT_FALSE(Input::IsActionInMask(Entry(), action, 9)) << "no such query";
    EXPECT_FALSE(Input::IsActionInMask(Entry(), -1, Input::kQueryHeld));
    EXPECT_FALSE(Input::IsActionInMask(nullptr, action, Input::kQueryHeld));

    Frame(qmx::io::kPadButtonBottomFace);
    EXPECT_FALSE(Input::IsActionInMask(Entry(), action, Input::kQueryTriggered)) << "held, not new";
    EXPECT_TRUE(Input::IsActionInMask(Entry(), action, Input::kQueryHeld));
    Input::SetActionDisabled(action, true);
    EXPECT_FALSE(Input::IsActionInMask(Entry(), action, Input::kQueryHeld));
}

}  // namespace
