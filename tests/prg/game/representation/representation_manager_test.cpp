#include "game/representation/representation_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/representation/representation_dying.h"
#include "game/representation/representation_ghost.h"
#include "prg/sound/game_sound_rig.h"
#include "sound/se/se_slot.h"
#include "support/postfx/post_effect_store.h"
#include "system/input/input_actions.h"
#include "system/input/vibrate_manager.h"

namespace {

using Game::Representation::kAllRepresentations;
using Game::Representation::kDying;
using Game::Representation::kGhost;
using Game::Representation::RepresentationDying;
using Game::Representation::RepresentationGhost;
using Game::Representation::RepresentationManager;
using System::Vibrate::VibrateManager;
using testsupport::StoredPostEffect;

// The cue's post effects.
constexpr int32_t kScreenCategory = 4;
constexpr int32_t kPlainCategory = 10;
constexpr int32_t kCuePriority = 6;

void ResetRepresentations()
{
    const System::SingletonInvalidateEvent event{};
    System::SingletonPtr<RepresentationManager>::Holder().Handle(event);
    System::SingletonPtr<RepresentationDying>::Holder().Handle(event);
    System::SingletonPtr<RepresentationGhost>::Holder().Handle(event);
}

class RepresentationTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        // The manager's requests live in the arenas the fixture made.
        Graphics::PostEffect::Initialize();
        ResetRepresentations();
        VibrateManager::GetInstance()->Reset();
        System::Input::ResetInputLocks();
        player = MakePlayer(1);
        ASSERT_NE(player, nullptr);
        Manager()->StartAll();
    }
    void TearDown() override
    {
        System::Input::ResetInputLocks();
        VibrateManager::GetInstance()->Reset();
        ResetRepresentations();
        Graphics::PostEffect::Finalize();
        GameSoundFixture::TearDown();
    }

    static RepresentationManager* Manager() { return RepresentationManager::GetInstance(); }
    void SetLife(int32_t life, int32_t maximum)
    {
        player->GetCharacter()->hitPoints = life;
        player->GetCharacter()->maxHitPoints = maximum;
    }
    // A hostile character `distance` along +X from the player (at the origin).
    Character::CharacterObject* MakeGhost(float distance, uint32_t flags = 0x10)
    {
        Character::CharacterObject* ghost = MakeCharacter(200);
        EXPECT_NE(ghost, nullptr);
        Math::Matrix44 world = ghost->GetWorldMatrix();
        world.r[3] = Math::Vector4{distance, 0.0f, 0.0f, 1.0f};
        ghost->PlaceWorldMatrix(world);
        ghost->flags |= flags;
        return ghost;
    }
    // One UpdateAll; whether a cue played (a new vibration handle).
    bool Step(float seconds)
    {
        const int32_t before = VibrateManager::GetInstance()->GetChannelHandle(0);
        Manager()->UpdateAll(seconds);
        return VibrateManager::GetInstance()->GetChannelHandle(0) != before;
    }
    // The updates (1-based) of `count` updates at which a cue played.
    std::vector<int32_t> CueUpdates(float seconds, int32_t count)
    {
        std::vector<int32_t> at;
        for (int32_t n = 1; n <= count; ++n)
            if (Step(seconds))
                at.push_back(n);
        return at;
    }
    int32_t CountSoundSlots(int32_t key1, int32_t key2)
    {
        int32_t n = 0;
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            const Sound::SeSlot& slot = Se().GetSlots()[i];
            n += slot.IsBusy() && slot.key1 == key1 && slot.key2 == key2 ? 1 : 0;
        }
        return n;
    }
    static int32_t Pattern() { return VibrateManager::GetInstance()->GetChannelPatternId(0); }

    Game::Player::PlayerObject* player = nullptr;
};

TEST_F(RepresentationTest, DyingStartsAtAQuarterOfLifeAndEndsOnceAbove)
{
    SetLife(250, 1000);
    Manager()->UpdateAll(0.1f);
    EXPECT_TRUE(Manager()->IsActive(kDying));
    SetLife(2501, 10000);
    EXPECT_TRUE(Step(0.1f)) << "the end cue";
    EXPECT_EQ(Pattern(), 0);
    EXPECT_FALSE(Manager()->IsActive(kDying));
    EXPECT_FALSE(Step(0.1f)) << "only once";
}

TEST_F(RepresentationTest, BeatsComeFasterAsTheValueDrops)
{
    struct Case {
        const char* name;
        int32_t life;          // of 1000; -1: full life, a ghost instead
        float ghostDistance;   // world units
        float step;
        std::vector<int32_t> beats;
    };
    const Case cases[] = {
        {"dying at 25 %", 250, 0.0f, 0.5f, {5, 10, 15}},
        {"dying at 5 %", 50, 0.0f, 0.25f, {4, 8, 12, 16}},
        {"dying at 0 %", 0, 0.0f, 0.25f, {4, 8, 12, 16}},
        {"dying at 15 %", 150, 0.0f, 0.5f, {4, 8, 12, 16}},  // 47.5 frames: 1.583 s
        {"ghost at 1500", -1, 1500.0f, 0.5f, {8, 16}},
        {"ghost at 300", -1, 300.0f, 0.25f, {4, 8, 12, 16}},
        {"ghost at 0", -1, 0.0f, 0.25f, {4, 8, 12, 16}},
        {"ghost at 1501", -1, 1501.0f, 0.5f, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetRepresentations();
        Character::CharacterObject* ghost = nullptr;
        if (c.life >= 0) {
            SetLife(c.life, 1000);
        } else {
            SetLife(1000, 1000);
            ghost = MakeGhost(c.ghostDistance);
        }
        Manager()->StartAll();
        EXPECT_EQ(CueUpdates(c.step, 16), c.beats);
        if (ghost != nullptr)
            ghost->flags &= ~0x10u;  // no longer hostile
    }
}

TEST_F(RepresentationTest, CueRecordsPlayTheirVibrationSoundAndPostEffects)
{
    SetLife(50, 1000);
    const float anywhere[4] = {0.1f, 0.2f, 0.0f, 0.0f};
    Graphics::PostEffect::RequestAt(kScreenCategory, 7, anywhere, kCuePriority, 0.0f);
    ASSERT_EQ(CueUpdates(0.5f, 2), std::vector<int32_t>{2});
    EXPECT_EQ(Pattern(), 23);
    EXPECT_EQ(CountSoundSlots(4, 152), 1);
    EXPECT_FALSE(StoredPostEffect(kScreenCategory, kCuePriority).has_value()) << "id -1 cancels";
    const auto plain = StoredPostEffect(kPlainCategory, kCuePriority);
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->id, 11);

    // The end cue: pattern 0, no sound, both categories cancelled.
    Graphics::PostEffect::RequestAt(kScreenCategory, 7, anywhere, kCuePriority, 0.0f);
    SetLife(1000, 1000);
    ASSERT_TRUE(Step(0.5f));
    EXPECT_EQ(Pattern(), 0);
    EXPECT_EQ(CountSoundSlots(4, 152), 1);
    EXPECT_FALSE(StoredPostEffect(kScreenCategory, kCuePriority).has_value());
    EXPECT_FALSE(StoredPostEffect(kPlainCategory, kCuePriority).has_value());

    // The ghost beat: pattern 24 and the sound, category 10 cancelled.
    MakeGhost(200.0f);
    Graphics::PostEffect::Request(kPlainCategory, 7, kCuePriority, 0.0f);
    ASSERT_EQ(CueUpdates(0.5f, 2), std::vector<int32_t>{2});
    EXPECT_EQ(Pattern(), 24);
    EXPECT_EQ(CountSoundSlots(4, 152), 2);
    EXPECT_FALSE(StoredPostEffect(kPlainCategory, kCuePriority).has_value());
}

TEST_F(RepresentationTest, TheGhostCueIsSilentWhileDyingAndIgnoresFlag0x100)
{
    SetLife(100, 1000);
    MakeGhost(100.0f);
    Manager()->UpdateAll(0.25f);
    ASSERT_TRUE(Manager()->IsActive(kDying));
    RepresentationGhost* ghost = RepresentationGhost::GetInstance();
    for (int n = 0; n < 8; ++n)
        Manager()->UpdateAll(0.25f);
    EXPECT_FALSE(ghost->IsActive());
    EXPECT_EQ(ghost->GetTimer(), 0.0f);
    EXPECT_EQ(Pattern(), 23) << "only the dying beat";
    EXPECT_TRUE(Manager()->IsActive(kAllRepresentations));

    // At full life only the 0x110 ghost is near: nothing counts.
    ResetRepresentations();
    SetLife(1000, 1000);
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* c = walk.Next())
        if (c != player->GetCharacter())
            c->flags |= 0x100;
    Manager()->StartAll();
    EXPECT_EQ(CueUpdates(0.25f, 8), std::vector<int32_t>{});
    EXPECT_FALSE(Manager()->IsActive(kAllRepresentations));
    EXPECT_GT(ghost->GetNearestDistance(), 1e30f);
}

TEST_F(RepresentationTest, SuspendKeepsTimerAndFlagAndStopCueEndsSilently)
{
    SetLife(50, 1000);
    RepresentationDying* dying = RepresentationDying::GetInstance();
    ASSERT_EQ(CueUpdates(0.25f, 2), std::vector<int32_t>{});
    Manager()->Suspend(kDying);
    EXPECT_EQ(CueUpdates(0.25f, 4), std::vector<int32_t>{});
    EXPECT_TRUE(dying->IsActive());
    EXPECT_FLOAT_EQ(dying->GetTimer(), 0.5f);
    Manager()->Resume(kDying);
    EXPECT_EQ(CueUpdates(0.25f, 2), std::vector<int32_t>{2}) << "continues where it stopped";

    Manager()->UpdateAll(0.25f);
    const int32_t handle = VibrateManager::GetInstance()->GetChannelHandle(0);
    Manager()->StopAll();
    EXPECT_FALSE(dying->IsActive());
    EXPECT_EQ(dying->GetTimer(), 0.0f);
    EXPECT_EQ(VibrateManager::GetInstance()->GetChannelHandle(0), handle) << "no end cue";
    // Still enabled: the next low-life update starts over.
    Manager()->UpdateAll(0.25f);
    EXPECT_TRUE(dying->IsActive());

    // EndAll is StopAll, ResetAll is StartAll.
    Manager()->UpdateAll(0.25f);
    ASSERT_TRUE(Manager()->IsDyingActive());
    Manager()->EndAll();
    EXPECT_FALSE(Manager()->IsDyingActive());
    Manager()->Stop(kDying);
    Manager()->ResetAll();
    EXPECT_TRUE(dying->IsEnabled());

    // Stop disables: no beat, no end cue.
    Manager()->Stop(kDying);
    EXPECT_EQ(CueUpdates(0.25f, 8), std::vector<int32_t>{});
    EXPECT_FALSE(dying->IsEnabled());
    Manager()->Start(kDying);
    EXPECT_TRUE(dying->IsEnabled());
}

TEST_F(RepresentationTest, EachInputLockFreezesBoth)
{
    void (*const locks[])(bool) = {System::Input::SetScriptInputLock, System::Input::SetDirectionInputLock,
                                   System::Input::SetLayoutInputLock, System::Input::SetTouchModeInputLock};
    SetLife(1000, 1000);
    MakeGhost(100.0f);
    for (int32_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ResetRepresentations();
        Manager()->StartAll();
        Manager()->UpdateAll(0.25f);
        ASSERT_TRUE(Manager()->IsActive(kGhost));
        locks[i](true);
        EXPECT_EQ(CueUpdates(0.25f, 8), std::vector<int32_t>{});
        EXPECT_FLOAT_EQ(RepresentationGhost::GetInstance()->GetTimer(), 0.25f);
        SetLife(10, 1000);
        Manager()->UpdateAll(0.25f);
        EXPECT_FALSE(Manager()->IsActive(kDying));
        SetLife(1000, 1000);
        locks[i](false);
    }
}

TEST_F(RepresentationTest, WithoutAPlayerOrAMaximumLifeReadsFull)
{
    SetLife(0, 0);
    EXPECT_FLOAT_EQ(RepresentationDying::MeasureLife(), 100.0f);
    SetLife(-5, -10);
    EXPECT_FLOAT_EQ(RepresentationDying::MeasureLife(), 100.0f);
    EXPECT_EQ(CueUpdates(0.5f, 10), std::vector<int32_t>{});

    // Without a player the dying cue ends and the ghost one skips the frame.
    SetLife(100, 1000);
    MakeGhost(100.0f);
    Manager()->UpdateAll(0.25f);
    ASSERT_TRUE(Manager()->IsActive(kDying));
    Game::Player::ClearPlayerCharacter();
    EXPECT_TRUE(Step(0.25f)) << "the end cue";
    EXPECT_EQ(Pattern(), 0);
    EXPECT_EQ(CueUpdates(0.25f, 8), std::vector<int32_t>{});
    EXPECT_FALSE(Manager()->IsActive(kGhost));
    EXPECT_FALSE(Manager()->IsActive(5));
    EXPECT_FALSE(Manager()->IsDyingActive());
    EXPECT_EQ(Manager()->Get(2), nullptr);
}

}  // namespace
