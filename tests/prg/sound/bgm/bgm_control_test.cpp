// The game BGM control: ghost music with its part layers, the special-state
// rotation, the wetness music, photo mode, explicit plays, and save and
// restore of the play position, over scripted players and test characters.
#include "sound/bgm/bgm_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../bgm_test_rig.h"
#include "../game_sound_rig.h"
#include "game/story/event_script/world_opcodes/opcodes_sound.h"
#include "sound/bgm/bgm_ghost_table.h"
#include "support/game/event_script_rig.h"

namespace soundtest {
namespace {

using Sound::BgmPlayParam;

struct FactorCall {
    float value;
    uint32_t fadeMs;
    int32_t index;
};

std::vector<FactorCall>& FactorCalls()
{
    static std::vector<FactorCall> calls;
    return calls;
}

class BgmControlTest : public BgmRig<GameSoundFixture> {
protected:
    void SetUp() override
    {
        GameSoundFixture::SetUp();
        StartBgm();
        Sound::ResetGhostMusicTable();
        FactorCalls().clear();
        Sound::GameSoundServices services = Sound::GetGameSoundServices();
        services.setLayoutStreamFactor = [](float value, uint32_t fadeMs, int32_t index) {
            FactorCalls().push_back({value, fadeMs, index});
        };
        services.endSpecialState = [](Sound::SoundCharacter* c) {
            Services().facts[c].specialTimer = 0.0f;
        };
        Sound::SetGameSoundServices(services);
        Services().hasView = true;
        Services().view.viewProjection = Math::Matrix44{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
        player = MakePlayer(100);
        ASSERT_NE(player, nullptr);
        self = player->GetCharacter();
    }
    void TearDown() override
    {
        StopBgm();
        GameSoundFixture::TearDown();
        Sound::ResetGhostMusicTable();
    }
    Sound::BgmControl& Bgm() { return Sound::GameSoundManager::GetBgmControl(); }

    static void Place(Character::CharacterObject* c, float x)
    {
        Math::Matrix44 world{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {x, 0, 0, 1}}};
        c->SetWorldMatrix(world);
    }
    Character::CharacterObject* MakeGhost(int32_t type, float x, float specialTimer = 0.0f)
    {
        Sound::CharacterSoundFacts facts;
        facts.actMode = 1;
        facts.specialTimer = specialTimer;
        Character::CharacterObject* c = MakeCharacter(type, facts);
        c->flags = 0x10;
        c->hitPoints = 100;
        Place(c, x);
        return c;
    }
    // One update step of the control and the channels; the stream sets of
    // whatever was requested load, and the player reports what it plays.
    void Step(float dt)
    {
        Bgm().Update(dt);
        control->Update(dt);
        for (int32_t id : requested)
            WriteBgm(id);
        SettleLoads();
        control->Update(0.0f);
        if (!players[0].plays.empty() && Channel0().IsStarting())
            players[0].state = Sound::kBgmStatePlaying;
    }
    // The id the channel plays or will play next (-1: none).
    int32_t Playing()
    {
        return Channel0().GetPendingId() != -1 ? Channel0().GetPendingId() : Channel0().GetLoadedId();
    }
    float Part(int32_t part) { return Channel0().GetRamp(Sound::kBgmRampPart0 + part).current; }

    Game::Player::PlayerObject* player = nullptr;
    Character::CharacterObject* self = nullptr;
    std::vector<int32_t> requested = {30, 8, 42, 800, 801, 1633, 1658, 1659, 1660, 5};
};

TEST_F(BgmControlTest, NearbyGhostPlaysItsMusicAndItsAlternateStateOpensPartZero)
{
    Character::CharacterObject* ghost = MakeGhost(46, 1200.0f);
    Step(0.1f);
    EXPECT_EQ(Playing(), 30);
    EXPECT_EQ(Bgm().GetTarget().mode, Sound::kBgmModeGhostNearby);
    EXPECT_EQ(Bgm().GetLayer(), 1);
    for (int i = 0; i < 6; ++i)
        Step(0.1f);
    EXPECT_EQ(Part(1), 1.0f);
    EXPECT_EQ(Part(0), 0.0f);
    ghost->flags |= 0x1000;  // the alternate state
    Step(0.25f);
    EXPECT_EQ(Bgm().GetLayer(), 0);
    EXPECT_FLOAT_EQ(Part(0), 0.5f);
    Step(0.25f);
    EXPECT_EQ(Part(0), 1.0f);
    EXPECT_EQ(Part(1), 0.0f);
    EXPECT_EQ(players[0].plays.size(), 1u);  // one start, no restart

    // Out of range: the music stops.
    Place(ghost, 1301.0f);
    Step(0.1f);
    EXPECT_EQ(Playing(), -1);
    ASSERT_FALSE(players[0].stops.empty());
    EXPECT_EQ(players[0].stops.back().fadeMs, 1000u);
}

// A ghost that is a photo event's subject is no battle: it plays no music
// until its event is taken.
TEST_F(BgmControlTest, APhotoEventsSubjectPlaysNoGhostMusic)
{
    Character::CharacterObject* ghost = MakeGhost(46, 1200.0f);
    Services().facts[ghost].photoEventSubject = true;
    Step(0.1f);
    EXPECT_EQ(Playing(), -1);
    Services().facts[ghost].photoEventSubject = false;
    Step(0.1f);
    EXPECT_EQ(Playing(), 30);
}

TEST_F(BgmControlTest, SpecialStateMusicRotatesOnePerEncounter)
{
    const int32_t expected[] = {1658, 1659, 1660, 1658};
    for (int32_t encounter = 0; encounter < 4; ++encounter) {
        Character::CharacterObject* ghost = MakeGhost(18, 100.0f, 5.0f);
        Step(0.1f);
        EXPECT_EQ(Playing(), expected[encounter]) << encounter;
        EXPECT_EQ(Bgm().GetTarget().mode, Sound::kBgmModeGhostSpecial);
        EXPECT_EQ(Channel0().GetLoop(), 0) << "special music is not looped";
        Step(0.1f);  // the player reports it playing
        // The one-shot ends: the encounter is over and the state ended.
        players[0].state = 0;
        Step(0.1f);
        EXPECT_EQ(Services().facts[ghost].specialTimer, 0.0f);
        Character::CharacterManager::ReleaseCharacter(ghost);
        Step(0.1f);
    }
}

TEST_F(BgmControlTest, WetnessStartsSilentAndFollowsTheGainFactor)
{
    player->SetWetness(0.5f);
    Step(0.1f);
    EXPECT_EQ(Playing(), 800);
    ASSERT_EQ(players[0].plays.size(), 1u);
    EXPECT_EQ(players[0].plays[0].params.fadeInMs, 2000u);
    EXPECT_EQ(players[0].plays[0].params.volume, 0.0f);
    EXPECT_EQ(Bgm().GetTarget().mode, Sound::kBgmModeWetness);
    *Bgm().GainFactor() = 0.8f;
    FactorCalls().clear();
    Step(0.1f);
    const Sound::BgmRamp& gain = Channel0().GetRamp(Sound::kBgmRampGain);
    EXPECT_FLOAT_EQ(gain.target, 0.5f * 0.8f);
    ASSERT_FALSE(FactorCalls().empty());
    EXPECT_FLOAT_EQ(FactorCalls().back().value, 0.5f);
    EXPECT_EQ(FactorCalls().back().fadeMs, 1000u);
    EXPECT_EQ(FactorCalls().back().index, 2);
}

// The event scripts' layout volume (a 16.16 volume and a time in ticks) is
// the music's gain factor too.
TEST_F(BgmControlTest, TheScriptsLayoutVolumeScalesTheWetnessMusic)
{
    player->SetWetness(0.5f);
    Step(0.1f);
    ASSERT_EQ(Bgm().GetTarget().mode, Sound::kBgmModeWetness);
    Step(0.1f);
    const Sound::BgmRamp& gain = Channel0().GetRamp(Sound::kBgmRampGain);
    ASSERT_FLOAT_EQ(gain.target, 0.5f);
    struct Case {
        int32_t volume;  // 16.16
        float gain;
    } cases[] = {{0x4000, 0.5f * 0.25f}, {0, 0.0f}, {0x10000, 0.5f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        testsupport::SingleInstruction op(Game::Story::EventScript::kOpSetSoundLayoutVolume, {c.volume, 30 << 16});
        EXPECT_EQ(op.Run(), Game::Story::EventScript::kResultAdvance);
        Step(0.1f);
        EXPECT_FLOAT_EQ(gain.target, c.gain);
    }
}

TEST_F(BgmControlTest, PhotoModeWithMusicPlaysItsOwnAndLeavingLetsTheChoiceReturn)
{
    MakeGhost(46, 100.0f);
    Bgm().SetPhotoMode(true);
    Bgm().SetPhotoMusic(true);
    Step(0.1f);
    EXPECT_EQ(Playing(), 42);
    EXPECT_EQ(Bgm().GetTarget().character.Get(), nullptr);
    Bgm().SetPhotoMode(false);
    Step(0.1f);
    players[0].state = 0;
    Step(0.1f);
    Step(0.1f);
    EXPECT_EQ(Playing(), 30);
}

TEST_F(BgmControlTest, ExplicitPlayHoldsUntilAStop)
{
    EXPECT_EQ(Bgm().Play(5, BgmPlayParam()), 0u);
    player->SetWetness(0.5f);
    Step(0.1f);
    EXPECT_EQ(Playing(), 5);
    players[0].state = 0;  // the explicit BGM ended
    Step(0.1f);
    Step(0.1f);
    EXPECT_NE(Playing(), 800);
    Bgm().Stop(300.0f);
    EXPECT_EQ(players[0].stops.back().fadeMs, 300u);
    players[0].state = 0;
    Step(0.1f);
    Step(0.1f);
    EXPECT_EQ(Playing(), 800);
    // A hold keeps the music stopped until released.
    Bgm().StopAndHold();
    players[0].state = 0;
    Step(0.1f);
    Step(0.1f);
    EXPECT_EQ(Playing(), -1);
    Bgm().ReleaseHold();
    Step(0.1f);
    EXPECT_EQ(Playing(), 800);
}

TEST_F(BgmControlTest, SavedPositionWrapsIntoTheLoopAndRestores)
{
    Bgm().Play(5, BgmPlayParam());
    Step(0.1f);
    Step(0.1f);
    // 250,000 ms played at 48 kHz; the loop runs 10,000 - 100,000 ms.
    players[0].status.info.sampleRate = 48000;
    players[0].status.samplesPlayed = 250000ull * 48;
    players[0].status.info.totalFrames = 100000 * 48 + 1;
    players[0].status.info.loopStart = 10000 * 48;
    Bgm().SaveState();
    EXPECT_EQ(Bgm().GetResumeMs(), 70000.0f);
    EXPECT_EQ(Bgm().GetSavedId(), 5);
    Bgm().Stop(0.0f);
    players[0].state = 0;
    Step(0.1f);
    Bgm().RestoreState();
    EXPECT_EQ(Bgm().GetCurrentId(), 5);
    EXPECT_EQ(Bgm().GetStartMs(), 70000u);
    Step(0.1f);
    ASSERT_FALSE(players[0].plays.empty());
    EXPECT_EQ(players[0].plays.back().params.position, 70000u);
}

TEST_F(BgmControlTest, GhostMusicWithoutGainIsPannedTowardTheGhost)
{
    // At a wet level a nearby ghost plays BGM 8, panned instead of
    // attenuated. Listener at the origin facing +z, up +y.
    player->ChangeWetState(true);
    Character::CharacterObject* ghost = MakeGhost(46, 500.0f);
    Step(0.1f);
    EXPECT_EQ(Playing(), 8);
    EXPECT_EQ(Bgm().GetTarget().useGain, 0);
    ASSERT_FALSE(players[0].matrixCalls.empty());
    const float t = 0.25f + 0.75f * (800.0f / 1100.0f);
    struct Case {
        const char* name;
        float x;
        float m00, m01, m10, m11;  // the left/right pair of the front outputs
    };
    const Case cases[] = {
        {"to the right", 500.0f, t, 0.9f * t, 0.0f, 0.1f * t},
        {"to the left", -500.0f, 0.1f * t, 0.0f, 0.9f * t, t},
    };
    for (const Case& c : cases) {
        Place(ghost, c.x);
        Step(0.1f);
        const std::vector<float>& m = players[0].matrixCalls.back();
        ASSERT_EQ(m.size(), 36u) << c.name;
        EXPECT_NEAR(m[0], c.m00, 1e-5f) << c.name;
        EXPECT_NEAR(m[1], c.m01, 1e-5f) << c.name;
        EXPECT_NEAR(m[6], c.m10, 1e-5f) << c.name;
        EXPECT_NEAR(m[7], c.m11, 1e-5f) << c.name;
        EXPECT_NEAR(m[4 * 6 + 4], c.m00, 1e-5f) << c.name;
        EXPECT_NEAR(m[5 * 6 + 4], c.m10, 1e-5f) << c.name;
    }
    // The ghost gone: identity, no pitch, full gain.
    Character::CharacterManager::ReleaseCharacter(ghost);
    Step(0.1f);
    const std::vector<float>& m = players[0].matrixCalls.back();
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(m[i], i % 7 == 0 ? 1.0f : 0.0f) << i;
    EXPECT_EQ(players[0].pitches.back(), 0.0f);
}

TEST_F(BgmControlTest, OnScreenPresenceRisesOnlyWithTheFinderRaised)
{
    MakeGhost(46, 0.5f);  // identity view: (0.5, 0, 0) is on screen
    Step(0.1f);
    EXPECT_EQ(Bgm().GetAuxValue(), 0.0f);
    player->RaiseFinder();
    Step(0.1f);
    const float first = Bgm().GetAuxValue();
    EXPECT_FLOAT_EQ(first, 0.1f * 0.6f);
    Step(0.1f);
    EXPECT_GT(Bgm().GetAuxValue(), first);
    EXPECT_EQ(Channel0().GetRamp(Sound::kBgmRampAux).current, Bgm().GetAuxValue());
    player->LowerFinder();
    const float before = Bgm().GetAuxValue();
    Step(0.1f);
    EXPECT_FLOAT_EQ(Bgm().GetAuxValue(), before * 0.39999998f);
}

TEST_F(BgmControlTest, SpeedCorrectionIsClampedAndAddedToTheOwnPitch)
{
    Bgm().SetPitch(0.5f);
    Bgm().SetSpeedCorrection(0.5f);
    EXPECT_FLOAT_EQ(players[0].pitches.back(), 0.5f + std::log2(1.02f));
    Bgm().SetSpeedCorrection(-0.01f);
    EXPECT_FLOAT_EQ(players[0].pitches.back(), 0.5f + std::log2(0.99f));
    EXPECT_EQ(Bgm().GetPositionMs(), Bgm().GetPlayPositionMs());
}

TEST_F(BgmControlTest, PitchStepBelowOneMillisecondCountsAsOne)
{
    MakeGhost(46, 300.0f);
    Step(0.1f);
    Step(0.1f);
    const float before = Bgm().GetTarget().pitchCurrent;
    Bgm().Update(0.0002f);  // 0 whole milliseconds
    const float moved = std::fabs(Bgm().GetTarget().pitchCurrent - before);
    EXPECT_TRUE(std::isfinite(Bgm().GetTarget().pitchCurrent));
    EXPECT_LE(moved, 1.0f);
}

}  // namespace
}  // namespace soundtest
