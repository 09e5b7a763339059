#include "game/touch/touch_machine.h"

#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "game/touch/control/touch_control.h"
#include "game/touch/touchmode_manager.h"
#include "support/recording_allocator.h"
#include "support/game/touch_rig.h"
#include "system/input/input_actions.h"

namespace {

using namespace Game::Touchmode;

bool PlayerFree()
{
    return TouchmodeManager::GetInstance()->GetCapsuleFlag();
}

class TouchMachineTest : public testsupport::TouchRig {
protected:
    void SetUp() override
    {
        TouchRig::SetUp();
        ASSERT_NE(MakePlayer(), nullptr);
        enemy = Character::CharacterManager::CreateCharacter(Game::Player::GetPlayableCharacterType(0), 100, 0);
        ASSERT_NE(enemy, nullptr);
        enemy->flags = (enemy->flags | 0x10) & ~0x6u;
        TouchmodeManager::GetInstance()->SetPlayerFree(true);
        request.times[0] = 0.0f;
        HoldTouch(false);
    }
    void TearDown() override
    {
        runner.reset();
        TouchmodeManager::GetInstance()->SetPlayerFree(false);
        TouchRig::TearDown();
    }
    bool EnemyFrozen() const { return (enemy->flags & 0x4) != 0; }
    // What every touch leaves once it is over.
    void ExpectEndWorkDone()
    {
        EXPECT_FALSE(System::Input::IsTouchModeInputLocked());
        EXPECT_TRUE(PlayerFree());
        EXPECT_FALSE(EnemyFrozen());
        EXPECT_FALSE(enemy->animation.IsFrozen());
    }
    // Ticks a released touch of the generic control until its control
    // reached END (the touch machine then is in 7).
    void TickToControlEnd()
    {
        for (int i = 0; i < 60 && runner->GetMachine()->GetCurrentState() != kTouchEndedFailed; ++i) {
            TickContext tick = Tick();
            ASSERT_TRUE(runner->Tick(tick, nullptr)) << i;
        }
        ASSERT_EQ(runner->GetMachine()->GetCurrentState(), kTouchEndedFailed);
    }

    std::unique_ptr<TouchRunner> runner = std::make_unique<TouchRunner>(nullptr);
    Character::CharacterObject* enemy = nullptr;
    TouchRequest request;
};

TEST_F(TouchMachineTest, ACancelledTouchEndsTheTickAfterItsControl)
{
    ASSERT_TRUE(runner->StartTouch(request));
    EXPECT_TRUE(System::Input::IsTouchModeInputLocked());
    EXPECT_FALSE(PlayerFree());
    EXPECT_TRUE(EnemyFrozen());
    EXPECT_TRUE(enemy->animation.IsFrozen());
    ASSERT_NE(runner->GetMachine()->GetControl(), nullptr) << "the control was made on entering state 1";
    EXPECT_EQ(runner->GetMachine()->GetRequestSource(), nullptr) << "cleared once the control copied it";
    EXPECT_EQ(runner->GetPhase(), 0);

    TickToControlEnd();
    EXPECT_EQ(runner->GetMachine()->GetControl(), nullptr) << "destroyed on entering 7";
    EXPECT_TRUE(System::Input::IsTouchModeInputLocked()) << "the end work waits for the next tick";
    player->flags |= 0x8;
    PlantTouchSound();
    TouchRunner::TickResult result{-1, true};
    TickContext tick = Tick();
    EXPECT_FALSE(runner->Tick(tick, &result));
    EXPECT_FALSE(IsTouchSoundPlaying()) << "the end stops the touch loop";
    EXPECT_EQ(result.result, kFlowCancelled);
    EXPECT_FALSE(result.helperAppeared);
    EXPECT_FALSE(runner->IsRunning());
    ExpectEndWorkDone();
    EXPECT_EQ(player->flags & 0x8, 0u);
    EXPECT_FALSE(runner->Tick(tick, &result)) << "no touch machine";
}

TEST_F(TouchMachineTest, AStartDuringATouchEndsTheOldOneFirst)
{
    ASSERT_TRUE(runner->StartTouch(request));
    player->flags |= 0x8;
    ASSERT_TRUE(runner->StartOpenDoor(request));
    EXPECT_EQ(player->flags & 0x8, 0u) << "the old touch's end work ran";
    EXPECT_TRUE(System::Input::IsTouchModeInputLocked()) << "then the new touch began";
    EXPECT_FALSE(PlayerFree());
    EXPECT_EQ(runner->GetMachine()->GetCurrentState(), kTouchRunsOpenDoor);
}

TEST_F(TouchMachineTest, TheFreezeSkipsNonEnemiesAndTheReservedIds)
{
    struct Case {
        uint16_t id;
        bool frozen;
    };
    const Case ids[] = {{100, true}, {9989, true}, {9990, false}, {9995, false}, {9996, true}};
    Character::CharacterObject* made[5][2][2] = {};
    for (int i = 0; i < 5; ++i) {
        for (int enemyFlag = 0; enemyFlag < 2; ++enemyFlag) {
            for (int noHold = 0; noHold < 2; ++noHold) {
                const uint16_t id = static_cast<uint16_t>(ids[i].id);
                Character::CharacterObject* c = Character::CharacterManager::CreateCharacter(
                    Game::Player::GetPlayableCharacterType(1 + enemyFlag * 2 + noHold), id, 0);
                ASSERT_NE(c, nullptr);
                c->flags &= ~0x16u;
                c->flags |= (enemyFlag != 0 ? 0x10u : 0u) | (noHold != 0 ? 0x2u : 0u);
                made[i][enemyFlag][noHold] = c;
            }
        }
    }
    runner->SetEnemiesFrozen(true);
    for (int i = 0; i < 5; ++i) {
        for (int enemyFlag = 0; enemyFlag < 2; ++enemyFlag) {
            for (int noHold = 0; noHold < 2; ++noHold) {
                const Character::CharacterObject* c = made[i][enemyFlag][noHold];
                const bool frozen = enemyFlag != 0 && ids[i].frozen;
                EXPECT_EQ((c->flags & 0x4) != 0, frozen) << ids[i].id << " " << enemyFlag << noHold;
                EXPECT_EQ(c->animation.IsFrozen(), frozen && noHold == 0) << ids[i].id << " " << enemyFlag << noHold;
            }
        }
    }
    runner->FreezeEnemiesByControl(true);
    runner->SetEnemiesFrozen(false);
    EXPECT_TRUE((made[0][1][0]->flags & 0x4) != 0) << "the control's freeze outlives the touch";
    runner->SetEnemiesFrozen(false);
    EXPECT_FALSE((made[0][1][0]->flags & 0x4) != 0) << "taken over only once";
}

TEST_F(TouchMachineTest, AStopInEveryStateUndoesTheStart)
{
    using Start = bool (TouchRunner::*)(const TouchRequest&);
    const Start starts[] = {&TouchRunner::StartTouch, &TouchRunner::StartMortalTouch, &TouchRunner::StartOpenDoor,
                            &TouchRunner::StartPassUnder, &TouchRunner::StartPullObject};
    for (Start start : starts) {
        ASSERT_TRUE(((*runner).*start)(request));
        EXPECT_NE(runner->GetMachine()->GetControl(), nullptr);
        EXPECT_TRUE(runner->Stop());
        EXPECT_FALSE(runner->IsRunning());
        ExpectEndWorkDone();
    }
    // Stopped once the control ended, before the finishing tick: the end
    // work runs all the same.
    ASSERT_TRUE(runner->StartTouch(request));
    TickToControlEnd();
    EXPECT_TRUE(runner->Stop());
    ExpectEndWorkDone();
    EXPECT_TRUE(runner->Stop()) << "nothing to stop";
}

class TouchMachineAllocationTest : public TouchMachineTest {
protected:
    void SetUp() override
    {
        TouchMachineTest::SetUp();
        GameArenaBytes::SetArena(&arena);
    }
    void TearDown() override
    {
        runner.reset();
        GameArenaBytes::SetArena(nullptr);
        EXPECT_EQ(arena.LiveCount(), 0);
        TouchMachineTest::TearDown();
    }
    testsupport::RecordingAllocator arena;
};

TEST_F(TouchMachineAllocationTest, AMachineThatCannotBeMadeIsNoStart)
{
    // Previously the start answered true with nothing running (and a
    // machine without its table stayed running for ever).
    for (int32_t passes : {0, 1}) {
        arena.FailAfter(passes, 1);
        EXPECT_FALSE(runner->StartTouch(request)) << passes;
        arena.FailAfter(0, 0);
        EXPECT_FALSE(runner->IsRunning()) << passes;
        EXPECT_FALSE(System::Input::IsTouchModeInputLocked()) << passes;
        EXPECT_TRUE(PlayerFree()) << passes;
        EXPECT_EQ(arena.LiveCount(), 0) << passes;
    }
}

TEST_F(TouchMachineAllocationTest, AControlThatCannotBeMadeEndsWithResultZero)
{
    ASSERT_TRUE(runner->StartTouch(request));
    const int32_t full = arena.LiveCount();
    runner->Stop();
    int32_t controlOwn = 0;
    {
        TouchControl control(nullptr, request);
        controlOwn = arena.LiveCount();
    }
    // The control is allocated last but for its own table.
    arena.FailAfter(full - controlOwn - 1, 1);
    ASSERT_TRUE(runner->StartTouch(request));
    arena.FailAfter(0, 0);
    ASSERT_EQ(runner->GetMachine()->GetControl(), nullptr);
    EXPECT_TRUE(System::Input::IsTouchModeInputLocked());
    TickContext tick = Tick();
    EXPECT_TRUE(runner->Tick(tick, nullptr));
    EXPECT_EQ(runner->GetMachine()->GetCurrentState(), kTouchEndedFailed);
    TouchRunner::TickResult result{-1, true};
    EXPECT_FALSE(runner->Tick(tick, &result));
    EXPECT_EQ(result.result, 0);
    ExpectEndWorkDone();
}

}  // namespace
