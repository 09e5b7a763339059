// The encounters: the weighted choice of a group, the loading of its sets,
// the spawn decision and placement, the dismissal and its sweep, the
// engagement timers, the counters, the presence state, and the scripts' switch
// and call-off.
#include "game/ghost/ghost_encounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/character_manager.h"
#include "game/ghost/ghost_manager.h"
#include "game/ghost/ghost_spawns.h"
#include "game/player/player_state_record.h"
#include "game/story/event_script/script_variables.h"
#include "game/story/event_script/world_opcodes/opcodes_player.h"
#include "game/story/event_script/world_opcodes/opcodes_systems.h"
#include "qmx/math/random.h"
#include "support/log_capture.h"
#include "support/game/ghost_encounter_fixture.h"
#include "support/game/event_script_rig.h"
#include "support/game/ghost_rig.h"
#include "system/input/input_actions.h"

namespace {

using Game::Ghost::GhostEncounter;
using testsupport::kFixtureGhostType;
using testsupport::kFixtureZone;

constexpr float kEncounterStep = 0.25f;

class GhostEncounterTest : public testsupport::GhostRig {
protected:
    void SetUp() override
    {
        GhostRig::SetUp();
        qmx::math::SetRandomSeed(1);
        Game::Ghost::UseGhostTables(&m_fixture.view);
        ReadyGhostType(kFixtureGhostType, testsupport::kFixtureGhostSet, Game::Ghost::kEncounterSpawn);
        m_player = MakePlayer(Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f}, kFixtureZone);
        ASSERT_NE(m_player, nullptr);
        Ghosts().SetEncountersEnabled(1);
    }
    void TearDown() override
    {
        System::Input::SetScriptInputLock(false);
        System::Input::SetDirectionInputLock(false);
        System::Input::SetLayoutInputLock(false);
        Game::Story::EventScript::SetStoryFlag(Game::Ghost::kFirstEncounterStoryFlag, false);
        GhostRig::TearDown();
    }
    GhostEncounter& Part() { return *Ghosts().GetEncounter(); }
    void Step() { Ghosts().Update(kEncounterStep); }
    // Group g chosen and loaded, its ghosts out (marked as enemies, as the
    // ghosts' own behaviour would, so that the battle keeps them).
    void BringOut(int32_t g)
    {
        m_fixture.OnlyGroup(0, g);
        bank.doneAtOnce = true;
        Ghosts().SetEncounterTable(1);
        for (int i = 0; i < 4 && Part().activeGroup < 0; ++i)
            Step();
        ASSERT_EQ(Part().activeGroup, g);
        for (Character::CharacterObject* c : GhostsOf(Game::Ghost::kEncounterSpawn)) {
            c->flags |= 0x10u;
            c->sneakMode = 0;  // not engaged
        }
    }
    // The weighted choice alone: a reselection with the loading held back.
    int32_t Reselect()
    {
        Ghosts().CancelEncounter(1);
        Step();
        return Part().chosenGroup;
    }

    testsupport::EncounterFixtureTables m_fixture;
    Game::Player::PlayerObject* m_player = nullptr;
};

TEST_F(GhostEncounterTest, TheTakenChoiceStartsAgainSoNoGroupComesTwiceRunning)
{
    m_fixture.rows[0] = Game::Ghost::EncounterWeightRow{};
    m_fixture.rows[0].choices[0] = {4, 11};
    m_fixture.rows[0].choices[1] = {5, 1};
    bank.settled = false;  // the choice only, no loading
    Ghosts().SetEncounterTable(1);
    Step();
    int32_t previous = Part().chosenGroup;
    ASSERT_TRUE(previous == 4 || previous == 5);
    for (int i = 0; i < 40; ++i) {
        const int32_t chosen = Reselect();
        ASSERT_NE(chosen, previous) << "draw " << i;
        previous = chosen;
    }
}

TEST_F(GhostEncounterTest, WeightsOfNothingKeepTheChoiceAndGroupMinusOneSpawnsNothing)
{
    bank.settled = false;
    m_fixture.OnlyGroup(0, 3);
    m_fixture.rows[1] = Game::Ghost::EncounterWeightRow{};  // all weights 0
    m_fixture.rows[1].choices[0] = {6, 0};
    Ghosts().SetEncounterTable(1);
    Step();
    EXPECT_EQ(Part().chosenGroup, 3);
    EXPECT_EQ(Part().loadState, 1);
    Part().loadState = 0;
    EnterZone(testsupport::kFixtureOtherZone);
    Step();
    EXPECT_EQ(Part().weightRow, 1);
    EXPECT_EQ(Part().chosenGroup, 3) << "a total of 0 keeps the choice";
    EXPECT_EQ(Part().loadState, 0) << "an unchanged choice loads nothing";

    // The choice of no encounter loads nothing and spawns nothing.
    bank.settled = true;
    bank.doneAtOnce = true;
    m_fixture.OnlyGroup(0, -1);
    EnterZone(kFixtureZone);
    Step();
    Step();
    EXPECT_EQ(Part().chosenGroup, -1);
    EXPECT_EQ(Part().loadState, 3);
    EXPECT_TRUE(bank.encounterRequests.empty());
    EXPECT_TRUE(GhostsOf(Game::Ghost::kEncounterSpawn).empty());
}

TEST_F(GhostEncounterTest, TooFewFreeSlotsGiveUpTheLoad)
{
    m_fixture.OnlyGroup(0, 3);
    bank.groupSlots = {{133, 3}};
    bank.freeSlots = 2;
    Ghosts().SetEncounterTable(1);
    Step();
    EXPECT_EQ(Part().loadState, 0);
    EXPECT_TRUE(bank.encounterRequests.empty());
    EXPECT_EQ(bank.encounterReleases, 0);
}

TEST_F(GhostEncounterTest, ALoadReleasesTheOldGhostsAndRequestsEachSetOnceInOrder)
{
    // Group 3: three ghosts over the sets 137, 131 and 137 again.
    m_fixture.groups[3].first = 6;
    m_fixture.groups[3].count = 3;
    m_fixture.items[7].loadSet = 137;
    m_fixture.items[8] = m_fixture.items[7];
    m_fixture.items[8].loadSet = 131;
    m_fixture.items[9] = m_fixture.items[7];
    bank.groupSlots = {{131, 2}, {137, 1}};
    bank.freeSlots = 3;
    m_fixture.OnlyGroup(0, 3);
    Character::CharacterManager::CreateCharacter(kFixtureGhostType, 1005, Game::Ghost::kEncounterSpawn);
    Ghosts().SetEncounterTable(1);
    Step();
    EXPECT_EQ(bank.encounterReleases, 1);
    EXPECT_TRUE(GhostsOf(Game::Ghost::kEncounterSpawn).empty()) << "removed with the release";
    EXPECT_EQ(bank.encounterRequests, (std::vector<int32_t>{131, 137}));
    EXPECT_EQ(Part().loadState, 2);
    EXPECT_EQ(Part().loadCommands.size(), 2u);
    bank.done.insert(Part().loadCommands[0]);
    Step();
    EXPECT_EQ(Part().loadState, 2);
    bank.FinishAll();
    Step();
    EXPECT_EQ(Part().loadState, 3);
}

TEST_F(GhostEncounterTest, TheDecisionFollowsTheGroupFlags)
{
    GhostEncounter& e = Part();
    struct Case {
        const char* what;
        int32_t group;
        float elapsed;
        int32_t expected;
    };
    const Case cases[] = {
        {"type 0 always", 0, 0.0f, 1},
        {"type 2 always", 2, 0.0f, 1},
        {"type 3 never", 3, 1000.0f, 0},
        {"type 4 before 300 s", 4, 299.75f, 0},
        {"type 4 at 300 s", 4, 300.0f, 1},
        {"type 9 at 480 s: variant", 9, 480.0f, 2},
        {"type 1: no bit it tests", 1, 1000.0f, 0},
    };
    for (const Case& c : cases) {
        e.loadState = 3;
        e.chosenGroup = c.group;
        e.elapsed = c.elapsed;
        EXPECT_EQ(e.Decide(), c.expected) << c.what;
    }
    e.elapsed = 0.0f;
    e.chosenGroup = 0;
    e.loadState = 2;
    EXPECT_EQ(e.Decide(), 0) << "not loaded";
    e.loadState = 3;
    m_player->SetControlMode(false);
    EXPECT_EQ(e.Decide(), 0) << "control mode 0";
    m_player->SetControlMode(true);
    Character::CharacterManager::CreateCharacter(50, 1, 0)->flags |= 0x10u;
    EXPECT_EQ(e.Decide(), 0) << "another's battle";
}

TEST_F(GhostEncounterTest, GroundAndFinderChancesDrawOnce)
{
    GhostEncounter& e = Part();
    e.loadState = 3;
    for (int32_t seed = 1; seed < 6; ++seed) {
        qmx::math::SetRandomSeed(seed);
        const float r = qmx::math::RandomFloat() * 100.0f;
        e.chosenGroup = 9;  // 0x20: the ground chance
        e.groundTime = 10.25f;
        e.groundChance = 40.0f;
        qmx::math::SetRandomSeed(seed);
        EXPECT_EQ(e.Decide(), 40.0f > r ? 1 : 0) << seed;
        EXPECT_EQ(e.groundTime, 0.0f);
        e.chosenGroup = 11;  // 0x80: the Finder raised now and not before
        e.finderRaised = 1;
        e.finderRaisedBefore = 0;
        qmx::math::SetRandomSeed(seed);
        EXPECT_EQ(e.Decide(), 10.0f > r ? 1 : 0) << seed;
        e.finderRaisedBefore = 1;
        EXPECT_EQ(e.Decide(), 0);
    }
}

TEST_F(GhostEncounterTest, RelativePlacementTurnsWithThePlayer)
{
    // The player at (100, 0, 200) facing +X.
    Character::CharacterObject::SetWorldMatrix(
        Game::Player::GetPlayerCharacter(),
        Math::Matrix44{{{0, 0, -1, 0}, {0, 1, 0, 0}, {1, 0, 0, 0}, {100, 0, 200, 1}}});
    m_fixture.items[1].position = Math::Vector4{0.0f, 0.0f, 3000.0f, 0.0f};
    m_fixture.items[1].placement = 1;
    BringOut(0);
    const auto ghosts = GhostsOf(Game::Ghost::kEncounterSpawn);
    ASSERT_EQ(ghosts.size(), 1u);
    const Math::Matrix44& w = ghosts[0]->GetWorldMatrix();
    EXPECT_NEAR(w.r[3].x, 3100.0f, 1e-3f);
    EXPECT_NEAR(w.r[3].y, 0.0f, 1e-3f);
    EXPECT_NEAR(w.r[3].z, 200.0f, 1e-3f);
    // Yaw pi/2: forward +X.
    EXPECT_NEAR(w.r[2].x, 1.0f, 1e-5f);
    EXPECT_NEAR(w.r[2].z, 0.0f, 1e-5f);
    EXPECT_EQ(ghosts[0]->GetKey().id, Game::Ghost::kFirstEncounterId);
    EXPECT_EQ(RequestedAct(ghosts[0]), 201);
    EXPECT_TRUE(Game::Story::EventScript::GetStoryFlag(Game::Ghost::kFirstEncounterStoryFlag)) << "group 0";
    EXPECT_EQ(Part().engagementTime, 1.0f);
    EXPECT_EQ(Part().weightRowAtSpawn, 0);
}

TEST_F(GhostEncounterTest, AVariantSpawnRequestsActB)
{
    Part().elapsed = 480.0f;
    BringOut(9);
    const auto ghosts = GhostsOf(Game::Ghost::kEncounterSpawn);
    ASSERT_EQ(ghosts.size(), 1u);
    EXPECT_EQ(RequestedAct(ghosts[0]), 202);
    EXPECT_FALSE(Game::Story::EventScript::GetStoryFlag(Game::Ghost::kFirstEncounterStoryFlag));
}

TEST_F(GhostEncounterTest, AScriptLockDismissesAndTheSweepSendsTheGhostsAway)
{
    BringOut(0);
    Character::CharacterObject* leaving = GhostsOf(Game::Ghost::kEncounterSpawn)[0];
    leaving->flags |= 0x10000u;
    Character::CharacterObject* guarded =
        Character::CharacterManager::CreateCharacter(kFixtureGhostType, 1001, Game::Ghost::kEncounterSpawn);
    guarded->dismissalGuard = 1;
    guarded->flags |= 0x10u | 0x10000u;
    Character::CharacterObject* held =
        Character::CharacterManager::CreateCharacter(kFixtureGhostType, 1002, Game::Ghost::kEncounterSpawn);
    held->flags |= 0x10u | 0x400u | 0x10000u;
    Part().elapsed = 50.0f;

    System::Input::SetScriptInputLock(true);
    Step();
    EXPECT_EQ(Part().dismissing, 1);
    EXPECT_EQ(Part().reselectPending, 1);
    EXPECT_EQ(RequestedAct(leaving), 5);
    EXPECT_EQ(leaving->flags & 0x10000u, 0u);
    EXPECT_NE(leaving->flags & 0x100u, 0u);
    EXPECT_EQ(leaving->fade0.fadeInLength, 2.0f);
    EXPECT_EQ(leaving->moveParamMode, static_cast<int32_t>(0x80000002u));
    EXPECT_EQ(leaving->moveParamValue, 0.4f);
    EXPECT_EQ(guarded->flags & 0x100u, 0u) << "guarded: counted, untouched";
    EXPECT_NE(guarded->flags & 0x10000u, 0u);
    EXPECT_EQ(held->flags & 0x100u, 0u);
    EXPECT_EQ(held->flags & 0x10000u, 0u) << "Dismiss clears it on a held ghost";

    for (Character::CharacterObject* c : GhostsOf(Game::Ghost::kEncounterSpawn))
        Character::CharacterManager::ReleaseCharacter(c);
    Step();
    EXPECT_EQ(Part().dismissing, 0);
    EXPECT_EQ(Part().activeGroup, -1);
    EXPECT_EQ(Part().weightRowAtSpawn, -1);
    EXPECT_EQ(Part().chosenGroup, 0) << "the choice stays";
    EXPECT_EQ(Part().elapsed, 0.0f);
    EXPECT_EQ(Part().groundChance, 5.0f);
}

TEST_F(GhostEncounterTest, AnEngagedGhostOutlivesTheTimeLimitOnlyInItsOwnRow)
{
    BringOut(0);
    Character::CharacterObject* ghost = GhostsOf(Game::Ghost::kEncounterSpawn)[0];
    ghost->sneakMode = 2;
    for (int i = 0; i < 20; ++i)
        Step();
    EXPECT_EQ(Part().dismissing, 0) << "the same row: never";

    EnterZone(testsupport::kFixtureOtherZone);
    for (int i = 0; i < 3; ++i) {
        Step();
        ASSERT_EQ(Part().dismissing, 0) << i;
    }
    Step();
    EXPECT_EQ(Part().dismissing, 1) << "the fourth update of 0.25 s";
}

TEST_F(GhostEncounterTest, NobodyEngagedWithNoGraceDismissesAtOnce)
{
    BringOut(0);
    Step();
    EXPECT_EQ(Part().dismissing, 1);
}

TEST_F(GhostEncounterTest, TheBattleClassification)
{
    BringOut(0);
    EXPECT_EQ(GhostEncounter::ClassifyBattle(), 1);
    GhostsOf(Game::Ghost::kEncounterSpawn)[0]->flags &= ~0x10u;
    EXPECT_EQ(GhostEncounter::ClassifyBattle(), 0);
    Step();
    EXPECT_EQ(Part().dismissing, 1) << "no battle left: the ghosts go";
    Character::CharacterManager::CreateCharacter(50, 2, 0)->flags |= 0x4000000u;
    EXPECT_EQ(GhostEncounter::ClassifyBattle(), 2);
}

TEST_F(GhostEncounterTest, CountersScaleWithWetnessAndStopAt1800)
{
    EXPECT_EQ(Part().ChanceFactor(), 1.0f);
    m_player->SetWetness(0.5f);
    EXPECT_FLOAT_EQ(Part().ChanceFactor(), 1.1f);
    Part().elapsed = 1799.9f;
    Step();
    EXPECT_EQ(Part().elapsed, 1800.0f);
    Step();
    EXPECT_EQ(Part().elapsed, 1800.0f);
    m_player->SetControlMode(false);
    Part().elapsed = 0.0f;
    Step();
    EXPECT_EQ(Part().elapsed, 0.0f) << "no control, no time";
    Game::Player::ClearPlayerCharacter();
    EXPECT_EQ(Part().ChanceFactor(), 1.0f);
}

TEST_F(GhostEncounterTest, ASoakedPlayerDoublesHalfAgain)
{
    Game::Player::PlayerStateRecord record;
    m_player->CaptureState(&record);
    record.saturated = 1;
    ASSERT_TRUE(m_player->ApplyState(record));
    EXPECT_EQ(Part().ChanceFactor(), 1.5f);
}

// The full-wet mark of the event scripts (op 108 sets and clears it, op 129
// clears it) gives the soaked factor while it is set, and leaves the saved
// soaked flag alone.
TEST_F(GhostEncounterTest, TheScriptsFullWetMarkCountsAsSoaked)
{
    namespace es = Game::Story::EventScript;
    testsupport::EventCodeTable codes;
    testsupport::EventScriptControlRig control(&codes);
    testsupport::EventProgramRunner scripts(codes);
    m_player->SetWetness(0.5f);
    scripts.Run(static_cast<uint16_t>(es::kOpSetFullWet), {1});
    EXPECT_EQ(Part().ChanceFactor(), 1.5f);
    EXPECT_FALSE(m_player->IsSaturated());
    scripts.Run(static_cast<uint16_t>(es::kOpSetFullWet), {0});
    EXPECT_FLOAT_EQ(Part().ChanceFactor(), 1.1f);
    scripts.Run(static_cast<uint16_t>(es::kOpSetFullWet), {1});
    scripts.Run(static_cast<uint16_t>(es::kOpRestorePlayer));
    EXPECT_EQ(Part().ChanceFactor(), 1.0f) << "restored: dry, and the mark cleared";
}

// Op 305 switches the random encounters off: a group that would come out
// as soon as it is loaded is neither drawn nor loaded, and once switched on
// again it comes out. Op 306 calls the drawn group off: its ghosts are sent
// away, and with its loading back at idle and no new draw asked for, no
// group comes back in the zone.
TEST_F(GhostEncounterTest, TheScriptsSwitchTheEncountersOffAndCallOffTheDrawnGroup)
{
    namespace es = Game::Story::EventScript;
    testsupport::EventCodeTable codes;
    testsupport::EventScriptControlRig control(&codes);
    testsupport::EventProgramRunner scripts(codes);
    scripts.Run(static_cast<uint16_t>(es::kOpSetGhostSwitchA), {0});
    m_fixture.OnlyGroup(0, 0);  // type 0: out at once
    bank.doneAtOnce = true;
    Ghosts().SetEncounterTable(1);
    for (int i = 0; i < 8; ++i)
        Step();
    EXPECT_EQ(Part().chosenGroup, -1) << "no draw while switched off";
    EXPECT_TRUE(bank.encounterRequests.empty());
    EXPECT_TRUE(GhostsOf(Game::Ghost::kEncounterSpawn).empty());

    scripts.Run(static_cast<uint16_t>(es::kOpSetGhostSwitchA), {1});
    ASSERT_NO_FATAL_FAILURE(BringOut(0));
    const std::vector<Character::CharacterObject*> out = GhostsOf(Game::Ghost::kEncounterSpawn);
    ASSERT_FALSE(out.empty());

    scripts.Run(static_cast<uint16_t>(es::kOpResetGhostRecord));
    EXPECT_EQ(Part().loadState, 0);
    Step();
    for (Character::CharacterObject* c : out)
        EXPECT_EQ(RequestedAct(c), 5) << "sent away";
    // Their leaving is their behaviour's; here they are simply gone.
    for (Character::CharacterObject* c : out)
        Character::CharacterManager::ReleaseCharacter(c);
    for (int i = 0; i < 8; ++i)
        Step();
    EXPECT_EQ(Part().activeGroup, -1);
    EXPECT_EQ(Part().loadState, 0);
    EXPECT_TRUE(GhostsOf(Game::Ghost::kEncounterSpawn).empty()) << "called off: no group comes back";
}

TEST_F(GhostEncounterTest, AFinderRaiseCountsOneUpdateLate)
{
    Step();  // the zone settles
    // A seed whose second draw passes the 10 % Finder chance.
    int32_t seed = 1;
    for (;; ++seed) {
        qmx::math::SetRandomSeed(seed);
        qmx::math::RandomFloat();
        if (qmx::math::RandomFloat() * 100.0f < 10.0f)
            break;
    }
    GhostEncounter& e = Part();
    e.loadState = 3;
    e.chosenGroup = 11;  // 0x80
    e.reselect = 0;
    m_player->RaiseFinder();
    qmx::math::SetRandomSeed(seed);
    Step();
    EXPECT_EQ(e.activeGroup, -1) << "the raise is counted after this update's decision";
    EXPECT_EQ(e.finderRaised, 1);
    EXPECT_EQ(e.finderRaisedBefore, 0);
    Step();
    EXPECT_EQ(e.activeGroup, 11);
}

TEST_F(GhostEncounterTest, PresenceRunsAppearedPresentGoneNone)
{
    Step();
    EXPECT_EQ(Ghosts().GetEncounterPresence(), 0);
    Character::CharacterObject* ghost =
        Character::CharacterManager::CreateCharacter(kFixtureGhostType, 1000, Game::Ghost::kEncounterSpawn);
    Step();
    EXPECT_EQ(Ghosts().GetEncounterPresence(), 1);
    Step();
    EXPECT_EQ(Ghosts().GetEncounterPresence(), 2);
    Character::CharacterManager::ReleaseCharacter(ghost);
    Step();
    EXPECT_EQ(Ghosts().GetEncounterPresence(), 3);
    Step();
    EXPECT_EQ(Ghosts().GetEncounterPresence(), 0);
}

TEST_F(GhostEncounterTest, AnArmedTouchGhostAppearsOnceAndTellsTheLog)
{
    testsupport::LogCapture log;
    Ghosts().ArmTouchGhost(30, 50);
    Character::CharacterObject* ghost = Ghosts().SpawnScriptedEncounter(0);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(Ghosts().SpawnScriptedEncounter(0), nullptr) << "armed for one spawn";
    EXPECT_EQ(log.LinesStartingWith("ghost: "), std::vector<std::string>{"ghost: appeared, type 30, id 50"});
    Character::CharacterManager::ReleaseCharacter(ghost);
}

TEST_F(GhostEncounterTest, TheScriptedSpawnNeedsMode1AndTheScriptedBitAndNoLock)
{
    GhostEncounter& e = Part();
    e.loadState = 3;
    e.chosenGroup = 0;  // no 0x10
    EXPECT_EQ(Ghosts().SpawnScriptedEncounter(1), nullptr);
    e.chosenGroup = 8;  // 0x3010
    EXPECT_EQ(Ghosts().SpawnScriptedEncounter(0), nullptr);
    System::Input::SetDirectionInputLock(true);
    EXPECT_EQ(Ghosts().SpawnScriptedEncounter(1), nullptr);
    System::Input::SetDirectionInputLock(false);
    System::Input::SetLayoutInputLock(true);
    EXPECT_EQ(Ghosts().SpawnScriptedEncounter(1), nullptr);
    System::Input::SetLayoutInputLock(false);
    Character::CharacterObject* ghost = Ghosts().SpawnTouchGhost(1);
    ASSERT_NE(ghost, nullptr);
    EXPECT_EQ(ghost->GetResourceInstance(), Game::Ghost::kEncounterSpawn);
    EXPECT_EQ(RequestedAct(ghost), 201);
    EXPECT_EQ(e.activeGroup, 8);
    EXPECT_EQ(Ghosts().SpawnScriptedEncounter(1), nullptr) << "a group is out";
}

}  // namespace
