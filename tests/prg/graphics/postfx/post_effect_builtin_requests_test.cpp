// The requests the in-game scene posts every step: the noise state, the
// default depth of field and the Finder's ghost highlight.
#include "graphics/postfx/post_effect_builtin_requests.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "character/character_queries.h"
#include "character/character_types.h"
#include "game/player/player_object.h"
#include "game/touch/touchmode_manager.h"
#include "graphics/postfx/post_effect_param_container.h"
#include "graphics/postfx/post_effect_param_sets.h"
#include "prg/game/player/player_rig.h"
#include "support/app/game_services_scope.h"
#include "support/postfx/post_effect_store.h"
#include "support/postfx/recording_update_object.h"

namespace {

namespace PE = Graphics::PostEffect;

// The first character type whose traits mark a ghost.
int32_t GhostType()
{
    for (uint32_t type = 0; type < 80; ++type)
        if (Character::HasTraitBit1(type))
            return int32_t(type);
    return -1;
}

class BuiltInRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Graphics::PostEffectParamContainer::GetInstance()->Release();
        PE::ResetNoiseState();
        PE::LoadDefaultDepthOfField();
        player = rig.Make(0);
        ASSERT_NE(player, nullptr);
        Character::SetPlayerCharacter(rig.character);
    }
    void TearDown() override
    {
        // The ghosts and the Finder of a test are not the next one's.
        PE::ResetNoiseState();
        Character::SetPlayerCharacter(nullptr);
    }

    std::optional<PE::RequestRecord> Noise() const { return testsupport::StoredPostEffect(PE::kCategoryNoise, 8); }

    // Ghosts, the player and the options reach the requests through the
    // game's services.
    testsupport::GameGraphicsServicesScope services;
    testsupport::PlayerRig rig;
    testsupport::PostEffectScope manager;
    Game::Player::PlayerObject* player = nullptr;
};

TEST_F(BuiltInRequestsTest, TheNoiseStateFollowsGhostsAndTheFinder)
{
    PE::UpdateNoiseState();
    auto noise = Noise();
    ASSERT_TRUE(noise) << "the first evaluation posts even without a change";
    EXPECT_TRUE(noise->byTable);
    EXPECT_EQ(noise->id, 0);
    EXPECT_EQ(noise->value, 120.0f);

    manager.Clear();
    PE::UpdateNoiseState();
    EXPECT_FALSE(Noise()) << "nothing changed";

    const int32_t ghostType = GhostType();
    ASSERT_GE(ghostType, 0);
    ASSERT_NE(Character::CharacterManager::CreateCharacter(ghostType, 50, 0), nullptr);
    PE::UpdateNoiseState();
    noise = Noise();
    ASSERT_TRUE(noise);
    EXPECT_EQ(noise->id, 1);
    EXPECT_EQ(noise->value, 60.0f);

    manager.Clear();
    player->RaiseFinder();
    ASSERT_TRUE(player->IsFinderRaised());
    PE::UpdateNoiseState();
    noise = Noise();
    ASSERT_TRUE(noise);
    EXPECT_EQ(noise->id, 3);
    EXPECT_EQ(noise->value, 0.0f) << "the Finder's change is at once";

    manager.Clear();
    PE::SetNoiseStateSuspended(true);
    PE::UpdateNoiseState();
    player->LowerFinder();
    PE::UpdateNoiseState();
    EXPECT_FALSE(Noise()) << "suspended: nothing posted";
    PE::SetNoiseStateSuspended(false);
    PE::UpdateNoiseState();
    noise = Noise();
    ASSERT_TRUE(noise);
    EXPECT_EQ(noise->id, 1);
    EXPECT_EQ(noise->value, 0.0f) << "back from suspension: at once";

    // A reset forgets the posted state with the flags.
    manager.Clear();
    PE::ResetNoiseState();
    PE::RepostNoiseState();
    noise = Noise();
    ASSERT_TRUE(noise);
    EXPECT_EQ(noise->id, 0) << "not the ghost of before the reset";
    EXPECT_EQ(noise->value, 120.0f);
}

TEST_F(BuiltInRequestsTest, TheDefaultDepthOfFieldIsOffWhileAnythingForbidsIt)
{
    struct Case {
        const char* name;
        std::function<void(bool)> set;  // true: forbid, false: put back
    };
    Game::Player::PlayerObject* p = player;
    Character::CharacterObject* c = rig.character;
    const Case cases[] = {
        {"option off", [](bool on) { PE::SetDepthOfFieldOption(!on); }},
        {"suppressed", [](bool on) { PE::SetDepthOfFieldSuppressed(on); }},
        {"Finder raised with its sub-flag",
         [p](bool on) {
             if (on)
                 p->RaiseFinder();
             else
                 p->LowerFinder();
             p->SetFinderSubFlag(on ? 1 : 0);
         }},
        {"action code above 34", [p](bool on) { p->SetActionCode(on ? 35 : 0); }},
        {"wet", [p](bool on) { p->SetWetLevel(on ? 2 : 0); }},
        {"special state", [c](bool on) { c->SetSpecialStateFlag(on ? 1 : 0); }},
        {"no aperture", [](bool on) { PE::SetCurrentDepthOfField(18.4f, on ? 0.0f : 0.081f, 0.6f); }},
    };
    const auto enabled = [] {
        PE::RequestDefaultDepthOfField();
        const auto record = testsupport::StoredPostEffect(PE::kCategoryDepthOfField, 8);
        EXPECT_TRUE(record);
        Graphics::DofParams set{};
        if (record)
            std::memcpy(&set, record->params, sizeof set);
        return set.enabled;
    };
    EXPECT_EQ(enabled(), 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        k.set(true);
        EXPECT_EQ(enabled(), 0);
        k.set(false);
        EXPECT_EQ(enabled(), 1);
    }
    // The Finder alone, without its sub-flag, leaves it on.
    player->RaiseFinder();
    EXPECT_EQ(enabled(), 1);
}

TEST_F(BuiltInRequestsTest, WithoutTheGamesServicesNoGhostNoFinderAndNothingForbidsTheDepthOfField)
{
    const int32_t ghostType = GhostType();
    ASSERT_GE(ghostType, 0);
    ASSERT_NE(Character::CharacterManager::CreateCharacter(ghostType, 50, 0), nullptr);
    player->RaiseFinder();
    player->SetWetLevel(2);
    PE::UpdateNoiseState();
    ASSERT_TRUE(Noise());
    EXPECT_EQ(Noise()->id, 3) << "with the services: ghost and Finder";

    Graphics::SetGameGraphicsServices(Graphics::GameGraphicsServices{});
    manager.Clear();
    PE::ResetNoiseState();
    PE::UpdateNoiseState();
    ASSERT_TRUE(Noise());
    EXPECT_EQ(Noise()->id, 0);
    PE::LoadDefaultDepthOfField();
    PE::RequestDefaultDepthOfField();
    const auto record = testsupport::StoredPostEffect(PE::kCategoryDepthOfField, 8);
    ASSERT_TRUE(record);
    Graphics::DofParams set{};
    std::memcpy(&set, record->params, sizeof set);
    EXPECT_EQ(set.enabled, 1) << "the option reads on and the wet player does not count";
    player->SetWetLevel(0);
}

TEST_F(BuiltInRequestsTest, TheRaisedFinderOverridesTheGhostTextureScale)
{
    testsupport::RecordingUpdateObjects objects;
    PE::SetFinderGhostRange(600.0f);
    PE::UpdateFinderGhostHighlight();
    EXPECT_TRUE(objects[PE::kCategoryGhost].overrides.empty()) << "Finder down: no override";
    player->RaiseFinder();
    PE::UpdateFinderGhostHighlight();
    ASSERT_EQ(objects[PE::kCategoryGhost].overrides.size(), 1u);
    const std::vector<uint8_t>& block = objects[PE::kCategoryGhost].overrides[0];
    float range[4];
    std::memcpy(range, block.data() + 48, sizeof range);
    EXPECT_EQ(range[0], 50.0f);
    EXPECT_EQ(range[1], 600.0f);
    EXPECT_EQ(range[2], 630.0f);
    EXPECT_EQ(range[3], 0.0f);
    for (size_t i = 0; i < block.size(); ++i) {
        if (i < 48 || i >= 64) {
            ASSERT_EQ(block[i], 0) << i;
        }
    }
    PE::SetFinderGhostRange(670.0f);
}

}  // namespace
