#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "character/act/blackboard.h"
#include "act/player/player_com_nodes.h"
#include "act/player/player_names.h"
#include "act/sensor_pass.h"
#include "character/act/act_behavior.h"
#include "game/battle/attack_hits.h"
#include "game/player/player_object.h"
#include "prg/sound/game_sound_rig.h"
#include "sound/se/game_se_manager.h"
#include "sound/se/se_manager.h"
#include "sound/sound_system.h"

namespace {

namespace Com = CharacterAct::PLAYER_ComBehavior;
namespace Keys = Act::Keys;

constexpr int32_t kGraspVoice = 163849;
// A cue the rig's resident banks hold.
constexpr int32_t kRigCue = 25612;

// The bank registry as the sound effect layer asks it, noting every id it
// resolves and answering each with a cue the rig has, so that the grasp
// voices (whose bank the rig lacks) start.
class NotingResolver final : public Sound::SeManager::ResourceManagerBase {
public:
    explicit NotingResolver(Sound::SeManager::ResourceManagerBase* real) : m_real(real) {}
    Sound::SeManager::ResourceManagerBase* Real() const { return m_real; }
    bool UnregisterAll() override { return m_real->UnregisterAll(); }
    bool ResolveSeId(int32_t id, int32_t* row, int32_t* slot, int32_t* index) override
    {
        ids.push_back(id);
        return m_real->ResolveSeId(kRigCue, row, slot, index);
    }
    bool FindBank(int32_t bank, int32_t* row, int32_t* slot) override { return m_real->FindBank(bank, row, slot); }
    bool FindOwnerBank(const void*, int32_t*, int32_t*, int32_t*) override { return false; }

    std::vector<int32_t> ids;

private:
    Sound::SeManager::ResourceManagerBase* m_real;
};

class PlayerGrappleCheckTest : public soundtest::GameSoundFixture {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        player = MakePlayer(1);
        ASSERT_NE(player, nullptr);
        character = player->GetCharacter();
        record.owner = character;
        bb.GetPointer(Keys::BehaviourRecord) = &record;
        effects = SoundSys()->GetSeManager();
        ASSERT_NE(effects, nullptr);
        resolver = new NotingResolver(effects->GetResolver());
        effects->SetResolver(resolver);
    }
    void TearDown() override
    {
        effects->SetResolver(resolver->Real());
        delete resolver;
        bb.Clear();  // its entries live in the fixture's arena
        GameSoundFixture::TearDown();
    }
    // The id the voice of offset n is asked for under.
    int32_t VoiceId(int32_t n) const { return Sound::GameSeManager::RemapSeId(kGraspVoice + n, character); }

    // How many sounds keyed (character voice, player type) play.
    int32_t GraspVoices()
    {
        int32_t count = 0;
        for (int32_t i = 0; i < Sound::kSeSlotCount; ++i) {
            const Sound::SeSlot& slot = Se().GetSlots()[i];
            if (slot.IsBusy() && slot.key1 == Sound::kKeyCharacterVoice && slot.key2 == character->GetType())
                ++count;
        }
        return count;
    }
    bool CheckAct(int32_t act)
    {
        bb.GetInt(Keys::NextAct) = act;
        return grapple.Check(bb);
    }

    Game::Player::PlayerObject* player = nullptr;
    Character::CharacterObject* character = nullptr;
    Sound::SeManager* effects = nullptr;
    NotingResolver* resolver = nullptr;
    Character::ActOwnerRecord record;
    Act::Blackboard bb;
    Com::PLAYER_MAIN_ActCheckGrapple grapple;
};

// The effect layer resolves one start's id more than once; what counts is
// which ids it was asked for and whether a start was asked at all.
TEST_F(PlayerGrappleCheckTest, TheDefenceActsStartTheGraspVoiceOnceAndGrappleOutStopsIt)
{
    EXPECT_TRUE(CheckAct(Com::PlayerAct::GRAPPLE_DEFENCE_TO_CAM));
    ASSERT_FALSE(resolver->ids.empty());
    for (int32_t id : resolver->ids)
        EXPECT_EQ(id, VoiceId(0));
    EXPECT_EQ(GraspVoices(), 1);
    const size_t asked = resolver->ids.size();
    // Not again while it plays, from either act.
    EXPECT_TRUE(CheckAct(Com::PlayerAct::GRAPPLE_DEFENCE_TO_CAM));
    EXPECT_TRUE(CheckAct(Com::PlayerAct::GRAPPLE_DEFENCE_TO_OUT));
    // The other grapple acts leave it alone.
    for (int32_t act : {45, 48, 49})
        EXPECT_TRUE(CheckAct(act)) << act;
    EXPECT_EQ(resolver->ids.size(), asked);
    EXPECT_EQ(GraspVoices(), 1);
    EXPECT_TRUE(CheckAct(Com::PlayerAct::GRAPPLE_OUT));
    EXPECT_EQ(GraspVoices(), 0);
    EXPECT_TRUE(CheckAct(Com::PlayerAct::GRAPPLE_DEFENCE_TO_OUT));
    EXPECT_GT(resolver->ids.size(), asked);
    EXPECT_EQ(resolver->ids.back(), VoiceId(0));
    EXPECT_EQ(GraspVoices(), 1);
}

// With the game's own character facts the sound's update leaves the looping
// grapple voice alone: it plays from the defence act to GRAPPLE_OUT.
TEST_F(PlayerGrappleCheckTest, TheGrappleVoicePlaysThroughTheUpdatesUntilGrappleOut)
{
    Sound::GameSoundServices game;
    Game::FillCharacterSoundServices(&game);
    Sound::GameSoundServices services = Sound::GetGameSoundServices();
    services.characterFacts = game.characterFacts;
    Sound::SetGameSoundServices(services);

    EXPECT_TRUE(CheckAct(Com::PlayerAct::GRAPPLE_DEFENCE_TO_CAM));
    ASSERT_EQ(GraspVoices(), 1);
    for (int32_t step = 0; step < 10; ++step) {
        EXPECT_TRUE(CheckAct(step < 5 ? 48 : 49)) << step;
        Se().Update(1.0f / 60.0f);
        EXPECT_EQ(GraspVoices(), 1) << "update " << step;
    }
    EXPECT_TRUE(CheckAct(Com::PlayerAct::GRAPPLE_OUT));
    EXPECT_EQ(GraspVoices(), 0);
}

TEST_F(PlayerGrappleCheckTest, AWeakenedPlayerGetsTheNextVoice)
{
    character->maxHitPoints = 100;
    character->hitPoints = 10;  // a tenth of the maximum is weak
    ASSERT_TRUE(player->IsLifeLow(nullptr));
    EXPECT_TRUE(CheckAct(Com::PlayerAct::GRAPPLE_DEFENCE_TO_OUT));
    ASSERT_FALSE(resolver->ids.empty());
    for (int32_t id : resolver->ids)
        EXPECT_EQ(id, VoiceId(1));
    EXPECT_EQ(VoiceId(1) % 128, (kGraspVoice + 1) % 128);
}

TEST_F(PlayerGrappleCheckTest, OnlyTheGrappleActsPassAndOthersTouchNoSound)
{
    for (int32_t act = -1; act <= 76; ++act) {
        if (act < 45 || act > 50) {
            EXPECT_FALSE(CheckAct(act)) << act;
        }
    }
    for (int32_t act = 45; act <= 50; ++act)
        EXPECT_TRUE(CheckAct(act)) << act;
    for (int32_t id : resolver->ids)
        EXPECT_EQ(id, VoiceId(0));  // 46 alone started it
    EXPECT_EQ(GraspVoices(), 0);         // 50 came last
    // Without a character in the record the check still answers, silently.
    record.owner = nullptr;
    EXPECT_TRUE(CheckAct(Com::PlayerAct::GRAPPLE_DEFENCE_TO_CAM));
    EXPECT_EQ(GraspVoices(), 0);
}

}  // namespace

namespace {

// The hit sounds of the damage check, noted by the same resolver.
class PlayerHitSoundTest : public PlayerGrappleCheckTest {
protected:
    // One hit of `flags` landed by the hit code with a ghost hit's usual
    // wetness; the ids the hit asked for.
    std::vector<int32_t> Hit(uint32_t flags)
    {
        constexpr float kHitWetness = 0.3f;
        resolver->ids.clear();
        bb.GetInt(Keys::NextAct) = 4;
        Game::Battle::ApplyAttackOnPlayer(player, Math::Vector4{0.0f, 0.0f, 300.0f, 1.0f}, flags, 1, kHitWetness);
        Act::UpdateSensorKeys(bb, character);
        EXPECT_EQ(damage.Run(bb), 1);
        return resolver->ids;
    }
    static bool Asked(const std::vector<int32_t>& ids, int32_t id)
    {
        return std::find(ids.begin(), ids.end(), id) != ids.end();
    }

    Com::PLAYER_MAIN_DamageCheck damage;
};

TEST_F(PlayerHitSoundTest, AHitSoundsByTheWetnessItBringsOrFinds)
{
    constexpr int32_t kSeHit = 130;
    constexpr int32_t kSeHitDrenched = 146;
    constexpr int32_t kSeHitDrenching = 147;
    constexpr uint32_t kLightHit = 0x100;
    constexpr uint32_t kDrenchingHit = 0x1000000 | kLightHit;

    const std::vector<int32_t> dry = Hit(kLightHit);
    EXPECT_TRUE(Asked(dry, kSeHit));
    EXPECT_FALSE(Asked(dry, kSeHitDrenched) || Asked(dry, kSeHitDrenching));

    player->SetWetness(1.0f);
    player->SetPendingWetness(0.5f);
    ASSERT_TRUE(player->IsDrenched());
    const std::vector<int32_t> drenched = Hit(kLightHit);
    EXPECT_TRUE(Asked(drenched, kSeHitDrenched));
    EXPECT_FALSE(Asked(drenched, kSeHit) || Asked(drenched, kSeHitDrenching));

    const std::vector<int32_t> drenching = Hit(kDrenchingHit);
    EXPECT_TRUE(Asked(drenching, kSeHitDrenching));
    EXPECT_FALSE(Asked(drenching, kSeHit) || Asked(drenching, kSeHitDrenched));

    bb.GetInt(Keys::NextAct) = 49;
    bb.GetBool(Keys::Damaged) = true;
    resolver->ids.clear();
    damage.Run(bb);
    EXPECT_TRUE(resolver->ids.empty()) << "a hit in the held grapple view sounds nothing";
}

}  // namespace
