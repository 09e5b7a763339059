// The steps of a shot that both Finders take alike: the choice of the
// photograph's subject among the locked character circles, and the best
// scores of the ghosts in the picture.
//
// Thread rules: update thread only.
#pragma once
#include <vector>

namespace Character {
class CharacterObject;
}

namespace Game::Player {

class NormalCharacterTargetCircle;
class PlayerObject;

// Every character of a circle at lock level 3 or more is marked
// photographed (flag 0x10000000). The subject is the grip-break subject
// when there is one (null: none; it is marked too), else the character of
// the enemy circle nearest to the screen centre, else that of the nearest
// other circle; null when no circle is locked.
Character::CharacterObject* ChooseShotSubject(const std::vector<NormalCharacterTargetCircle*>& circles,
                                              Character::CharacterObject* gripSubject);

// A circle at lock level 3 or more on a character that is neither enemy
// nor photo-event subject and whose type has no traits (a bystander's
// portrait).
bool LocksABystander(const std::vector<NormalCharacterTargetCircle*>& circles);

// The best scores: every character with a ghost entry that is neither a
// photo-event subject nor already scored by an event, and that is the
// grip-break subject or has an entry locked or slow-locked on, takes the
// score as its best score when it beats it, with the place of the shot.
void UpdateBestScores(const PlayerObject* player, float score, const Character::CharacterObject* gripSubject);

}  // namespace Game::Player
