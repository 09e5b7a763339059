// Character::NavigateToTarget and NavigateToMoveTarget: the behaviour trees'
// walks along the story's route graph. The walk's current node is the
// character's route waypoint; its next point is the move state's target
// point. Both answer true while still on the way and false once stopped;
// restart on a walk's first call. To the home position and around within
// the home leash, or to the blackboard's move target.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once

namespace Character {

class CharacterObject;

bool NavigateToTarget(CharacterObject* character, bool restart, float heightOffset);
bool NavigateToMoveTarget(CharacterObject* character, bool restart);

}  // namespace Character
