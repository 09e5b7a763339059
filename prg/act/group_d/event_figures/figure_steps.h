// Steps the event figures' nodes and movement roots share beyond group D's:
// the counters their Initialize clears, and standing still in place.
//
// Thread rules: update thread only, inside the behaviour pass.
#pragma once

namespace Act {
class Blackboard;
}

namespace CharacterAct::GroupD {
struct MoveFrame;
}

namespace CharacterAct::EventFigures {

// CounterA, CounterD and CounterB := 0.
void ClearFigureCounters(Act::Blackboard& blackboard);
// Move mode 14 (in place, no gravity), no facing rule, speeds reset.
void HoldStill(const GroupD::MoveFrame& f);

}  // namespace CharacterAct::EventFigures
