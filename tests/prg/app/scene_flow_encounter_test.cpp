// The first mission's encounter in the scene flow: the player stood in room
// B meets the ghost the story spawns there, raises the Finder, photographs
// the ghost until it is defeated and lowers the Finder again, on the
// scripted pad of the rig's program over the template content.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "act/group_bc_keys.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/player/player_object.h"
#include "layout/object/layout_lookup_misses.h"
#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/model/camera.h"
#include "support/app/scene_flow_walk.h"
#include "support/content/world/template_stage_layout.h"
#include "support/log_capture.h"
#include "qmx/math/random.h"

namespace {

namespace ts = testsupport::template_stage;

// The pad's actions: the Finder raised or put away, and its shutter.
constexpr int32_t kEncounterFinderAction = 21;
constexpr int32_t kEncounterShutterAction = 22;
// KAGOME, the ghost the encounter spawns, with the hit points of the
// template's character parameters, and the first id the story's spawns take.
constexpr int32_t kEncounterGhostType = 28;
constexpr int32_t kKagomeHitPoints = 30;
// The first photo defeats it: the tests of several photos give it a life
// of a few photos, or one no photo brings down to the savage mode (at 30 %),
// where its counter-attacks take its grapples more often than its rushes.
constexpr int32_t kLongerLife = 200;
constexpr int32_t kCounterAttackersLife = 2000;
constexpr uint16_t kFirstSpawnedGhostId = 1025;
// Passes for the encounter's spawn, for a raise or a lowering, and for the
// Finder's charge between shots; the most shots a defeat may take. A press
// of the Finder's action she cannot take (in a hit's reaction, while a
// shot's motion plays) is made again, at most this many times in all.
constexpr int32_t kSpawnPasses = 300;
constexpr int32_t kFinderPasses = 60;
constexpr int32_t kFinderPresses = 5;
constexpr int32_t kChargePasses = 600;
// A hurt KAGOME may warp several times in a row before it shows again.
constexpr int32_t kShowPasses = 3 * kChargePasses;
constexpr int32_t kPhotoAttempts = 3;
constexpr int32_t kMostShots = 12;
// Photos of a ghost that left the frame as the shutter closed, taken again,
// at most this many in one defeat.
constexpr int32_t kMostMissedPhotos = 6;
// Passes after a photo for the counter-attack it draws to reach its rush
// (the warp before it takes under 1.5 s), and the most a rush may last: its
// motion runs 9 s at most.
constexpr int32_t kEncounterCounterPasses = 240;
// Passes after a hit for KAGOME's own moves to bring an attack: a
// reaction, a rise and a stand or a drift come first.
constexpr int32_t kEncounterAttackPasses = 1800;
constexpr int32_t kEncounterRushPasses = 900;
// The character flag of a ghost that is shown (clear while it warps).
constexpr uint32_t kKagomeShownFlag = 0x10000;
// KAGOME's rushes at its target, the states its counter-attacks end in.
constexpr int32_t kKagomeRush = 22;
constexpr int32_t kKagomeDashRush = 23;
// The hit points a rush's hit window takes from the player, and the light
// damage motions its hit plays on her (of a hit from ahead, from behind).
constexpr int32_t kRushDamage = 250;
constexpr int32_t kDamageMotionFront = 9;
constexpr int32_t kDamageMotionBack = 10;
// Where the ghost stands in the raised Finder's view: this far ahead of
// the player along the view, on the floor. KAGOME warps away from a target
// nearer than 130, and the view's eye may stand well behind her.
constexpr float kGhostAheadOfThePlayer = 250.0f;
// The stand the encounter's event leaves KAGOME in, until a hit moves it.
constexpr int32_t kKagomeEncounterStand = 30;
// Its own stand, and its turns to either side: a stand lasts a few
// seconds at most, a turn's motion a second; a quarter turn away (to the
// right of her) is one turn from her, which ends within 45 degrees.
constexpr int32_t kKagomeStand = 0;
constexpr int32_t kKagomeTurnLeft = 14;
constexpr int32_t kKagomeTurnRight = 15;
constexpr int32_t kKagomeStandPasses = 600;
constexpr int32_t kKagomeTurnsPasses = 300;
constexpr float kQuarterTurnAway = -1.6f;
constexpr float kFacing = 45.0f;
// A minute of game time after the hit; the longest any one of its states
// may hold it (a rush's motion runs 9 s, the writhe 7 s: 20 s is far past
// them), and the fewest states it goes through in the minute.
constexpr int32_t kKagomeMinutePasses = 3600;
constexpr int32_t kKagomeLongestStatePasses = 1200;
constexpr int32_t kKagomeLeastChanges = 6;
// It hovers about the player's waist as it drifts: once risen, coming down
// by this much is coming back down; this far below the floor's top it has
// sunk into the floor.
constexpr float kKagomeComesDown = 30.0f;
constexpr float kKagomeIntoTheFloor = 5.0f;
// A life for the player that a minute of rushes never takes (one takes 300
// at most).
constexpr int32_t kPlayerMinuteLife = 100000;

Character::CharacterObject* FindKagome()
{
    Character::CharacterIteration walk = Character::CharacterManager::BeginIteration();
    while (Character::CharacterObject* character = walk.Next())
        if (character->GetType() == kEncounterGhostType)
            return character;
    return nullptr;
}

int32_t KagomeMoveState()
{
    const Character::CharacterObject* ghost = FindKagome();
    return ghost != nullptr ? ghost->blackboard.FindInt(CharacterAct::KeysBC::MoveState) : -1;
}

// True on the pass its move state began, also when the state asked for is
// the one it was in (a fake warp chains another one in eight times).
bool KagomeEnteredItsState()
{
    const Character::CharacterObject* ghost = FindKagome();
    return ghost != nullptr && ghost->blackboard.FindBool(CharacterAct::KeysBC::MoveStateEntered);
}

bool KagomeTurns()
{
    const int32_t state = KagomeMoveState();
    return state == kKagomeTurnLeft || state == kKagomeTurnRight;
}

bool KagomeRushes()
{
    const int32_t state = KagomeMoveState();
    return state == kKagomeRush || state == kKagomeDashRush;
}

class SceneFlowEncounterTest : public testsupport::SceneFlowWalk {
protected:
    static bool KagomeSpawned() { return FindKagome() != nullptr; }

    // In the template stage, the player stood just inside room B facing
    // into it: the encounter spawns KAGOME.
    void MeetKagome()
    {
        ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
        ASSERT_EQ(FindKagome(), nullptr) << "no ghost before room B";
        const ts::Point inside{ts::kDoor.x + 60.0f, ts::kFloorTop, ts::kDoor.z};
        ASSERT_TRUE(FacePlayerTowards(ts::kRoomB));
        StandPlayerUntil(inside, &KagomeSpawned);
        for (int32_t i = 0; i < kSpawnPasses && !KagomeSpawned(); ++i)
            Pass();
        ASSERT_TRUE(KagomeSpawned());
    }
    static void GiveKagomeALongerLife(int32_t life)
    {
        Character::CharacterObject* ghost = FindKagome();
        ghost->maxHitPoints = life;
        ghost->hitPoints = life;
    }
    // Once play goes on (a photo's phase holds it a while), presses the
    // Finder's action and passes until the Finder is `raised`. She takes the
    // press only where her act allows it: after a hit (the last rush may
    // reach her as the last photo is taken) the press comes again, as a
    // player's would.
    bool ToggleFinderUntil(bool raised)
    {
        const Game::Player::PlayerObject* player = Game::Player::GetPlayerObject();
        for (int32_t press = 0; press < kFinderPresses && player->IsFinderRaised() != raised; ++press) {
            for (int32_t i = 0; i < kSceneLimit && !InPlay(); ++i)
                Pass();
            Press(kEncounterFinderAction);
            for (int32_t i = 0; i < kFinderPasses && player->IsFinderRaised() != raised; ++i)
                Pass();
        }
        return player->IsFinderRaised() == raised;
    }
    // Stands KAGOME where the raised Finder looks: the rig turns no view, so
    // the ghost is stood by hand, as the player is.
    static bool StandKagomeInTheView()
    {
        const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView();
        Character::CharacterObject* ghost = FindKagome();
        const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
        if (view == nullptr || ghost == nullptr || player == nullptr)
            return false;
        const Math::Vector4& from = player->GetWorldMatrix().r[3];
        const float dx = view->target.x - view->eye.x;
        const float dz = view->target.z - view->eye.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length <= 0.0f)
            return false;
        Math::Matrix44 matrix = ghost->GetWorldMatrix();
        matrix.r[3] = Math::Vector4{from.x + kGhostAheadOfThePlayer * dx / length, ts::kFloorTop,
                                    from.z + kGhostAheadOfThePlayer * dz / length, 1.0f};
        ghost->SetWorldMatrix(matrix);
        return true;
    }
    // KAGOME shown and opaque: not in the middle of a warp.
    static bool KagomeShown()
    {
        const Character::CharacterObject* ghost = FindKagome();
        return ghost != nullptr && (ghost->flags & kKagomeShownFlag) != 0 && ghost->GetOpacity() >= 1.0f;
    }
    // Waits for a full charge and for KAGOME to show (a hit may send it
    // warping), and takes one photo of it stood in the view (a hit pushes
    // the ghost away: the player would aim anew). Where `instead` holds
    // first, the wait ends without a photo and `taken` is false: a strong
    // photo strikes the ghost, and a struck ghost's attack hits nobody.
    // `warped`, when given, tells whether KAGOME was out of sight in a warp
    // on any pass from the press to the photo's end: the game then counts
    // no ghost in the photo, as it should.
    void TakeAPhoto(bool (*instead)() = nullptr, bool* taken = nullptr, bool* warped = nullptr)
    {
        const Game::Player::FinderState& finder = Game::Player::GetPlayerObject()->GetFinder();
        const auto holdsOff = [instead] { return instead != nullptr && instead(); };
        if (taken != nullptr)
            *taken = false;
        // A ghost that starts to warp while the photo settles is waited on
        // again, as she would wait to see it.
        for (int32_t attempt = 0; attempt < kPhotoAttempts; ++attempt) {
            for (int32_t i = 0; i < kShowPasses && (finder.charge < 1.0f || !KagomeShown()) && !holdsOff(); ++i)
                Pass();
            if (holdsOff())
                return;
            ASSERT_TRUE(KagomeShown()) << "the ghost never showed again; its move state " << KagomeMoveState()
                                       << ", opacity " << (FindKagome() != nullptr ? FindKagome()->GetOpacity() : -1.0f)
                                       << ", charge " << finder.charge;
            ASSERT_TRUE(StandKagomeInTheView());
            Passes(kShortSettlePasses);
            if (KagomeShown())
                break;
        }
        ASSERT_TRUE(KagomeShown()) << "the ghost warped away before every photo";
        // Aimed again right before the press: the settle passes may have
        // moved it out of the view.
        ASSERT_TRUE(StandKagomeInTheView());
        if (taken != nullptr)
            *taken = true;
        bool hidden = false;
        Hold({kEncounterShutterAction});
        Pass();
        hidden = hidden || !KagomeShown();
        Hold({});
        for (int32_t i = 0; i < 1 + kShortSettlePasses; ++i) {
            Pass();
            hidden = hidden || !KagomeShown();
        }
        if (warped != nullptr)
            *warped = hidden;
    }
    // Passes after a hit until `done` holds: true when it did. A hit that
    // leaves KAGOME in the encounter's stand is waited on only for the
    // counter-attack's passes; once it moves, its own moves may bring its
    // attack (a hurt ghost is eager to attack), and the wait is that of a
    // few of its moves.
    bool WaitAfterAHit(bool (*done)())
    {
        for (int32_t i = 0; i < kEncounterAttackPasses && FindKagome() != nullptr; ++i) {
            Pass();
            if (done())
                return true;
            if (i >= kEncounterCounterPasses && KagomeMoveState() == kKagomeEncounterStand)
                return false;
        }
        return false;
    }
    // Photographs KAGOME, given a life no photo ends before each, until
    // `done` holds within the counter-attack's passes after one, at most
    // kMostShots times; `shots` counts the photos. False when it never held.
    bool PhotographUntil(bool (*done)(), int32_t* shots)
    {
        *shots = 0;
        while (*shots < kMostShots && FindKagome() != nullptr) {
            GiveKagomeALongerLife(kCounterAttackersLife);
            TakeAPhoto();
            if (::testing::Test::HasFatalFailure())
                return false;
            ++*shots;
            if (WaitAfterAHit(done))
                return true;
        }
        return false;
    }
    // From room B's middle with the Finder raised, photographs KAGOME until
    // a hit sets it moving: one that leaves it standing where the
    // encounter put it is followed by another. `extraDraws` numbers are
    // drawn from the game's random generator before the first photo: the
    // ghost's choices from there on take another course.
    void SetKagomeMoving()
    {
        ASSERT_NO_FATAL_FAILURE(MeetKagome());
        ASSERT_TRUE(StandPlayerUntil(ts::kRoomB, [] { return true; }));
        ASSERT_TRUE(ToggleFinderUntil(true)) << "the Finder's raise";
        for (int32_t i = 0; i < extraDraws; ++i)
            qmx::math::RandomFloat();
        int32_t shots = 0;
        ASSERT_TRUE(PhotographUntil([] { return KagomeMoveState() != kKagomeEncounterStand; }, &shots))
            << "still standing after " << shots << " hits";
    }
    int32_t extraDraws = 0;
};

// Room B's box starts the encounter: KAGOME's set, loaded while the player
// was on her way, gives the ghost its figure and its hit points, and it
// stands ahead of her (the story's record read in her frame).
TEST_F(SceneFlowEncounterTest, RoomBsEncounterPutsKagomeAheadOfThePlayer)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(MeetKagome());
    EXPECT_EQ(log.LinesStartingWith("ghost: "),
              std::vector<std::string>{"ghost: appeared, type 28, id " + std::to_string(kFirstSpawnedGhostId)});
    const Character::CharacterObject* ghost = FindKagome();
    EXPECT_EQ(ghost->GetKey().id, kFirstSpawnedGhostId);
    EXPECT_EQ(ghost->hitPoints, kKagomeHitPoints);
    EXPECT_NE(ghost->model, nullptr) << "its set's model";
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    const Math::Vector4& at = ghost->GetWorldMatrix().r[3];
    const Math::Vector4& from = player->GetWorldMatrix().r[3];
    EXPECT_NEAR(std::hypot(at.x - from.x, at.z - from.z), ts::kGhostAhead.z, 5.0f);
    EXPECT_GT(at.x, ts::kRoomB.x - ts::kRoomHalf) << "in room B";
    EXPECT_LT(at.x, ts::kRoomB.x + ts::kRoomHalf);
}

// The pad raises the Finder; every photo of KAGOME in its view hits (a
// scored photo of the ghost, its hit points falling) until one defeats it
// (given a life of several photos: the template's falls to the first);
// the pad then lowers the Finder. The first photo, of a ghost not yet
// struck, is a full lock (kind 2); the next are plain hits (kind 3). The
// Finder's HUD finds every animation it plays on the way (its cross-hairs
// answer the ghost nearby, its level line the ghost aimed at). KAGOME's
// course from the first photo on follows the game's random numbers, whose
// state there follows the seed the opening cutscene's last cut gave them
// and the passes the walk made since, while its loads ran: each machine and
// load gives it another, and the photos and the presses wait on what any
// course does (its warps over her, the rush that reaches her).
TEST_F(SceneFlowEncounterTest, PhotosOfKagomeDefeatItAndTheFinderIsLoweredAgain)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(MeetKagome());
    // Into the middle of room B: the raised Finder looks on along the view
    // the camera had, and from the doorway that runs back into room A, where
    // the wall hides whatever stands behind it.
    ASSERT_TRUE(StandPlayerUntil(ts::kRoomB, [] { return true; }));
    Layout::TakeLookupMisses();
    ASSERT_TRUE(ToggleFinderUntil(true)) << "the Finder's raise";

    int32_t shots = 0;
    int32_t missed = 0;
    GiveKagomeALongerLife(kLongerLife);
    int32_t life = kLongerLife;
    while (shots < kMostShots && FindKagome() != nullptr && FindKagome()->hitPoints > 0) {
        SCOPED_TRACE(shots);
        bool warped = false;
        ASSERT_NO_FATAL_FAILURE(TakeAPhoto(nullptr, nullptr, &warped));
        const std::vector<std::string> photos = log.LinesStartingWith("photo: ");
        ASSERT_EQ(photos.size(), static_cast<size_t>(shots + missed + 1)) << "one photo a press once charged";
        int kind = 0;
        int score = 0;
        ASSERT_EQ(std::sscanf(photos.back().c_str(), "photo: taken, kind %d, score %d", &kind, &score), 2);
        // A warp that began as the shutter closed, or a move that carried the
        // ghost out of the frame between the aim and the shutter (its moves
        // follow the random numbers), leaves a photo of nothing, which the
        // player takes again; a few in a row at most.
        if (kind == 0 && missed < kMostMissedPhotos) {
            ++missed;
            continue;
        }
        ++shots;
        EXPECT_NE(kind, 0) << photos.back() << ": a photo of the ghost" << (warped ? " (it warped)" : "");
        EXPECT_GT(score, 0) << photos.back();
        const int32_t now = FindKagome() != nullptr ? FindKagome()->hitPoints : 0;
        EXPECT_LT(now, life) << "the photo hurt the ghost";
        life = now;
    }
    EXPECT_GT(shots, 1) << "no photo alone defeats it";
    EXPECT_EQ(log.LinesStartingWith("ghost: defeated"),
              std::vector<std::string>{"ghost: defeated, type 28, id " + std::to_string(kFirstSpawnedGhostId)});
    ASSERT_TRUE(ToggleFinderUntil(false)) << "the Finder's lowering";
    EXPECT_EQ(Layout::TakeLookupMisses(), std::vector<std::string>{});

    std::vector<std::string> milestones;
    for (const std::string& line : log.Lines())
        if (line.rfind("finder: ", 0) == 0 || line.rfind("ghost: ", 0) == 0)
            milestones.push_back(line);
    const std::vector<std::string> expected = {
        "ghost: appeared, type 28, id 1025", "finder: raised", "ghost: defeated, type 28, id 1025",
        "finder: lowered"};
    EXPECT_EQ(milestones, expected);
}

// A hit may draw KAGOME's counter-attack (a warp, then a rush at the
// player), or its own moves bring its rush: the rush ends with its motion,
// and the ghost goes on to its next move.
// (A rush motion that KAGOME's motion table lacks never ends, and the
// ghost would hang in the air where the rush braked.)
TEST_F(SceneFlowEncounterTest, ACounterAttacksRushEndsWithItsMotion)
{
    ASSERT_NO_FATAL_FAILURE(MeetKagome());
    // From room B's middle, as the defeat's photos are taken.
    ASSERT_TRUE(StandPlayerUntil(ts::kRoomB, [] { return true; }));
    ASSERT_TRUE(ToggleFinderUntil(true)) << "the Finder's raise";
    // Whether a hit draws the counter-attack is a draw of the game's random
    // numbers: the ghost is kept alive until one does.
    int32_t shots = 0;
    ASSERT_TRUE(PhotographUntil(&KagomeRushes, &shots)) << "no rush after " << shots << " hits";
    const int32_t rush = KagomeMoveState();
    int32_t passes = 0;
    for (; passes < kEncounterRushPasses && KagomeMoveState() == rush; ++passes)
        Pass();
    EXPECT_NE(KagomeMoveState(), rush) << "still rushing after " << passes << " passes";
}

// After a hit KAGOME's moves go on: for a minute of game time it passes
// from state to state, none holding it for good, and once risen it comes
// back down, never into the floor. (A closing motion between two states
// that goes on into a follow-up never ends, and the state after it waits
// for it for good: the ghost then hangs where the move before left it, or
// drifts on as that move did, through the floor and the walls.)
// Its course depends on every draw of the game's random numbers (the post
// effects draw some too): each case starts it on another, by numbers drawn
// before the first photo. The player is given a life no minute of rushes
// takes: her death opens the game over menu and stops the world, the ghost
// with it, wherever its move was.
class KagomeMovesTest : public SceneFlowEncounterTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(KagomeMovesTest, AfterAHitKagomesMovesGoOnAndItComesBackDown)
{
    extraDraws = GetParam();
    ASSERT_NO_FATAL_FAILURE(SetKagomeMoving());
    Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    player->maxHitPoints = kPlayerMinuteLife;
    player->hitPoints = kPlayerMinuteLife;

    int32_t changes = 0;
    int32_t state = KagomeMoveState();
    int32_t stateSince = 0;
    int32_t longest = 0;
    int32_t longestState = state;
    float highest = ts::kFloorTop;
    float lowest = ts::kFloorTop;
    bool cameDown = false;
    std::string history;  // "pass:state" at each change, told when a state held it
    for (int32_t pass = 0; pass < kKagomeMinutePasses && FindKagome() != nullptr; ++pass) {
        Pass();
        if (KagomeMoveState() != state) {
            state = KagomeMoveState();
            stateSince = pass;
            ++changes;
            history += " " + std::to_string(pass) + ":" + std::to_string(state);
        } else if (KagomeEnteredItsState()) {
            // Asked for again: a new hold, but not a new move.
            stateSince = pass;
            history += " " + std::to_string(pass) + ":" + std::to_string(state) + "+";
        } else if (pass - stateSince > longest) {
            longest = pass - stateSince;
            longestState = state;
        }
        const float y = FindKagome()->GetWorldMatrix().r[3].y;
        highest = std::max(highest, y);
        lowest = std::min(lowest, y);
        cameDown = cameDown || highest - y >= kKagomeComesDown;
    }
    ASSERT_NE(FindKagome(), nullptr) << "it lives through the minute";
    EXPECT_GE(changes, kKagomeLeastChanges) << "its moves went on";
    EXPECT_LT(longest, kKagomeLongestStatePasses) << "state " << longestState << " held it; changes:" << history;
    EXPECT_TRUE(highest - ts::kFloorTop < kKagomeComesDown || cameDown) << "it rose to " << highest << " and stayed";
    EXPECT_GT(lowest, ts::kFloorTop - kKagomeIntoTheFloor) << "it sank into the floor";
    EXPECT_GT(player->hitPoints, 0) << "she lived through the minute";
}

// No extra draw, a few, and counts after which the player once died under a
// rush and the minute ended with it hung in that rush.
INSTANTIATE_TEST_SUITE_P(ExtraDraws, KagomeMovesTest, ::testing::Values(0, 7, 100, 120, 240, 250, 300));

// KAGOME's rushes carry a hit window: one that reaches the player, stood
// still in room B's middle with the Finder raised, hurts her (the hit
// points she had less the rush's damage as her wetness makes it, told as
// a milestone), staggers her with the light damage act its kind gives
// (told too) and its motion, and does so once a rush.
TEST_F(SceneFlowEncounterTest, AKagomeRushThatReachesThePlayerHurtsHer)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(MeetKagome());
    ASSERT_TRUE(StandPlayerUntil(ts::kRoomB, [] { return true; }));
    ASSERT_TRUE(ToggleFinderUntil(true)) << "the Finder's raise";
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    const int32_t full = player->hitPoints;
    ASSERT_GT(full, kRushDamage);
    int32_t shots = 0;
    int32_t rushes = 0;
    bool staggered = false;
    while (player->hitPoints == full && shots < kMostShots && FindKagome() != nullptr) {
        GiveKagomeALongerLife(kCounterAttackersLife);
        // A counter-attack may reach its rush only after the passes that
        // wait for it: the next photo is not taken into that rush.
        bool taken = false;
        ASSERT_NO_FATAL_FAILURE(TakeAPhoto(&KagomeRushes, &taken));
        shots += taken ? 1 : 0;
        if (!KagomeRushes() && !WaitAfterAHit(&KagomeRushes))
            continue;
        ++rushes;
        const int32_t rush = KagomeMoveState();
        for (int32_t i = 0; i < kEncounterRushPasses && KagomeMoveState() == rush; ++i) {
            Pass();
            const int32_t motion = player->animation.GetMotionId();
            staggered = staggered || motion == kDamageMotionFront || motion == kDamageMotionBack;
        }
    }
    ASSERT_GT(rushes, 0) << "no rush after " << shots << " hits";
    // Room B's rain wets her, and a wet player takes more: the rush's damage
    // times 1 dry, up to 1.2 soaked. The first hit points told are those
    // the hit left her.
    const std::vector<std::string> told = log.LinesStartingWith("player: hit points");
    ASSERT_FALSE(told.empty()) << "her hit points went untold";
    int32_t afterTheHit = 0;
    int32_t lastTold = 0;
    int32_t most = 0;
    ASSERT_EQ(std::sscanf(told.front().c_str(), "player: hit points %d of %d", &afterTheHit, &most), 2) << told.front();
    ASSERT_EQ(std::sscanf(told.back().c_str(), "player: hit points %d of %d", &lastTold, &most), 2) << told.back();
    EXPECT_EQ(most, player->maxHitPoints);
    const int32_t taken = full - afterTheHit;
    EXPECT_GE(taken, kRushDamage) << "one hit of a rush's damage after " << rushes << " rushes";
    EXPECT_LE(taken, kRushDamage * 6 / 5) << "one hit of a rush's damage after " << rushes << " rushes";
    // A rush of a ghost that spirit fragments came home to drenches her, and
    // a drenched player loses a hit point at a time after the hit (the last
    // update's loss is told in the next): every further line tells one
    // point less, none a second hit. Undrenched she keeps what the hit left.
    std::vector<std::string> drained;
    for (int32_t life = afterTheHit; life >= lastTold; --life)
        drained.push_back("player: hit points " + std::to_string(life) + " of " + std::to_string(most));
    EXPECT_EQ(told, drained);
    if (Game::Player::GetPlayerObject()->GetWetLevel() != 0) {
        EXPECT_GE(player->hitPoints, lastTold - 1) << "drenched";
        EXPECT_LE(player->hitPoints, lastTold) << "drenched";
    } else {
        EXPECT_EQ(told.size(), 1u) << "she lost hit points after the hit undrenched";
        EXPECT_EQ(player->hitPoints, afterTheHit);
    }
    EXPECT_EQ(log.LinesStartingWith("player: hit,"), std::vector<std::string>{"player: hit, damage act light"});
    EXPECT_TRUE(staggered) << "the light damage motion played";
}

// A KAGOME that stands turned a quarter turn away from the player (its
// stand not turning it back) turns to her and goes on to its next move:
// the turn's root motion turns it her way, and the turn ends with her ahead.
// (Taken as a quaternion, a turn's angles flipped the ghost by half a turn
// at its end, and the next turn went the other way: it turned to and fro
// for good and never came to attack.)
TEST_F(SceneFlowEncounterTest, KagomeTurnedAwayFromThePlayerTurnsToHerAndGoesOn)
{
    ASSERT_NO_FATAL_FAILURE(SetKagomeMoving());
    // A life no minute of rushes takes: the numbers earlier tests drew can
    // give it rushes before its stand, and her death would stop the world.
    Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    player->maxHitPoints = kPlayerMinuteLife;
    player->hitPoints = kPlayerMinuteLife;

    // Its next stand, turned away.
    int32_t passes = 0;
    for (; passes < kKagomeMinutePasses && FindKagome() != nullptr && KagomeMoveState() != kKagomeStand; ++passes)
        Pass();
    ASSERT_EQ(KagomeMoveState(), kKagomeStand) << "no stand in a minute";
    Character::CharacterObject* ghost = FindKagome();
    Math::Matrix44 turned = Math::MatrixMultiply(Math::MatrixRotationY(kQuarterTurnAway), ghost->GetWorldMatrix());
    turned.r[3] = ghost->GetWorldMatrix().r[3];
    ghost->SetWorldMatrix(turned);
    ghost->modelMatrix = turned;
    ghost->moveState.facingRule = Character::MoveState::kFaceNothing;

    for (passes = 0; passes < kKagomeStandPasses && !KagomeTurns(); ++passes)
        Pass();
    ASSERT_TRUE(KagomeTurns()) << "it never turned to her";
    int32_t turns = 0;
    for (passes = 0; passes < kKagomeTurnsPasses && FindKagome() != nullptr && KagomeTurns(); ++passes) {
        const int32_t turn = KagomeMoveState();
        Pass();
        turns += KagomeMoveState() != turn && KagomeTurns() ? 1 : 0;
    }
    EXPECT_FALSE(KagomeTurns()) << "still turning after " << passes << " passes, " << turns << " turns over";
    EXPECT_EQ(turns, 0) << "one turn takes it to her";
    ASSERT_NE(FindKagome(), nullptr);
    EXPECT_LT(std::fabs(FindKagome()->blackboard.FindFloat(CharacterAct::KeysBC::SignedAngleToTarget)), kFacing)
        << "she is ahead of it";
}

}  // namespace
