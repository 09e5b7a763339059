// What several of OUSE's decision nodes share: the limit of acts the
// movement root ends itself, the stand time after a warp or as a last
// resort, and the approach time.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once

namespace Act {
class Blackboard;
}

namespace CharacterAct::OUSE_ComBehavior {

// Acts the movement root ends itself (turns, grapples, slides, reactions).
constexpr float kSelfEndingTime = 999.0f;

// abs(AngleFromTargetFacingSigned) / 90 + 1.5: the farther OUSE stands
// from the target's line of view, the longer it stands.
float StandTime(const Act::Blackboard& blackboard);
// One draw: 1.667 or 3.334 seconds.
float ApproachTime();

}  // namespace CharacterAct::OUSE_ComBehavior
