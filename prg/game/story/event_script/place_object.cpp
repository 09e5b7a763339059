#include "game/story/event_script/place_object.h"

#include "character/character_manager.h"
#include "item/item_object.h"
#include "item/put/put_item.h"

namespace Game::Story::EventScript {

void PlaceObject(const Item::PutObject& object, const Math::Vector4& position, const Math::Matrix44& rotation)
{
    Math::Matrix44 world = rotation;
    world.r[3] = Math::Vector4{position.x, position.y, position.z, 1.0f};
    if (object.character != nullptr) {
        object.character->SetWorldMatrix(world);
        object.character->ResetCloth();
    } else if (object.item != nullptr) {
        object.item->world = world;
    }
}

}  // namespace Game::Story::EventScript
