// Game::Story::EventScript::PlaceObject: puts a spawned object where a
// script names: the rotation rows of `rotation` with `position` as the
// translation. A character takes it as its world matrix and has its cloth
// reset (so the cloth does not swing from where it was); a placed object
// takes it as its world matrix. Nothing else is placed.
//
// Thread rules: update thread only.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Item {
struct PutObject;
}

namespace Game::Story::EventScript {

void PlaceObject(const Item::PutObject& object, const Math::Vector4& position, const Math::Matrix44& rotation);

}  // namespace Game::Story::EventScript
