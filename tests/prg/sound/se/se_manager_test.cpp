#include "sound/se/se_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../sound_rig.h"

namespace soundtest {
namespace {

// Ids of the rig's resident banks: bank 1 (row 1) and its looping cue.
constexpr int32_t kGameId = 128;
constexpr int32_t kLoopId = 128 + kLoopCue;

class SeManagerTest : public SoundFixture {
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        ASSERT_TRUE(Boot());
        se = Effects();
        ASSERT_NE(se, nullptr);
        pool = se->GetPool();
        ASSERT_NE(pool, nullptr);
    }

    bool Play(int32_t id, uint32_t flags = 0, Sound::SeManager::PlayResult* out = nullptr)
    {
        Sound::SePlayParam param;
        param.flags |= flags;
        Sound::SeManager::PlayResult result;
        const bool played = se->Play2D(id, param, out != nullptr ? out : &result, nullptr);
        return played;
    }
    bool Play3D(int32_t id, uint32_t flags = 0, Math::Vector4 velocity = {})
    {
        Sound::SePlayParam3D param;
        param.flags |= flags;
        param.position = Math::Vector4{10.0f, 0.0f, 0.0f, 1.0f};
        param.velocity = velocity;
        Sound::SeManager::PlayResult result;
        return se->Play3D(id, param, &result, nullptr);
    }
    // A non-looping id of the rig banks for the n-th play.
    static int32_t SpreadId(int32_t n) { return (n % 5 == 4 ? 200 : n % 5) * 128 + (n / 5) % 15; }

    float VoiceVolume(int32_t handle)
    {
        qmsl::QmslVoiceInfo info;
        EXPECT_EQ(pool->GetVoiceInfo(static_cast<uint32_t>(handle), &info), 0);
        return info.volume;
    }

    Sound::SeManager* se = nullptr;
    qmsl::CQmslVoicePool* pool = nullptr;
};

TEST_F(SeManagerTest, AnEleventhInstanceOfOneIdIsRefusedUnlessForced)
{
    for (int n = 0; n < 10; ++n)
        ASSERT_TRUE(Play(kGameId, Sound::kSeNoCooldown)) << n;
    EXPECT_FALSE(Play(kGameId, Sound::kSeNoCooldown));
    EXPECT_EQ(se->CountInstances(kGameId), 10);
    EXPECT_TRUE(Play(kGameId, Sound::kSeForce));
    EXPECT_EQ(se->CountInstances(kGameId), 11);
}

TEST_F(SeManagerTest, ReplayInsideTheCooldownNeedsAFlagOrAPositionalLoop)
{
    ASSERT_TRUE(Play(kGameId));
    EXPECT_NEAR(se->CooldownOf(kGameId), 1.0f / 15.0f, 1e-6f);
    EXPECT_FALSE(Play(kGameId)) << "plain replay";
    EXPECT_TRUE(Play(kGameId, Sound::kSeForce)) << "forced";
    EXPECT_TRUE(Play(kGameId, Sound::kSeNoCooldown)) << "no cool-down flag";
    EXPECT_FALSE(Play3D(kGameId)) << "positional one-shot";
    ASSERT_TRUE(Play(kLoopId));
    EXPECT_FALSE(Play(kLoopId)) << "a loop without position waits too";
    EXPECT_TRUE(Play3D(kLoopId)) << "positional loop";
    // The cool-down runs out with the updates.
    se->Update(0.05f);
    EXPECT_FALSE(Play(kGameId));
    se->Update(0.05f);
    EXPECT_EQ(se->CooldownOf(kGameId), 0.0f);
    EXPECT_TRUE(Play(kGameId));
}

TEST_F(SeManagerTest, AtTheNonPositionalCapAForcedRequestDisplacesTheOldestPlainOne)
{
    Sound::SeManager::PlayResult forced, plain, loop;
    ASSERT_TRUE(Play(SpreadId(0), Sound::kSeForce, &forced));
    ASSERT_TRUE(Play(kLoopId, 0, &loop));
    ASSERT_TRUE(Play(SpreadId(1), 0, &plain));
    for (int n = 2; n < 19; ++n)
        ASSERT_TRUE(Play(SpreadId(n), Sound::kSeNoCooldown)) << n;
    ASSERT_EQ(se->Count2D(), 20u);
    EXPECT_FALSE(Play(SpreadId(30), Sound::kSeNoCooldown)) << "a plain one-shot is refused";
    EXPECT_EQ(se->Count2D(), 20u);
    const int32_t plainHandle = plain.handle;
    // The forced request stops the oldest plain voice (with its 500 ms fade,
    // so the pool still holds its slot and refuses the new voice for now).
    Play(SpreadId(31), Sound::kSeForce);
    EXPECT_EQ(se->Count2D(), 19u);
    EXPECT_EQ(plain.instance->id, -1) << "the displaced record is free";
    EXPECT_EQ(forced.instance->handle, forced.handle) << "forced ones stay";
    EXPECT_EQ(loop.instance->handle, loop.handle) << "looping ones stay";
    EXPECT_EQ(se->FreeInstances(), 128u - 19u) << "a refused voice leaves no record behind";
    Mix(1);
    EXPECT_FALSE(se->IsPlaying(plainHandle));
    // Once the pool has the slot back, a forced request plays again.
    for (int pass = 0; pass < 100 && pool->FreeSlots2D() == 0; ++pass)
        Mix(1);
    Sound::SeManager::PlayResult newer;
    EXPECT_TRUE(Play(SpreadId(32), Sound::kSeForce, &newer));
    EXPECT_EQ(se->Count2D(), 20u);
}

TEST_F(SeManagerTest, AtThePositionalCapEveryPositionalRequestFails)
{
    for (int n = 0; n < 108; ++n)
        ASSERT_TRUE(Play3D(SpreadId(n), Sound::kSeNoCooldown)) << n;
    ASSERT_EQ(se->Count3D(), 108u);
    EXPECT_FALSE(Play3D(SpreadId(200), Sound::kSeNoCooldown));
    EXPECT_FALSE(Play3D(SpreadId(201), Sound::kSeForce)) << "forced";
    EXPECT_FALSE(Play3D(kLoopId, Sound::kSeForce)) << "forced loop";
    EXPECT_TRUE(Play(SpreadId(202), Sound::kSeNoCooldown)) << "the 2D side is separate";
}

TEST_F(SeManagerTest, ANonFinitePositionOrVelocityIsRefusedBeforeAnyVoiceStarts)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const uint32_t free3D = pool->FreeSlots3D();
    EXPECT_FALSE(Play3D(kGameId, 0, Math::Vector4{0.0f, nan, 0.0f, 0.0f}));
    EXPECT_FALSE(Play3D(kGameId, 0, Math::Vector4{0.0f, 0.0f, 0.0f, INFINITY}));
    Sound::SePlayParam3D param;
    param.position.x = nan;
    Sound::SeManager::PlayResult result;
    EXPECT_FALSE(se->Play3D(kGameId, param, &result, nullptr));
    EXPECT_EQ(pool->FreeSlots3D(), free3D);
    EXPECT_EQ(se->FreeInstances(), 128u);
    EXPECT_EQ(se->CooldownOf(kGameId), 0.0f) << "a refused request starts no cool-down";
}

TEST_F(SeManagerTest, TheTwentyFirstCooldownReplacesTheEntryNearestExpiry)
{
    Sound::SePlayParam3D param;  // positional: room for 21 voices
    Sound::SeManager::PlayResult result;
    for (int n = 0; n < 20; ++n) {
        param.cooldown = n == 7 ? 0.01f : 1.0f + 0.1f * static_cast<float>(n);
        ASSERT_TRUE(se->Play3D(SpreadId(n), param, &result, nullptr)) << n;
        se->Update(0.0f);
    }
    param.cooldown = 5.0f;
    ASSERT_TRUE(se->Play3D(SpreadId(40), param, &result, nullptr));
    EXPECT_EQ(se->CooldownOf(SpreadId(7)), 0.0f) << "nearest expiry replaced";
    EXPECT_FLOAT_EQ(se->CooldownOf(SpreadId(40)), 5.0f);
    EXPECT_FLOAT_EQ(se->CooldownOf(SpreadId(0)), 1.0f);
    // A known id keeps the longer of its two cool-downs.
    param.flags |= Sound::kSeNoCooldown;
    param.cooldown = 0.5f;
    ASSERT_TRUE(se->Play3D(SpreadId(40), param, &result, nullptr));
    EXPECT_FLOAT_EQ(se->CooldownOf(SpreadId(40)), 5.0f);
}

TEST_F(SeManagerTest, ARefusedPoolPlayGivesItsRecordBack)
{
    // Twenty voices stopped and released: their records are free at the next
    // update, but the pool keeps the slots until the voices have faded.
    Sound::SeManager::PlayResult results[20];
    for (int n = 0; n < 20; ++n)
        ASSERT_TRUE(Play(SpreadId(n), 0, &results[n])) << n;
    for (const Sound::SeManager::PlayResult& result : results)
        se->Stop(result.handle, 500);
    se->Update(0.0f);
    ASSERT_EQ(se->Count2D(), 0u);
    ASSERT_EQ(pool->FreeSlots2D(), 0u);
    EXPECT_FALSE(Play(SpreadId(40), Sound::kSeForce));
    EXPECT_EQ(se->FreeInstances(), 128u);
    EXPECT_EQ(se->Count2D(), 0u);
    EXPECT_EQ(se->CooldownOf(SpreadId(40)), 0.0f);
    // Unknown banks and ids out of range never reach the pool.
    EXPECT_FALSE(Play(77 * 128));
    EXPECT_FALSE(Play(-5));
    EXPECT_FALSE(Play(Sound::kSeMaxId + 1));
}

TEST_F(SeManagerTest, AThousandPlaysAtTheCapsLeakNoPoolSlot)
{
    const uint32_t free2D = pool->FreeSlots2D();
    const uint32_t free3D = pool->FreeSlots3D();
    uint32_t played = 0;
    for (int n = 0; n < 1000; ++n) {
        const uint32_t flags = (n % 3 == 0 ? Sound::kSeForce : 0) | Sound::kSeNoCooldown;
        played += (n % 2 == 0 ? Play(SpreadId(n), flags) : Play3D(SpreadId(n), flags)) ? 1 : 0;
        if (n % 50 == 49) {
            Mix(1);
            se->Update(1.0f / 60.0f);
        }
        ASSERT_LE(se->Count2D(), 20u);
        ASSERT_LE(se->Count3D(), 108u);
    }
    EXPECT_GT(played, 128u);
    pool->StopAll(qmsl::kStopImmediate, 0);
    Mix(1);
    se->Update(1.0f / 60.0f);
    Mix(1);
    EXPECT_EQ(se->FreeInstances(), 128u);
    EXPECT_EQ(pool->FreeSlots2D(), free2D);
    EXPECT_EQ(pool->FreeSlots3D(), free3D);
}

TEST_F(SeManagerTest, MuteSilencesAllButTheIgnoreMuteInstances)
{
    Sound::SeManager::PlayResult plain, kept;
    ASSERT_TRUE(Play(SpreadId(0), 0, &plain));
    ASSERT_TRUE(Play(SpreadId(1), Sound::kSeIgnoreMute, &kept));
    Mix(1);
    const float scaled = 1.0f * 0.5f * 0.8f;
    se->SetMute(true);
    Mix(1);
    EXPECT_EQ(VoiceVolume(plain.handle), 0.0f);
    EXPECT_FLOAT_EQ(VoiceVolume(kept.handle), scaled);
    Sound::SeManager::PlayResult later;
    ASSERT_TRUE(Play(SpreadId(2), 0, &later));
    Mix(1);
    EXPECT_EQ(VoiceVolume(later.handle), 0.0f) << "started while muted";
    se->SetMute(false);
    Mix(1);
    EXPECT_FLOAT_EQ(VoiceVolume(plain.handle), scaled);
    EXPECT_FLOAT_EQ(VoiceVolume(later.handle), scaled);
}

TEST_F(SeManagerTest, SuspendingMutesEverythingOutsideTheSystemBanks)
{
    Sound::SeManager::PlayResult system, sys, game;
    ASSERT_TRUE(Play(3, 0, &system));
    ASSERT_TRUE(Play(384 + 2, 0, &sys));
    ASSERT_TRUE(Play(kGameId, 0, &game));
    Mix(1);
    se->MuteExceptSystem();
    Mix(1);
    EXPECT_GT(VoiceVolume(system.handle), 0.0f);
    EXPECT_GT(VoiceVolume(sys.handle), 0.0f);
    EXPECT_EQ(VoiceVolume(game.handle), 0.0f);
    se->UnmuteExceptSystem();
    Mix(1);
    EXPECT_FLOAT_EQ(VoiceVolume(game.handle), 0.4f);
}

TEST_F(SeManagerTest, EndedVoicesReturnTheirRecordsOnTheNextUpdate)
{
    Sound::SeManager::PlayResult result;
    ASSERT_TRUE(Play(kGameId, 0, &result));
    Mix(1);
    se->Update(0.0f);
    EXPECT_EQ(se->Count2D(), 1u);
    se->Stop(result.handle, 0);
    Mix(2);
    se->Update(0.0f);
    EXPECT_EQ(se->Count2D(), 0u);
    EXPECT_EQ(se->FreeInstances(), 128u);
}

}  // namespace
}  // namespace soundtest
