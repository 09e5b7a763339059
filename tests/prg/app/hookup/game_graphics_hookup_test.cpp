// The game's answers to the graphics: ghosts on stage, a character's models
// behind its key, the character type names and the cutscene's event
// objects, and nothing once the services are removed.
#include "app/hookup/game_graphics_hookup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "character/character_manager.h"
#include "character/character_queries.h"
#include "character/character_types.h"
#include "character/camera/camera_request.h"
#include "game/camera/camera_manager.h"
#include "graphics/game_graphics_services.h"
#include "graphics/model/model_operators.h"
#include "support/game/recording_camera.h"
#include "support/arena_scope.h"

namespace {

class GameGraphicsHookupTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Character::CharacterManager::Initialize();
        Game::InstallGameGraphicsServices();
    }
    void TearDown() override
    {
        Game::RemoveGameGraphicsServices();
        Character::CharacterManager::Shutdown();
    }
    testsupport::ArenaScope arenas;
};

int32_t AnyGhostType()
{
    for (uint32_t type = 0; type < 80; ++type)
        if (Character::HasTraitBit1(type))
            return int32_t(type);
    return -1;
}

uint64_t CharacterKeyWord(const Character::CharacterObject* c)
{
    uint64_t key = 0;
    std::memcpy(&key, &c->GetKey(), sizeof key);
    return key;
}

void Note(qmgl::CModelObject* model, void* context)
{
    static_cast<std::vector<qmgl::CModelObject*>*>(context)->push_back(model);
}

TEST_F(GameGraphicsHookupTest, AGhostOnStageAndACharactersModelsAreTheCharacterManagers)
{
    EXPECT_FALSE(Graphics::IsGhostOnStage());
    Character::CharacterObject* plain = Character::CharacterManager::CreateCharacter(AnyGhostType() == 1 ? 2 : 1, 1, 0);
    ASSERT_NE(plain, nullptr);
    EXPECT_FALSE(Graphics::IsGhostOnStage());
    ASSERT_GE(AnyGhostType(), 0);
    Character::CharacterObject* ghost = Character::CharacterManager::CreateCharacter(AnyGhostType(), 2, 0);
    ASSERT_NE(ghost, nullptr);
    EXPECT_TRUE(Graphics::IsGhostOnStage());
    Character::CharacterManager::ReleaseCharacter(plain);

    // The main model first, then each attached model (only the pointers are looked at).
    int markers[3] = {};
    ghost->model = &markers[0];
    ghost->attachedModels.push_back({nullptr, &markers[1], nullptr});
    ghost->attachedModels.push_back({nullptr, &markers[2], nullptr});
    const Graphics::GameGraphicsServices& services = Graphics::GetGameGraphicsServices();
    std::vector<qmgl::CModelObject*> seen;
    ASSERT_TRUE(services.characterModels(CharacterKeyWord(ghost), &Note, &seen));
    ASSERT_EQ(seen.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(static_cast<void*>(seen[i]), &markers[i]) << i;
    const uint64_t key = CharacterKeyWord(ghost);
    ghost->model = nullptr;
    ghost->attachedModels.clear();
    Character::CharacterManager::ReleaseCharacter(ghost);
    EXPECT_FALSE(services.characterModels(key, &Note, &seen)) << "its character went";
    EXPECT_FALSE(services.eventObjectModels(key, &Note, &seen)) << "no cutscene runs";

    Game::RemoveGameGraphicsServices();
    ASSERT_NE(Character::CharacterManager::CreateCharacter(AnyGhostType(), 3, 0), nullptr);
    EXPECT_FALSE(Graphics::IsGhostOnStage()) << "removed: the graphics see no ghost";
}

TEST_F(GameGraphicsHookupTest, TheTypeNamesAreTheCharacterTypesOwn)
{
    const Graphics::GameGraphicsServices& services = Graphics::GetGameGraphicsServices();
    size_t length = 0;
    const char* name = services.characterTypeName(7, &length);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name, Character::GetCharacterTypeName(7, &length));
    EXPECT_EQ(services.findCharacterType(name, std::strlen(name)), 7u);
}

// A model's wind step hands its response the view the camera manager says
// is active: none while no camera runs, then the running camera's; once the
// services are removed, the graphics' own fixed camera again.
TEST_F(GameGraphicsHookupTest, AModelsWindSeesTheRunningCamerasView)
{
    using Game::Camera::CameraManager;
    CameraManager::Reset();
    Graphics::WindOperator wind;
    wind.Update(1.0f / 30.0f);
    EXPECT_EQ(wind.response.view, nullptr) << "no camera runs";

    testsupport::RecordingCamera walk(7);
    {
        testsupport::ModeCameraScope scope(7, &walk);
        testsupport::EnterCamera(Game::Camera::CameraRequest(7));
        ASSERT_EQ(CameraManager::GetActiveView(), &walk.view);
        wind.Update(1.0f / 30.0f);
        EXPECT_EQ(wind.response.view, &walk.view);

        Game::RemoveGameGraphicsServices();
        wind.Update(1.0f / 30.0f);
        EXPECT_NE(wind.response.view, nullptr);
        EXPECT_NE(wind.response.view, &walk.view);
        Game::InstallGameGraphicsServices();
    }
    CameraManager::Reset();
}

}  // namespace
