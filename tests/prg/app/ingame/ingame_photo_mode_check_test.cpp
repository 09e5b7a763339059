#include <gtest/gtest.h>

#include <string>

#include "app/scene/scene_flow.h"
#include "game/photo_mode/photo_mode_limit_data.h"
#include "game/route_search/route_node.h"
#include "game/touch/touchmode_manager.h"
#include "ingame_play_rig.h"
#include "layout/common/layout_common_fade.h"
#include "support/layout/common_fade_scope.h"
#include "system/input/input_actions.h"

namespace ingameplaytest {
namespace {

using Game::IngamePlay::kPhotoModeAllowed;
using Game::IngamePlay::kPhotoModeRefusedByPosition;
using Game::IngamePlay::kPhotoModeRefusedByScene;
using Game::IngamePlay::kPhotoModeRefusedSilently;

constexpr int32_t kRoom = 300003;
constexpr Game::PhotoMode::LimitRow kHeightRow[] = {{kRoom, 30.0f}};
constexpr Game::PhotoMode::LimitRow kRefusingRoom[] = {{kRoom, 0.0f}};

// A scene in which photo mode may open: the Finder view with the camera
// 200 units in front of and 10 above the player's point, mission 9 cleared,
// the player standing in room 300003.
class PhotoModeCheckTest : public PlayStepRig {
protected:
    void SetUp() override
    {
        PlayStepRig::SetUp();
        EnterFinderCamera();
        finderCamera.view.eye = Math::Vector4{0.0f, 10.0f, 340.0f, 1.0f};
        finderCamera.view.target = Math::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
        Story().GetProgressRecord(9, 0)->cleared = 1;
        player = MakePlayer(100);
        room.room = kRoom;
        player->currentRoom = &room;
    }
    void TearDown() override
    {
        Game::PhotoMode::SetLimitTables(nullptr);
        Game::PhotoMode::PhotoModeLimitData::GetInstance()->Clear();
        System::Input::ResetInputLocks();
        PlayStepRig::TearDown();
    }

public:
    // Builds the limit data from tables with `room` rows in room map `map`.
    void UseRoomLimit(int32_t map, const Game::PhotoMode::LimitRow* rows)
    {
        tables = Game::PhotoMode::PhotoModeLimitTables{};
        tables.room[map] = Game::PhotoMode::LimitTable{rows, 1};
        Game::PhotoMode::SetLimitTables(&tables);
        Game::PhotoMode::PhotoModeLimitData::GetInstance()->Build();
    }

    testsupport::CommonFadeScope fade;
    Character::CharacterObject* player = nullptr;
    Game::RouteSearch::RouteNode room;  // the room the player stands in
    Game::PhotoMode::PhotoModeLimitTables tables;
};

TEST_F(PhotoModeCheckTest, AllowedInAQuietFinderView)
{
    Game::PhotoMode::SetLimitTables(&tables);
    Game::PhotoMode::PhotoModeLimitData::GetInstance()->Build();
    EXPECT_EQ(scene->CheckPhotoModeAvailable(), kPhotoModeAllowed);
}

struct RefusalCase {
    const char* name;
    void (*arrange)(PhotoModeCheckTest& test);
    int32_t expected;
};

const RefusalCase kRefusals[] = {
    {"OutsideTheFinderViews", [](PhotoModeCheckTest&) { Game::Camera::CameraManager::Reset(); },
     kPhotoModeRefusedSilently},
    {"ScriptInputLocked", [](PhotoModeCheckTest&) { System::Input::SetScriptInputLock(true); },
     kPhotoModeRefusedSilently},
    {"AMessageOpen", [](PhotoModeCheckTest& t) { t.window.ShowMessage(1000, false); }, kPhotoModeRefusedSilently},
    {"MissionNineNotCleared", [](PhotoModeCheckTest& t) { t.Story().GetProgressRecord(9, 0)->cleared = 0; },
     kPhotoModeRefusedSilently},
    {"TheScreenIsCovered", [](PhotoModeCheckTest& t) { t.fade.Fade().StartFadeOutBlack(0, 12); },
     kPhotoModeRefusedSilently},
    {"ThePlayerSenses", [](PhotoModeCheckTest&) { Game::Player::GetPlayerObject()->SetActionCode(35); },
     kPhotoModeRefusedByScene},
    {"APhotoEventSubjectIsPresent",
     [](PhotoModeCheckTest&) { Character::CharacterManager::CreateCharacter(40, 1, 0)->flags |= 0x4000000; },
     kPhotoModeRefusedByScene},
    {"APassingPhotoEventSubjectIsNot",
     [](PhotoModeCheckTest&) { Character::CharacterManager::CreateCharacter(40, 1, 0)->flags |= 0xC000000; },
     kPhotoModeAllowed},
    {"TheCameraItemsCharacterIsPresent", [](PhotoModeCheckTest&) { Character::CharacterManager::CreateCharacter(73, 1, 0); },
     kPhotoModeRefusedByScene},
    {"TheRoomRefusesPhotoMode", [](PhotoModeCheckTest& t) { t.UseRoomLimit(6, kRefusingRoom); },
     kPhotoModeRefusedByPosition},
    {"TheCameraIsTooHighForTheRoom",
     [](PhotoModeCheckTest& t) {
         t.UseRoomLimit(0, kHeightRow);
         t.finderCamera.view.eye.y = 40.0f;
     },
     kPhotoModeRefusedByPosition},
};

class PhotoModeRefusalTest : public PhotoModeCheckTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(PhotoModeRefusalTest, AnswersAsItsGroupSays)
{
    Game::PhotoMode::SetLimitTables(&tables);
    Game::PhotoMode::PhotoModeLimitData::GetInstance()->Build();
    GetParam().arrange(*this);
    EXPECT_EQ(scene->CheckPhotoModeAvailable(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Groups, PhotoModeRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

TEST_F(PhotoModeCheckTest, ACameraWithinTheRoomHeightIsAllowed)
{
    UseRoomLimit(0, kHeightRow);
    EXPECT_EQ(scene->CheckPhotoModeAvailable(), kPhotoModeAllowed) << "10 above the player's point, limit 30";
}

TEST_F(PhotoModeCheckTest, ARefusalShowsItsMessageAndTheCombinationOpensNothingElse)
{
    UseRoomLimit(6, kRefusingRoom);
    Play({Game::IngamePlay::kActionFinder, Game::IngamePlay::kActionPhotoMode});
    EXPECT_TRUE(window.IsMessageShowing(Game::IngamePlay::kRefusalMessagePosition));
    EXPECT_TRUE(scene->m_refusalShown);
    EXPECT_EQ(scene->GetStep(), &Impl::StepPlay);
}

TEST_F(PhotoModeCheckTest, AllowedCombinationEntersPhotoMode)
{
    Game::PhotoMode::SetLimitTables(&tables);
    Game::PhotoMode::PhotoModeLimitData::GetInstance()->Build();
    Play({Game::IngamePlay::kActionFinder, Game::IngamePlay::kActionPhotoMode});
    EXPECT_EQ(scene->GetStep(), &Impl::StepEnterPhotoMode);
    EXPECT_TRUE(Game::SceneFlow::IsPhotoModeActive());
    EXPECT_FALSE(window.visibleFlag) << "the text windows are hidden";
    EXPECT_FALSE(Ran("inventory check")) << "entering photo mode ends the call";
}

TEST(PhotoModeMessagePathTest, EachTextLanguageReadsItsFolder)
{
    struct Case {
        int32_t language;
        const char* path;
    };
    const Case cases[] = {
        {1, "RES:/text/USen/photo_mode.fmsg"}, {2, "RES:/text/EUfr/photo_mode.fmsg"},
        {3, "RES:/text/EUde/photo_mode.fmsg"}, {4, "RES:/text/AStc/photo_mode.fmsg"},
        {5, "RES:/text/ASsc/photo_mode.fmsg"}, {0, "RES:/text/JPja/photo_mode.fmsg"},
        {6, "RES:/text/JPja/photo_mode.fmsg"}, {-1, "RES:/text/JPja/photo_mode.fmsg"},
    };
    for (const Case& c : cases) {
        char path[128];
        Game::IngamePlay::MakePhotoModeMessagePath(c.language, path, sizeof(path));
        EXPECT_STREQ(path, c.path) << "language " << c.language;
    }
}

}  // namespace
}  // namespace ingameplaytest
