// The steps of a shot that both Finders take alike: the choice of the
// photograph's subject among the locked character circles, the photo
// events of the subjects in the picture, the companion's notice and the
// best scores of the ghosts in the picture.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <vector>

namespace Character {
class CharacterObject;
}
namespace qmgl {
class CCamera;
}

namespace Game::Player {

class NormalCharacterTargetCircle;
class PlayerObject;

// Every character of a circle at lock level 3 or more is marked
// photographed (flag 0x10000000). The subject is the photo-event subject
// nearest to the screen centre (its event id goes to `subjectId`, which is
// -1 otherwise), else the grip-break subject when there is one (null: none;
// it is marked too), else the character of the enemy circle nearest to the
// screen centre, else that of the nearest other circle; null when no circle
// is locked.
Character::CharacterObject* ChooseShotSubject(const std::vector<NormalCharacterTargetCircle*>& circles,
                                              Character::CharacterObject* gripSubject, int32_t* subjectId);

// What the photo events of a shot gave.
struct PhotoEventResult {
    float points = 0.0f;  // the event points of every locked entry
    // An event subject without flag 0x8000000 was photographed.
    bool eventShot = false;
    // A bystander's target set went back to layout 0.
    bool targetSetReset = false;
};

// Every photo-event subject (flag 0x4000000, event id 0 or more) scores
// int(near-curve lock power x 125) for each entry locked on, which also
// raises its event's catalogue best score (with the shot's place). A
// subject with an entry locked on starts its event in the photo phase and
// leaves it: its event flag and id go, flags 0x40000 and 0x80000000 come;
// a bystander whose type has no traits gets its target set rebuilt on
// layout 0. No view: no points, the events still start.
PhotoEventResult TakePhotoEvents(const PlayerObject* player, const qmgl::CCamera* view, bool burst);

// A shot of photo kind 0 tells the companion when one of her target
// entries is locked on; nothing without a companion.
void NotifyCompanionOfLock();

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
