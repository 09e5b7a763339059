// Placing a spawned object: the rotation's rows with the position as the
// translation, for a character and for a placed object.
#include <gtest/gtest.h>

#include "character/character_manager.h"
#include "game/story/event_script/place_object.h"
#include "item/item_object.h"
#include "item/put/put_item.h"

namespace {

void ExpectRows(const Math::Matrix44& m, const Math::Matrix44& expected, const char* what)
{
    for (int32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(m.r[r].x, expected.r[r].x) << what << " row " << r;
        EXPECT_EQ(m.r[r].y, expected.r[r].y) << what << " row " << r;
        EXPECT_EQ(m.r[r].z, expected.r[r].z) << what << " row " << r;
        EXPECT_EQ(m.r[r].w, expected.r[r].w) << what << " row " << r;
    }
}

TEST(PlaceObjectTest, RotationRowsWithThePositionAsTranslation)
{
    Math::Matrix44 rotation;
    rotation.r[0] = {0.0f, 0.0f, -1.0f, 0.0f};
    rotation.r[1] = {0.0f, 1.0f, 0.0f, 0.0f};
    rotation.r[2] = {1.0f, 0.0f, 0.0f, 0.0f};
    rotation.r[3] = {9.0f, 9.0f, 9.0f, 9.0f};  // replaced by the position
    const Math::Vector4 position{10.0f, -2.0f, 300.0f, 0.0f};
    Math::Matrix44 expected = rotation;
    expected.r[3] = {10.0f, -2.0f, 300.0f, 1.0f};

    Character::CharacterObject character(3, 1, 0);
    Game::Story::EventScript::PlaceObject(Item::PutObject{&character, nullptr}, position, rotation);
    ExpectRows(character.GetWorldMatrix(), expected, "character");

    Item::ItemObject item(4);
    Game::Story::EventScript::PlaceObject(Item::PutObject{nullptr, &item}, position, rotation);
    ExpectRows(item.world, expected, "item");
}

}  // namespace
