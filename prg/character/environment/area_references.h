// The light and wind areas a character stands in are the game's counted
// objects; the records a character keeps of them (its blends and its light
// state) hold references. The game hands in how a reference is moved and
// what a light area's ambient colour is as it makes its first area of each
// kind, so that the records can let go of their areas without knowing the
// areas' types. Before that no area exists: a slot is only ever cleared.
//
// Thread rules: update thread only.
#pragma once
#include "qmgl/core/math/math_types.h"

namespace Game::LightArea {
class LightAreaObject;
}
namespace Game::WindArea {
class WindAreaObject;
}

namespace Character {

// Moves a counted reference: `slot` takes one on `area` (may be null) and
// drops the one it held.
using LightAreaAssign = void (*)(Game::LightArea::LightAreaObject*& slot, Game::LightArea::LightAreaObject* area);
using WindAreaAssign = void (*)(Game::WindArea::WindAreaObject*& slot, Game::WindArea::WindAreaObject* area);
// A light area's ambient colour.
using LightAreaAmbient = Math::Vector4 (*)(const Game::LightArea::LightAreaObject& area);

void SetLightAreaReferences(LightAreaAssign assign, LightAreaAmbient ambient);
void SetWindAreaReferences(WindAreaAssign assign);

// Through the game's assignment (a plain store before it is handed in).
void AssignLightAreaReference(Game::LightArea::LightAreaObject*& slot, Game::LightArea::LightAreaObject* area);
void AssignWindAreaReference(Game::WindArea::WindAreaObject*& slot, Game::WindArea::WindAreaObject* area);
// The area's ambient colour; false before the game handed its reader in.
bool GetLightAreaAmbient(const Game::LightArea::LightAreaObject& area, Math::Vector4* colour);

}  // namespace Character
