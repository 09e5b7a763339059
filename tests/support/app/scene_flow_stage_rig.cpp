#include "support/app/scene_flow_stage_rig.h"

#include <cmath>

#include "act/blackboard_keys.h"
#include "app/ingame/ingame_scene.h"
#include "app/scene/title_menu_scene.h"
#include "character/character_manager.h"
#include "game/environment/zone/zone_manager.h"
#include "game/player/player_object.h"
#include "game/stage/stage_registry.h"
#include "menu/menu_cursor_memory.h"
#include "menu/menu_input.h"

namespace testsupport {
namespace {

namespace ts = template_stage;

// The mission intro's text waits for the decide button: pressed this often
// and at most this many times.
constexpr int32_t kMostIntroPresses = 40;
constexpr int32_t kPassesBetweenPresses = 20;

float StillClock()
{
    return 0.0f;
}

}  // namespace

void SceneFlowStageRig::SetUp()
{
    Game::TitleMenuScene::SetClock(&StillClock);
    Menu::ClearAllCursorMemory();
    SceneFlowRig::SetUp();
}

void SceneFlowStageRig::TearDown()
{
    SceneFlowRig::TearDown();
    Game::TitleMenuScene::SetClock(nullptr);
}

bool SceneFlowStageRig::AtStep(Impl::Step step) const
{
    const auto* scene = dynamic_cast<const Game::IngameScene*>(App()->GetScene());
    return scene != nullptr && scene->GetImpl() != nullptr && scene->GetImpl()->GetStep() == step;
}

bool SceneFlowStageRig::InPlay() const
{
    return AtStep(&Impl::StepPlay);
}

void SceneFlowStageRig::OpenTitleMenu()
{
    Passes(kSettlePasses);
    Press(Menu::kActionMenuDecide);
    Passes(kSettlePasses);
}

// The title's cursor starts on "load" (a save exists); new game is to its
// left, the question over the saved game is answered yes (its left item),
// and the brightness screen takes decide.
void SceneFlowStageRig::StartNewGame()
{
    OpenTitleMenu();
    Press(Menu::kActionMenuLeft);
    Passes(kShortSettlePasses);
    Press(Menu::kActionMenuDecide);
    Passes(kSettlePasses);
    Press(Menu::kActionMenuLeft);
    Passes(kShortSettlePasses);
    Press(Menu::kActionMenuDecide);
    ASSERT_TRUE(PassUntilScene("new game", kSceneLimit));
    Passes(kSettlePasses);
    Press(Menu::kActionMenuDecide);
    ASSERT_TRUE(PassUntilScene("in-game", kSceneLimit));
}

bool SceneFlowStageRig::ReachGuideMapLoad()
{
    for (int32_t i = 0; i < kMostIntroPresses * kPassesBetweenPresses; ++i) {
        if (AtStep(&Impl::StepLoadGuideMap) || AtStep(&Impl::StepWaitGuideMap))
            return true;
        const bool press = i % kPassesBetweenPresses == 0;
        if (press)
            Hold({Menu::kActionMenuDecide});
        Pass();
        if (press)
            Hold({});
    }
    return false;
}

// On until the mission's start has taken the run into its stage's zone
// (the zone change holds the game paused).
bool SceneFlowStageRig::ReachPlay()
{
    for (int32_t i = 0; i < kMostIntroPresses && !InPlay(); ++i) {
        Passes(kPassesBetweenPresses);
        Press(Menu::kActionMenuDecide);
    }
    Passes(kShortSettlePasses);
    for (int32_t i = 0; i < kSceneLimit && InPlay() && Game::ZoneManager::GetInstance()->IsBusy(); ++i)
        Pass();
    return InPlay() && !Game::ZoneManager::GetInstance()->IsBusy();
}

void SceneFlowStageRig::EnterTheTemplateStage()
{
    ASSERT_TRUE(PassUntilScene("title menu", kSceneLimit));
    ASSERT_NO_FATAL_FAILURE(StartNewGame());
    ASSERT_TRUE(ReachGuideMapLoad());
    ASSERT_NE(Game::Player::GetPlayerObject(), nullptr) << "the story placed the player";
    ASSERT_TRUE(ReachPlay());
    for (int32_t i = 0; i < kSceneLimit; ++i) {
        const Stage::StageBase* stage = Stage::GetStage(ts::kStageId);
        if (stage != nullptr && stage->IsActive() && !Game::ZoneManager::GetInstance()->IsBusy())
            break;
        Pass();
    }
    Passes(kSettlePasses);
}

bool SceneFlowStageRig::StandPlayerUntil(const ts::Point& place, bool (*done)())
{
    Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    if (player == nullptr)
        return false;
    Math::Matrix44 matrix = player->GetWorldMatrix();
    matrix.r[3] = Math::Vector4{place.x, place.y, place.z, 1.0f};
    player->modelMatrix = matrix;
    player->SetWorldMatrix(matrix);
    for (int32_t i = 0; i < kShortSettlePasses && !done(); ++i)
        Pass();
    return done();
}

bool SceneFlowStageRig::FacePlayerTowards(const ts::Point& place)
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
    // The move state and the last stick direction (which raising the Finder
    // turns her to) point the same way, as a walk there would leave them.
    player->moveState.SetDirection(matrix.r[2]);
    player->blackboard.GetVector(Act::Keys::MoveDirection) = matrix.r[2];
    return true;
}

}  // namespace testsupport
