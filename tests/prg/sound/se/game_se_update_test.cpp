#include <gtest/gtest.h>

#include "../game_sound_rig.h"
#include "sound/se/se_bank_resource.h"

namespace soundtest {
namespace {

constexpr int32_t kAmbientType = 28;  // bank 640 in the ambient table
constexpr int32_t kAmbientBank = 640;

class GameSeUpdateTest : public GameSoundFixture {
protected:
    void TearDown() override
    {
        Sound::LinkSoundSystem(Banks(), nullptr);
        for (Sound::SeBankResource* bank : loaded)
            bank->DestroyNow();
        GameSoundFixture::TearDown();
    }
    // A bank whose every cue is an endless loop, registered under `bank`.
    void RegisterLoopBank(int32_t row, int32_t bank)
    {
        testsupport::BankSpec spec;
        for (int n = 0; n < 4; ++n) {
            testsupport::BankCueSpec cue;
            cue.elements = {testsupport::PcmElement(480, 1000)};
            cue.flags = kLoopFlag;
            spec.cues.push_back(cue);
        }
        const std::string name = "sound/se/loop" + std::to_string(bank) + ".sed";
        temp.Write(name, testsupport::BuildSedFile(testsupport::BuildWaveBank(spec)).bytes);
        auto* resource = System::NewResource<Sound::SeBankResource>(("RES:/" + name).c_str(),
                                                                   System::get_se_bank_allocator());
        loaded.push_back(resource);
        first->Queue(resource);
        LoadAll();
        ASSERT_NE(resource->data, nullptr);
        ASSERT_TRUE(Banks()->RegisterBankAt(row, 0, bank, resource));
    }
    Character::CharacterObject* AmbientCharacter(float x)
    {
        Character::CharacterObject* c = MakeCharacter(kAmbientType);
        Services().facts[c].kindFlags = 0x10;
        Math::Matrix44 world = c->GetWorldMatrix();
        world.r[3] = Math::Vector4{x, 0.0f, 0.0f, 1.0f};
        c->SetWorldMatrix(world);
        stxx::typed_event_handler<Character::CharacterCreatedEvent>::raise(Character::CharacterCreatedEvent{c});
        return c;
    }
    Sound::SeSlot* SlotOf(const Character::CharacterObject* c)
    {
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            if (Se().GetSlots()[i].IsBusy() && Se().GetSlots()[i].character.Get() == c)
                return &Se().GetSlots()[i];
        }
        return nullptr;
    }
    Sound::SeSlot* SlotWithKeys(int32_t key1, int32_t key2)
    {
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            Sound::SeSlot& slot = Se().GetSlots()[i];
            if (slot.IsBusy() && slot.key1 == key1 && slot.key2 == key2)
                return &slot;
        }
        return nullptr;
    }
    // Slots started by the last update (their age is still 0) under keys (0, 0).
    int32_t NewPlainSlots()
    {
        int32_t count = 0;
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            const Sound::SeSlot& slot = Se().GetSlots()[i];
            count += slot.IsBusy() && slot.key1 == 0 && slot.key2 == 0 && slot.age == 0.0f ? 1 : 0;
        }
        return count;
    }
    float VoicePitch(int32_t handle)
    {
        qmsl::QmslVoiceInfo info;
        EXPECT_EQ(Effects()->GetPool()->GetVoiceInfo(static_cast<uint32_t>(handle), &info), 0);
        return info.pitch;
    }
    std::vector<Sound::SeBankResource*> loaded;
};

TEST_F(GameSeUpdateTest, TheNearestThreeAmbientLoopsRiseAndTheOthersFall)
{
    RegisterLoopBank(9, kAmbientBank);
    Character::CharacterObject* c[4];
    const float xs[] = {100.0f, 200.0f, 300.0f, 400.0f};
    for (int n = 0; n < 4; ++n) {
        c[n] = AmbientCharacter(xs[n]);
        ASSERT_NE(SlotOf(c[n]), nullptr) << n;
        EXPECT_NE(SlotOf(c[n])->handle, 0) << n;
    }
    Se().Update(0.1f);
    for (int n = 0; n < 3; ++n)
        EXPECT_NEAR(SlotOf(c[n])->priorityGain, 0.3f, 1e-5f) << n;
    EXPECT_EQ(SlotOf(c[3])->priorityGain, 0.0f);
    for (int step = 0; step < 5; ++step)
        Se().Update(0.1f);
    EXPECT_FLOAT_EQ(SlotOf(c[0])->priorityGain, 1.0f);
    // The nearest walks away: it falls, the fourth rises, each at 3 per second.
    Math::Matrix44 world = c[0]->GetWorldMatrix();
    world.r[3].x = 1500.0f;
    c[0]->SetWorldMatrix(world);
    Se().Update(0.1f);
    EXPECT_NEAR(SlotOf(c[0])->priorityGain, 0.7f, 1e-5f);
    EXPECT_NEAR(SlotOf(c[3])->priorityGain, 0.3f, 1e-5f);
    // Volume by distance: 0 from 1300 on, the full product within 200.
    EXPECT_FLOAT_EQ(SlotOf(c[0])->distance, 1500.0f);
    EXPECT_EQ(SlotOf(c[0])->volumeRamp.target, 0.0f);
    EXPECT_FLOAT_EQ(SlotOf(c[1])->volumeRamp.target, SlotOf(c[1])->priorityGain);
    EXPECT_NEAR(SlotOf(c[3])->volumeRamp.target, (1300.0f - 400.0f) / 1100.0f * SlotOf(c[3])->priorityGain, 1e-5f);
    // A destroyed character's loop is stopped.
    Character::CharacterManager::ReleaseCharacter(c[2]);
    Se().Update(0.1f);
    EXPECT_EQ(SlotWithKeys(Sound::kKeyAmbient, 0) != nullptr, true);
    int32_t ambient = 0;
    for (int32_t i = 0; i < Sound::kSeSlotCount; ++i)
        ambient += Se().GetSlots()[i].IsBusy() && Se().GetSlots()[i].key1 == Sound::kKeyAmbient ? 1 : 0;
    EXPECT_EQ(ambient, 3);
}

TEST_F(GameSeUpdateTest, TheSlowedCharacterPitchReachesTheLoopsClampedToTwoOctaves)
{
    RegisterLoopBank(9, kAmbientBank);
    Character::CharacterObject* c = AmbientCharacter(100.0f);
    Game::Player::PlayerObject* player = MakePlayer();
    ASSERT_NE(player, nullptr);
    player->SetSlowSoundState(1);
    // Each update aims the pitch ramp at the clamped offset again, over 0.5 s.
    for (int step = 0; step < 60; ++step) {
        manager->Update(0.1f);
        ASSERT_GE(SlotOf(c)->pitchRamp.current, -2.0f) << step;
    }
    Mix(0);
    EXPECT_FLOAT_EQ(SlotOf(c)->pitchRamp.target, -2.0f);
    EXPECT_NEAR(VoicePitch(SlotOf(c)->handle), -2.0f, 1e-4f);
}

TEST_F(GameSeUpdateTest, WhileSuspendedOnlyEndedSlotsAreFreed)
{
    RegisterLoopBank(9, kAmbientBank);
    Character::CharacterObject* c = AmbientCharacter(100.0f);
    Sound::SePlayParam param;
    Sound::SeSlot* ended = Se().PlaySe(129, param, 1, 1);
    ASSERT_NE(ended, nullptr);
    Effects()->Stop(ended->handle, 0);
    Se().SetSuspended(true);
    Math::Matrix44 world = c->GetWorldMatrix();
    world.r[3].x = 700.0f;
    c->SetWorldMatrix(world);
    const float gain = SlotOf(c)->priorityGain;
    Se().Update(0.1f);
    EXPECT_FALSE(ended->IsBusy());
    EXPECT_FLOAT_EQ(SlotOf(c)->position.x, 100.0f) << "followed sounds stay";
    EXPECT_EQ(SlotOf(c)->priorityGain, gain);
    Se().SetSuspended(false);
    Se().Update(0.1f);
    EXPECT_FLOAT_EQ(SlotOf(c)->position.x, 700.0f);
}

TEST_F(GameSeUpdateTest, RapidRepeatsPlayAtLeast35MsApart)
{
    Se().Update(0.001f);
    for (int n = 0; n < 5; ++n)
        Se().PlayRapidSe();
    int32_t plays = NewPlainSlots();
    EXPECT_EQ(plays, 1) << "the first at once";
    float sinceLast = 0.0f;
    float shortestGap = 1.0f;
    for (int step = 0; step < 30; ++step) {
        Se().Update(0.01f);
        sinceLast += 0.01f;
        if (NewPlainSlots() > 0) {
            ++plays;
            shortestGap = std::min(shortestGap, sinceLast);
            sinceLast = 0.0f;
        }
    }
    EXPECT_EQ(plays, 4);
    EXPECT_GE(shortestGap, 0.035f);
}

TEST_F(GameSeUpdateTest, TheDangerLoopKeepsItsStartAndStopSpacing)
{
    Se().SetDangerEvent(2, 0);
    int32_t startedAt = -1;
    for (int step = 1; step <= 10 && startedAt < 0; ++step) {
        Se().Update(0.1f);
        if (Se().GetDangerState() == 1)
            startedAt = step;
    }
    EXPECT_EQ(startedAt, 7) << "2/3 s after construction";
    ASSERT_NE(SlotWithKeys(0x800004, 0), nullptr);
    EXPECT_FLOAT_EQ(SlotWithKeys(0x800004, 0)->gain2Ramp.current, 0.8f);
    Se().SetDangerEvent(0, 2);
    Se().Update(0.1f);
    Se().Update(0.1f);
    EXPECT_EQ(Se().GetDangerState(), 1) << "0.2 s into the run";
    Se().Update(0.15f);
    EXPECT_EQ(Se().GetDangerState(), 0) << "1/3 s reached";
    EXPECT_EQ(SlotWithKeys(0x800004, 0), nullptr);
    // Set again at once: it waits for 2/3 s since the last start.
    Se().SetDangerEvent(2, 0);
    Se().Update(0.1f);
    EXPECT_EQ(Se().GetDangerState(), 0);
    Se().Update(0.25f);
    EXPECT_EQ(Se().GetDangerState(), 1);
}

TEST_F(GameSeUpdateTest, TheSecondGaugeDrivesThePitchOfItsLoop)
{
    Se().UpdateGauges(0.0f, 0.5f);
    Sound::SeSlot* loop = SlotWithKeys(0x800003, 0);
    ASSERT_NE(loop, nullptr);
    EXPECT_NE(loop->handle, 0);
    Mix(0);
    EXPECT_FLOAT_EQ(VoicePitch(loop->handle), -0.5f);
    Se().UpdateGauges(0.0f, 0.8f);
    EXPECT_FLOAT_EQ(loop->pitchRamp.target, 3.0f * 0.8f - 2.0f);
    Se().UpdateGauges(0.0f, 0.0f);
    EXPECT_EQ(SlotWithKeys(0x800003, 0), nullptr);
}

TEST_F(GameSeUpdateTest, ModeSoundsCrossOverOnAndOff)
{
    ASSERT_NE(MakePlayer(), nullptr);
    Se().SetModeFlag(1);
    Se().Update(0.05f);
    EXPECT_EQ(Se().GetModeState(), 1);
    EXPECT_NE(SlotWithKeys(0x800005, 1), nullptr);
    Se().Update(0.05f);
    EXPECT_NEAR(Se().GetLayoutPitchOffset(), (0.1f / 0.15f) * 0.2f - 0.2f, 1e-5f);
    Se().Update(0.2f);
    EXPECT_EQ(Se().GetModeState(), 2);
    EXPECT_NE(SlotWithKeys(0x800005, 2), nullptr);
    Se().Update(0.01f);
    EXPECT_FLOAT_EQ(Se().GetLayoutPitchOffset(), -0.2f);
    Se().SetModeFlag(0);
    Se().Update(0.05f);
    EXPECT_EQ(Se().GetModeState(), 3);
    EXPECT_EQ(SlotWithKeys(0x800005, 1), nullptr);
    EXPECT_EQ(SlotWithKeys(0x800005, 2), nullptr);
    EXPECT_NE(SlotWithKeys(0x800005, 3), nullptr);
    Se().Update(0.2f);
    EXPECT_EQ(Se().GetModeState(), 0);
    Se().Update(0.01f);
    EXPECT_EQ(Se().GetLayoutPitchOffset(), 0.0f);
}

TEST_F(GameSeUpdateTest, TheGlobalRampRunsItsFirst500MsAndSkipsTheSystemRows)
{
    for (int32_t row : {0, 1, 3, 4})
        ASSERT_TRUE(Effects()->SetCategoryGain(row, 0.5f));
    Se().Update(0.1f);
    qmsl::QmslRowParams params;
    const struct {
        int32_t row;
        float volume;
    } expected[] = {{0, 0.5f}, {1, 1.0f}, {3, 0.5f}, {4, 1.0f}};
    for (const auto& e : expected) {
        ASSERT_EQ(Effects()->GetPool()->GetRowInfo(static_cast<uint32_t>(e.row), &params), 0);
        EXPECT_FLOAT_EQ(params.volume, e.volume) << e.row;
    }
    for (int step = 0; step < 5; ++step)
        Se().Update(0.1f);
    EXPECT_EQ(Se().GetGlobalRamp().remaining, 0u);
    ASSERT_TRUE(Effects()->SetCategoryGain(1, 0.5f));
    Se().Update(0.1f);
    ASSERT_EQ(Effects()->GetPool()->GetRowInfo(1, &params), 0);
    EXPECT_FLOAT_EQ(params.volume, 0.5f) << "after 500 ms the rows are left alone";
}

TEST_F(GameSeUpdateTest, LevelSoundsTestTheirOwnTimerButSetTheLowerOnes)
{
    Se().PlayLevelSe(3);
    EXPECT_EQ(NewPlainSlots(), 1);
    Se().Update(0.01f);
    Se().PlayLevelSe(2);
    EXPECT_EQ(NewPlainSlots(), 0) << "level 2's timer was set by level 3";
    Se().PlayLevelSe(3);
    EXPECT_EQ(NewPlainSlots(), 1) << "level 3's own timer was not";
    Se().PlayLevelSe(3);
    EXPECT_EQ(NewPlainSlots(), 1) << "the same level again does nothing";
}

}  // namespace
}  // namespace soundtest
