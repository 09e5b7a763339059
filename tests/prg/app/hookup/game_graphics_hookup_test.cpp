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
#include "graphics/game_graphics_services.h"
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

}  // namespace
