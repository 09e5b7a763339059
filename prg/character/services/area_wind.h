// Character::ApplyAreaWind: the character's wind area blend handed to one of
// its models' wind state after the model's matrices are set. The values are
// the wind area manager's to give; it installs the hand-over when it is made.
// Without it a blend never has areas, so nothing is handed over.
//
// Thread rules: update thread only.
#pragma once

namespace qmgl {
class CWind;
struct S_TREE_SWAY_PARAMS;
}
namespace Game::WindArea {
struct WindAreaBlend;
}

namespace Character {

using AreaWindApplier = void (*)(const Game::WindArea::WindAreaBlend& blend, qmgl::CWind* wind,
                                 qmgl::S_TREE_SWAY_PARAMS* sway);

void SetAreaWindApplier(AreaWindApplier apply);
void ApplyAreaWind(const Game::WindArea::WindAreaBlend& blend, qmgl::CWind* wind, qmgl::S_TREE_SWAY_PARAMS* sway);

}  // namespace Character
