#include "character/look_at_control.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "support/arena_scope.h"

namespace {

using Character::CharacterManager;
using Character::CharacterObject;
using Character::LookAtControl;

class LookAtControlTest : public ::testing::Test {
protected:
    void SetUp() override { CharacterManager::Initialize(); }
    void TearDown() override { CharacterManager::Shutdown(); }

    testsupport::ArenaScope m_arenas;
};

TEST_F(LookAtControlTest, SuspendSavesTheTargetAndRestoresIt)
{
    CharacterObject* target = CharacterManager::CreateCharacter(1, 0, 0);
    LookAtControl control(30);
    control.SetTarget(target, 2);
    control.Suspend(false);  // already running: nothing
    EXPECT_EQ(control.GetTarget(), target);
    control.Suspend(true);
    EXPECT_EQ(control.GetTarget(), nullptr);
    EXPECT_EQ(control.GetTargetKind(), 0);
    control.Suspend(true);  // already suspended: the saved target stays
    control.Suspend(false);
    EXPECT_EQ(control.GetTarget(), target);
    EXPECT_EQ(control.GetTargetKind(), 2);
}

TEST_F(LookAtControlTest, ATargetsReleaseNullsTheControlsHandles)
{
    CharacterObject* target = CharacterManager::CreateCharacter(1, 0, 0);
    LookAtControl control(30);
    control.SetTarget(target, 1);
    control.Suspend(true);  // the saved handle points at it too
    CharacterManager::ReleaseCharacter(target);
    control.Suspend(false);
    EXPECT_EQ(control.GetTarget(), nullptr);
}

TEST_F(LookAtControlTest, AControlThatGoesFirstLeavesTheTargetsHandleListClean)
{
    CharacterObject* target = CharacterManager::CreateCharacter(1, 0, 0);
    {
        CharacterObject* watcher = CharacterManager::CreateCharacter(30, 1, 0);
        watcher->lookAt.SetTarget(target, 0);
        watcher->headLook.target.character = target;
        Character::CharacterHandle::Link(&watcher->headLook.target);
        CharacterManager::ReleaseCharacter(watcher);
    }
    EXPECT_EQ(target->GetHandles(), nullptr);
    Character::CharacterHandle h{target};
    Character::CharacterHandle::Link(&h);
    CharacterManager::ReleaseCharacter(target);  // walks a list with no freed handle
    EXPECT_EQ(h.character, nullptr);
}

}  // namespace
