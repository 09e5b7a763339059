#include "sound/se/game_se_manager.h"

#include <gtest/gtest.h>

#include <limits>

#include "../game_sound_rig.h"

namespace soundtest {
namespace {

using GameSeManagerTest = GameSoundFixture;

int32_t CountKeys(Sound::GameSeManager& se, int32_t key1, int32_t key2)
{
    int32_t count = 0;
    for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
        const Sound::SeSlot& slot = se.GetSlots()[i];
        count += slot.IsBusy() && slot.key1 == key1 && slot.key2 == key2 ? 1 : 0;
    }
    return count;
}

TEST_F(GameSeManagerTest, AfterBootTheCameraCueIsAudible)
{
    Sound::SePlayParam param;
    Sound::SeSlot* slot = Se().PlaySe(25612, param, 0, 0);
    ASSERT_NE(slot, nullptr);
    ASSERT_NE(slot->handle, 0);
    Mix(4);
    // Cue 12 of the camera bank at 0.5 * 0.8 of full volume, centred.
    const float level = static_cast<float>(kCueBase * 5 + 12) / 32768.0f * 0.4f;
    EXPECT_GT(PeakOfSink(), level * 0.5f);
}

TEST_F(GameSeManagerTest, WithAllSlotsBusyEveryPlayIsNull)
{
    Sound::SePlayParam param;
    param.flags |= Sound::kSeNoCooldown;
    for (int n = 0; n < Sound::kSeSlotCount; ++n)
        ASSERT_NE(Se().PlaySe(128 + n % 15, param, 0, 0), nullptr) << n;
    EXPECT_EQ(Se().CountBusySlots(), 48);
    param.flags |= Sound::kSeForce;
    EXPECT_EQ(Se().PlaySe(3, param, 1, 1), nullptr) << "forced";
    Sound::SePlayParam3D param3D;
    param3D.flags |= Sound::kSeForce;
    EXPECT_EQ(Se().PlaySe3D(3, param3D, 1, 1), nullptr);
    // Keys (0, 0) are keys like any other: StopSeByKey(0) frees them all.
    Se().StopSeByKey(0, 0);
    EXPECT_EQ(Se().CountBusySlots(), 0);
    EXPECT_NE(Se().PlaySe(3, param, 1, 1), nullptr);
}

TEST_F(GameSeManagerTest, ARefusedStartHoldsItsSlotUntilTheNextUpdate)
{
    Sound::SePlayParam param;
    Sound::SeSlot* played = Se().PlaySe(128, param, 5, 6);
    ASSERT_NE(played, nullptr);
    EXPECT_NE(played->handle, 0);
    Sound::SeSlot* refused = Se().PlaySe(128, param, 7, 8);  // inside the cool-down
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->handle, 0);
    EXPECT_TRUE(Sound::GameSeManager::SlotIsBusy(refused));
    Mix(1);
    Se().Update(1.0f / 60.0f);
    EXPECT_FALSE(refused->IsBusy());
    EXPECT_TRUE(played->IsBusy());
    EXPECT_FLOAT_EQ(played->age, 1.0f / 60.0f);
    // A non-finite position takes no slot at all.
    Sound::SePlayParam3D param3D;
    param3D.velocity.y = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(Se().PlaySe3D(129, param3D, 1, 1), nullptr);
    EXPECT_EQ(Se().CountBusySlots(), 1);
    // Without the effect layer nothing plays.
    Sound::LinkSoundSystem(Banks(), nullptr);
    Sound::ShutdownSoundSystem();
    EXPECT_EQ(Se().PlaySe(130, param, 1, 1), nullptr);
    Se().Update(1.0f / 60.0f);
    EXPECT_EQ(Se().CountBusySlots(), 0);
}

TEST_F(GameSeManagerTest, StopsMatchTheirKeysInSlotsAndDelayedEntries)
{
    Sound::SePlayParam param;
    param.flags |= Sound::kSeNoCooldown;
    Se().PlaySe(128, param, 10, 1);
    Se().PlaySe(129, param, 10, 2);
    Se().PlaySe(130, param, 11, 1);
    Sound::SePlayParam3D param3D;
    Sound::GameSeManager::QueueDelayedSe3D(Se().GetDelayed(), 131, param3D, 1.0f, 10, 2);
    Se().StopSeByKeyPair(10, 2, 0);
    EXPECT_EQ(CountKeys(Se(), 10, 1), 1);
    EXPECT_EQ(CountKeys(Se(), 10, 2), 0);
    EXPECT_LT(Se().GetDelayed()[0].delay, 0.0f) << "the delayed entry was emptied";
    Se().StopAllSe(0);
    EXPECT_EQ(Se().CountBusySlots(), 0);
}

TEST_F(GameSeManagerTest, AFifthDelayedSeReplacesTheLongestWait)
{
    Sound::DelayedSe* delayed = Se().GetDelayed();
    Sound::SePlayParam3D param;
    const float delays[] = {0.5f, 2.0f, 1.0f, 2.0f};
    for (int n = 0; n < 4; ++n)
        Sound::GameSeManager::QueueDelayedSe3D(delayed, 128 + n, param, delays[n], 1, n);
    Sound::GameSeManager::QueueDelayedSe3D(delayed, 140, param, 0.25f, 9, 9);
    EXPECT_EQ(delayed[1].id, 140) << "the first of the two longest";
    EXPECT_EQ(delayed[1].key1, 9);
    EXPECT_EQ(delayed[1].key2, 9);
    EXPECT_FLOAT_EQ(delayed[1].delay, 0.25f);
    EXPECT_EQ(delayed[3].id, 131);
    // Due entries start and empty themselves.
    Sound::GameSeManager::UpdateDelayedSe(delayed, 0.3f, &Se());
    EXPECT_EQ(delayed[1].id, -1);
    EXPECT_EQ(CountKeys(Se(), 9, 9), 1);
    EXPECT_EQ(delayed[0].id, 128) << "0.2 s still to wait";
}

TEST_F(GameSeManagerTest, IdsSplitIntoBankAndCueAndRemapByCharacterType)
{
    EXPECT_EQ(Sound::SeIdBank(25612), 200);
    EXPECT_EQ(Sound::SeIdIndex(25612), 12);
    EXPECT_EQ(Sound::SeIdBank(184447), 1440);
    EXPECT_EQ(Sound::SeIdBank(184448), -1);
    EXPECT_EQ(Sound::SeIdBank(-1), -1);
    EXPECT_EQ(Sound::SeIdIndex(-128), -1);
    struct Case {
        int32_t type;
        int32_t bank;
        int32_t expectedBank;
    };
    const Case cases[] = {
        {47, 930, 970}, {46, 930, 950}, {45, 930, 930}, {31, 1090, 1060}, {59, 830, 850},
        {66, 1110, 1120}, {18, 1280, 1260}, {8, 1280, 1200}, {11, 1280, 1280}, {47, 931, 931},
    };
    for (const Case& c : cases) {
        Character::CharacterObject* character = MakeCharacter(c.type);
        EXPECT_EQ(Sound::GameSeManager::RemapSeId(c.bank * 128 + 5, character), c.expectedBank * 128 + 5)
            << c.type << " " << c.bank;
        Character::CharacterManager::ReleaseCharacter(character);
    }
}

TEST_F(GameSeManagerTest, FootstepsFollowTheSurfaceOfThePlayersGround)
{
    Character::CharacterObject* other = MakeCharacter(40);
    EXPECT_EQ(Sound::GameSeManager::FootstepSe(256, other, false), 256) << "non-player unchanged";
    Sound::CharacterSoundFacts facts;
    facts.hasGround = true;
    Game::Player::PlayerObject* playerObject = MakePlayer(1, facts);
    ASSERT_NE(playerObject, nullptr);
    Character::CharacterObject* player = playerObject->GetCharacter();
    struct Case {
        const char* what;
        uint64_t ground;
        bool wet;
        float wetness;
        bool zone;
        bool level;
        int32_t expected;
    };
    const Case cases[] = {
        {"bit 14 first row", uint64_t{1} << 14 | uint64_t{1} << 29, false, 0.0f, false, false, 261},
        {"bit 29", uint64_t{1} << 29, false, 0.0f, false, false, 256},
        {"bit 37", uint64_t{1} << 37, false, 0.0f, false, false, 262},
        {"bit 0 row is -1", uint64_t{1} << 0, false, 0.0f, false, false, -1},
        {"no matching row", uint64_t{1} << 2, false, 0.0f, false, false, -1},
        {"bit 7 first", uint64_t{1} << 7 | uint64_t{1} << 14, false, 0.0f, false, false, 270},
        {"bit 26", uint64_t{1} << 26 | uint64_t{1} << 14, false, 0.0f, false, false, 269},
        {"wet", uint64_t{1} << 14, true, 0.5f, false, false, 297},
        {"wet asked but dry", uint64_t{1} << 14, true, 0.1f, false, false, 261},
        {"zone", uint64_t{1} << 14, false, 0.0f, true, false, 281},
        {"zone and level", uint64_t{1} << 14, false, 0.0f, true, true, 284},
        {"zone 282 keeps with level", uint64_t{1} << 31, false, 0.0f, true, true, 282},
    };
    for (const Case& c : cases) {
        Services().facts[player].groundFlags = c.ground;
        Services().facts[player].zoneGround = c.zone;
        Services().facts[player].levelTest = c.level;
        playerObject->SetWetness(c.wetness);
        EXPECT_EQ(Sound::GameSeManager::FootstepSe(256, player, c.wet), c.expected) << c.what;
    }
    Services().facts[player].groundFlags = uint64_t{1} << 14;
    Services().covered = true;
    EXPECT_EQ(Sound::GameSeManager::FootstepSe(256, player, false), -1) << "screen covered";
    Services().covered = false;
    Services().facts[player].hasGround = false;
    EXPECT_EQ(Sound::GameSeManager::FootstepSe(256, player, false), -1) << "no ground record";
    // Through PlayCharacterSe a footstep with no id plays nothing.
    Sound::CharacterSeRequest request;
    request.bank = 2;
    request.index = 0;
    EXPECT_EQ(Se().PlayCharacterSe(request, player, false, 1, 1), nullptr);
    Services().facts[player].hasGround = true;
    Sound::SeSlot* slot = Se().PlayCharacterSe(request, player, false, 1, 1);
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(slot->handle, 0) << "261 is cue 5 of the rig's bank 2";
}

TEST_F(GameSeManagerTest, ACharacterVoicePlaysOncePerType)
{
    Character::CharacterObject* character = MakeCharacter(18);
    Se().PlayCharacterVoiceSe(character, 3, true);
    Se().PlayCharacterVoiceSe(character, 4, false);
    EXPECT_EQ(CountKeys(Se(), Sound::kKeyCharacterVoice, 18), 1);
    Se().StopCharacterVoiceSe(character);
    EXPECT_EQ(CountKeys(Se(), Sound::kKeyCharacterVoice, 18), 0);
    // Positional: the slot follows the character from bone 12.
    Se().PlayCharacterVoiceSe(character, 4, false);
    ASSERT_EQ(CountKeys(Se(), Sound::kKeyCharacterVoice, 18), 1);
    for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
        Sound::SeSlot& slot = Se().GetSlots()[i];
        if (slot.IsBusy()) {
            EXPECT_EQ(slot.character.Get(), character);
            EXPECT_EQ(slot.bone, 12);
            EXPECT_EQ(slot.flags & (Sound::kSlotFollows | Sound::kSlotCharacterPositional),
                      Sound::kSlotFollows | Sound::kSlotCharacterPositional);
        }
    }
    // The handle lets go when the character does.
    Character::CharacterManager::ReleaseCharacter(character);
    for (int32_t i = 0; i < Sound::kSeSlotCount; ++i)
        EXPECT_EQ(Se().GetSlots()[i].character.Get(), nullptr);
}

TEST_F(GameSeManagerTest, AHiddenCharacterPlaysNothingPositional)
{
    Sound::CharacterSoundFacts facts;
    facts.hidden = true;
    Character::CharacterObject* character = MakeCharacter(40, facts);
    EXPECT_FALSE(Se().PlayCharacterSeOnBone(129, 3, character, 1, 1));
    EXPECT_FALSE(Se().PlayCharacterSeAtPoint(129, Math::Vector4{}, character, 1, 1));
    EXPECT_TRUE(Se().PlayCharacterSeById(129, character, 1, 1)) << "without position it plays";
    EXPECT_FALSE(Se().PlayCharacterSeById(-3, character, 1, 1));
}

TEST_F(GameSeManagerTest, CreatedCharactersStartTheirAmbientLoop)
{
    Character::CharacterObject* camera = MakeCharacter(73);
    ASSERT_EQ(CountKeys(Se(), Sound::kKeyAmbient, 0), 1) << "type 73 always";
    for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
        const Sound::SeSlot& slot = Se().GetSlots()[i];
        if (slot.IsBusy()) {
            EXPECT_EQ(slot.instance != nullptr ? slot.instance->id : -1, 25612);
            EXPECT_EQ(slot.baseVolume, 1.0f);
            EXPECT_EQ(slot.priorityGain, 0.0f);
            EXPECT_EQ(slot.character.Get(), camera);
        }
    }
    // Other types need the ambient kind flags.
    Character::CharacterObject* plain = MakeCharacter(40);
    EXPECT_EQ(CountKeys(Se(), Sound::kKeyAmbient, 0), 1);
    Services().facts[plain].kindFlags = 0x10;
    stxx::typed_event_handler<Character::CharacterCreatedEvent>::raise(Character::CharacterCreatedEvent{plain});
    EXPECT_EQ(CountKeys(Se(), Sound::kKeyAmbient, 0), 2) << "bank 560, not registered: busy until the update";
    Services().facts[plain].photoEventSubject = true;
    stxx::typed_event_handler<Character::CharacterCreatedEvent>::raise(Character::CharacterCreatedEvent{plain});
    EXPECT_EQ(CountKeys(Se(), Sound::kKeyAmbient, 0), 2);
}

TEST_F(GameSeManagerTest, WithoutTheLinkedCreationEventNoAmbientLoopStarts)
{
    Game::UnlinkCharacterSoundEvents();
    MakeCharacter(73);
    EXPECT_EQ(CountKeys(Se(), Sound::kKeyAmbient, 0), 0) << "the sound hears of no new character";
    Game::LinkCharacterSoundEvents();
    Game::LinkCharacterSoundEvents();  // once linked, linking again adds no second receiver
    MakeCharacter(73);
    EXPECT_EQ(CountKeys(Se(), Sound::kKeyAmbient, 0), 1);
}

TEST_F(GameSeManagerTest, SuspendingMutesGameSoundsOnce)
{
    Sound::SePlayParam param;
    Sound::SeSlot* game = Se().PlaySe(128, param, 1, 1);
    Sound::SeSlot* system = Se().PlaySe(3, param, 1, 2);
    ASSERT_NE(game, nullptr);
    ASSERT_NE(system, nullptr);
    Mix(1);
    Se().SetSuspended(true);
    EXPECT_TRUE(Se().IsSuspended());
    Mix(1);
    qmsl::QmslVoiceInfo info;
    ASSERT_EQ(Effects()->GetPool()->GetVoiceInfo(static_cast<uint32_t>(game->handle), &info), 0);
    EXPECT_EQ(info.volume, 0.0f);
    ASSERT_EQ(Effects()->GetPool()->GetVoiceInfo(static_cast<uint32_t>(system->handle), &info), 0);
    EXPECT_GT(info.volume, 0.0f);
    Se().SetSuspended(false);
    Mix(1);
    ASSERT_EQ(Effects()->GetPool()->GetVoiceInfo(static_cast<uint32_t>(game->handle), &info), 0);
    EXPECT_FLOAT_EQ(info.volume, 0.4f);
}

}  // namespace
}  // namespace soundtest
