#include "support/app/scene_flow_walk.h"

#include <cmath>

#include "character/act/blackboard_keys.h"
#include "app/ingame/ingame_play.h"
#include "app/ingame/ingame_scene.h"
#include "app/scene/cutscene/ingame_rtm_manager.h"
#include "app/scene/title_menu_scene.h"
#include "character/character_manager.h"
#include "game/camera/camera_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/player/player_object.h"
#include "game/stage/stage_registry.h"
#include "menu/menu_cursor_memory.h"
#include "layout/menu_input.h"
#include "qmgl/model/camera.h"

namespace testsupport {
namespace {

// The title menu's idle clock, in seconds.
float g_titleClock = 0.0f;

float TitleClock()
{
    return g_titleClock;
}

// The in-game cutscene manager holds an event: from its request until the
// state it saved is back.
bool CutsceneUnderWay()
{
    return Game::IngameRtmManager::GetInstance()->GetState() >= Game::IngameRtmManager::kRequested;
}

}  // namespace

void SceneFlowWalk::SetUp()
{
    g_titleClock = 0.0f;
    Game::TitleMenuScene::SetClock(&TitleClock);
    // Menus remember their cursors for the process: each walk starts as a
    // fresh program does.
    Menu::ClearAllCursorMemory();
    SceneFlowRig::SetUp();
}

void SceneFlowWalk::TearDown()
{
    SceneFlowRig::TearDown();
    Game::TitleMenuScene::SetClock(nullptr);
}

void SceneFlowWalk::SetTitleClock(float seconds)
{
    g_titleClock = seconds;
}

bool SceneFlowWalk::AtStep(Impl::Step step) const
{
    const auto* scene = dynamic_cast<const Game::IngameScene*>(App()->GetScene());
    return scene != nullptr && scene->GetImpl() != nullptr && scene->GetImpl()->GetStep() == step;
}

bool SceneFlowWalk::HasPlacedPlayer()
{
    return Game::Player::GetPlayerObject() != nullptr;
}

bool SceneFlowWalk::ReachGuideMapLoad()
{
    const auto atTheLoad = [this] { return AtStep(&Impl::StepLoadGuideMap) || AtStep(&Impl::StepWaitGuideMap); };
    WalkBound bound(kMostIntroPresses * kPassesBetweenPresses);
    for (int32_t i = 0; !atTheLoad(); ++i) {
        const bool press = i % kPassesBetweenPresses == 0;
        if (press)
            Hold({Menu::kActionMenuDecide});
        const bool more = BoundedPass(bound);
        if (press)
            Hold({});
        if (!more)
            return atTheLoad();
    }
    return true;
}

bool SceneFlowWalk::ReachPlay()
{
    WalkBound intro(kMostIntroPresses * kPassesBetweenPresses);
    bool more = true;
    while (more && !InPlay()) {
        for (int32_t i = 0; more && i < kPassesBetweenPresses; ++i)
            more = BoundedPass(intro);
        if (more)
            Press(Menu::kActionMenuDecide);
    }
    // The start event runs in the first passes of play: its zone change
    // holds the game paused, and its opening cutscene takes the screen
    // until it has ended.
    Passes(kShortSettlePasses);
    PassUntil([] { return !Game::ZoneManager::GetInstance()->IsBusy() && !CutsceneUnderWay(); }, kMostLoadPasses);
    return InPlay() && !Game::ZoneManager::GetInstance()->IsBusy();
}

void SceneFlowWalk::OpenTitleMenu()
{
    Passes(kSettlePasses);
    Press(Menu::kActionMenuDecide);
    Passes(kSettlePasses);
}

void SceneFlowWalk::AnswerYes()
{
    Press(Menu::kActionMenuLeft);
    Passes(kShortSettlePasses);
    Press(Menu::kActionMenuDecide);
}

void SceneFlowWalk::AnswerNo()
{
    Press(Menu::kActionMenuRight);
    Passes(kShortSettlePasses);
    Press(Menu::kActionMenuDecide);
}

void SceneFlowWalk::ChooseTitleItem(int32_t action, int32_t moves)
{
    OpenTitleMenu();
    for (int32_t i = 0; i < moves; ++i)
        Press(action);
    Passes(kShortSettlePasses);
    Press(Menu::kActionMenuDecide);
    Passes(kSettlePasses);
}

void SceneFlowWalk::StartNewGame()
{
    OpenTitleMenu();
    Press(Menu::kActionMenuLeft);
    Passes(kShortSettlePasses);
    Press(Menu::kActionMenuDecide);
    Passes(kSettlePasses);
    AnswerYes();
    ASSERT_TRUE(PassUntilScene("new game", kSceneLimit));
    Passes(kSettlePasses);
    Press(Menu::kActionMenuDecide);
    ASSERT_TRUE(PassUntilScene("in-game", kSceneLimit));
}

void SceneFlowWalk::ChoosePauseItem(int32_t downs)
{
    Press(Game::IngamePlay::kActionPause);
    Passes(kSettlePasses);
    for (int32_t i = 0; i < downs; ++i)
        Press(Menu::kActionMenuDown);
    Passes(kShortSettlePasses);
    Press(Menu::kActionMenuDecide);
    Passes(kSettlePasses);
    AnswerYes();
}

void SceneFlowWalk::EnterTheTemplateStage()
{
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    ASSERT_TRUE(ReachGuideMapLoad());
    ASSERT_TRUE(HasPlacedPlayer());
    ASSERT_TRUE(ReachPlay());
    ASSERT_TRUE(ReachTheLiveStage());
    Passes(kSettlePasses);
}

bool SceneFlowWalk::ReachTheLiveStage()
{
    const auto live = [] {
        const Stage::StageBase* stage = Stage::GetStage(template_stage::kStageId);
        return stage != nullptr && stage->IsActive() && !Game::ZoneManager::GetInstance()->IsBusy();
    };
    return PassUntil(live, kMostLoadPasses);
}

bool SceneFlowWalk::StandPlayerUntil(const template_stage::Point& place, bool (*done)(), int32_t passes)
{
    Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    if (player == nullptr)
        return false;
    Math::Matrix44 matrix = player->GetWorldMatrix();
    matrix.r[3] = Math::Vector4{place.x, place.y, place.z, 1.0f};
    player->modelMatrix = matrix;
    player->SetWorldMatrix(matrix);
    for (int32_t i = 0; i < passes && !done(); ++i)
        Pass();
    return done();
}

bool SceneFlowWalk::FacePlayerTowards(const template_stage::Point& place)
{
    Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    if (player == nullptr)
        return false;
    Math::Matrix44 matrix = player->GetWorldMatrix();
    const float dx = place.x - matrix.r[3].x;
    const float dz = place.z - matrix.r[3].z;
    const float length = std::sqrt(dx * dx + dz * dz);
    if (length <= 0.0f)
        return true;
    // Rows: right, up, forward (the model faces +z), then the place.
    const float fx = dx / length;
    const float fz = dz / length;
    matrix.r[0] = Math::Vector4{fz, 0.0f, -fx, 0.0f};
    matrix.r[1] = Math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
    matrix.r[2] = Math::Vector4{fx, 0.0f, fz, 0.0f};
    player->modelMatrix = matrix;
    player->SetWorldMatrix(matrix);
    player->moveState.SetDirection(matrix.r[2]);
    player->blackboard.GetVector(Act::Keys::MoveDirection) = matrix.r[2];
    return true;
}

float SceneFlowWalk::PlayerX()
{
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    return player != nullptr ? player->GetWorldMatrix().r[3].x : 0.0f;
}

bool SceneFlowWalk::StepTowards(const template_stage::Point& place)
{
    const qmgl::CCamera* view = Game::Camera::CameraManager::GetActiveView();
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    if (view == nullptr || player == nullptr)
        return false;
    const Math::Vector4 at = player->GetWorldMatrix().r[3];
    const float fx = view->target.x - view->eye.x;
    const float fz = view->target.z - view->eye.z;
    const float dx = place.x - at.x;
    const float dz = place.z - at.z;
    const float f = std::sqrt(fx * fx + fz * fz);
    const float d = std::sqrt(dx * dx + dz * dz);
    if (f <= 0.0f || d <= 0.0f)
        return false;
    const float up = (dx * fx + dz * fz) / (d * f);
    const float right = (dz * fx - dx * fz) / (d * f);
    LeftStick(static_cast<int16_t>(right * 32767.0f), static_cast<int16_t>(up * 32767.0f));
    return Pass();
}

bool SceneFlowWalk::WalkTowardsUntil(const template_stage::Point& place, int32_t passes, bool (*done)())
{
    for (int32_t i = 0; i < passes && !done(); ++i)
        if (!StepTowards(place))
            break;
    LeftStick(0, 0);
    return done();
}

}  // namespace testsupport
