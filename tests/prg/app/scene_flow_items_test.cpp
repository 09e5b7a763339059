// The template mission's items on the scene-flow rig, made as the game
// makes them: the player's bank loads the item sets of what she carries,
// her spawn equips her flash light and Finder camera, the story puts the
// film in the stage, and each item takes its model from its kind's item
// set through the load-set id tables; the held items follow her hands and
// the flash light's beam shows at its lamp.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/player/player_object.h"
#include "graphics/model/model_operation_table.h"
#include "item/equipment/player_items.h"
#include "item/item_manager.h"
#include "item/item_object.h"
#include "support/app/scene_flow_walk.h"
#include "support/content/world/template_items.h"
#include "support/log_capture.h"

namespace {

// Item kinds of DIZ's fixed parts: the flash light and her Finder camera.
constexpr int32_t kFlashLightKind = Item::kItemKindFlashLight;
constexpr int32_t kDizCameraKind = 34;
// Passes after the stage is live for the opening cutscene to end (about
// two seconds of it) and the beam to come on.
constexpr int32_t kBeamPasses = 600;
// A held item stays within her reach: no farther from her place than this.
constexpr float kHandReach = 150.0f;

using SceneFlowItemsTest = testsupport::SceneFlowWalk;

// The first item of `kind` under `owner` (any owner for null); null when
// there is none.
const Item::ItemObject* FindItem(const Character::CharacterObject* owner, int32_t kind)
{
    const Item::ItemRange range = owner != nullptr ? Item::CollectItemsOfOwner(owner) : Item::CollectAllItems();
    for (auto it = range.first; it != range.end; ++it)
        if (it->second->key.kind == kind)
            return it->second;
    return nullptr;
}

float DistanceXZ(const Math::Vector4& a, const Math::Vector4& b)
{
    const float dx = a.x - b.x;
    const float dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

// Mended: the id tables gave no set to the equipment's kinds 3 and 34, the
// player's bank loaded no set of them, and the story put a ghost's knife
// (kind 15, whose set no route loads) as the film: no item had a model.
TEST_F(SceneFlowItemsTest, HerFlashLightAndCameraAndTheFilmTakeTheirModels)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    struct Case {
        const char* what;
        const Character::CharacterObject* owner;
        int32_t kind;
        const char* line;
    };
    const Case cases[] = {
        {"the flash light", player, kFlashLightKind, "item: FLASH_LIGHT held, its model from load set 640"},
        {"the camera", player, kDizCameraKind, "item: DIZ_CAMERA held, its model from load set 642"},
        {"the film", nullptr, testsupport::template_files::kFilmItemKind,
         "item: PUT_FILM put, its model from load set 681"},
    };
    for (const Case& c : cases) {
        const Item::ItemObject* item = FindItem(c.owner, c.kind);
        ASSERT_NE(item, nullptr) << c.what;
        EXPECT_NE(item->model.model, nullptr) << c.what;
        EXPECT_EQ(log.LinesStartingWith(c.line).size(), 1u) << c.what;
    }
}

// The beam's showings since the opening cutscene's end. Her items are
// hidden while the cutscene plays, and her light may show for the passes
// between the stage going live and the cutscene's start (while its objects
// load): what counts is that it comes on again, once, when play goes on.
int32_t BeamShowingsAfterTheCutscene(const testsupport::LogCapture& log)
{
    int32_t showings = 0;
    for (const std::string& line : log.Lines()) {
        if (line == "cutscene: sound layouts and sound effects out of event mode")
            showings = 0;
        else if (line == "flash light: beam shown at its lamp")
            ++showings;
    }
    return showings;
}

TEST_F(SceneFlowItemsTest, TheHeldItemsFollowHerHandsAndTheBeamShowsAtTheLamp)
{
    testsupport::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(EnterTheTemplateStage());
    for (int32_t i = 0; i < kBeamPasses && BeamShowingsAfterTheCutscene(log) == 0; ++i)
        Pass();
    EXPECT_EQ(BeamShowingsAfterTheCutscene(log), 1);
    const Character::CharacterObject* player = Game::Player::GetPlayerCharacter();
    ASSERT_NE(player, nullptr);
    const Math::Vector4& her = player->GetWorldMatrix().r[3];
    for (const int32_t kind : {kFlashLightKind, kDizCameraKind}) {
        const Item::ItemObject* item = FindItem(player, kind);
        ASSERT_NE(item, nullptr) << kind;
        EXPECT_EQ(item->world.r[3].w, 1.0f) << kind << ": a placed matrix";
        EXPECT_LT(DistanceXZ(item->world.r[3], her), kHandReach) << kind;
    }
    const Item::ItemObject* light = FindItem(player, kFlashLightKind);
    ASSERT_NE(light->model.ops, nullptr);
    Math::Matrix44 lamp{};
    ASSERT_TRUE(light->model.ops->getJointMatrix(light->model.model, Item::kLampJoint, &lamp));
    EXPECT_LT(DistanceXZ(lamp.r[3], her), kHandReach) << "the lamp is in her hand";
}

}  // namespace
