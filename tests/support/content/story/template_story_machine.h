// The second mission's machine events ("story/m02a.spd"): a check of the
// script machine's own rows (idle rows, other events run, paused, resumed
// and stopped, a halted event, a thread dormant on a story step, a trigger
// on the zone and the stage that the script restarts once) and a visit of
// the world rows that leave what they touch as it stood (the ghost
// systems' switches, the route graph's room groups, an empty item slot, a
// Finder part, an event collision, the map's marks and switches, a scripted
// hint, the door's stage object, the slots and the absent companion, the
// camera). Each check that holds counts in one variable, which the tally
// asks for before her line.
#pragma once
#include <cstdint>
#include <vector>

namespace testsupport::second_story_machine {

// The machine's events, from `first` on, in this order.
enum MachineEvent : int32_t {
    kMachineEvent,
    kCounterEvent,
    kHaltEvent,
    kStepWatchEvent,
    kTriggerEvent,
    kWorldEvent,
    kMachineEventCount,
};

// What the machine events need of the story: its zone and stage, the
// records they name, and the variable the checks count in.
struct MachineRecords {
    int32_t firstEvent = 0;
    int32_t zone = 0;
    uint32_t stageId = 0;
    int32_t anyPosition = 0;   // a place in room A
    int32_t doorPosition = 0;  // where the door stands, unturned
    int32_t box = 0;           // a box in room A's corner, off her way
};

// The variable the checks count in, and how many checks hold when each
// row did what it should.
constexpr int32_t kMachineChecks = 210;
constexpr int32_t kMachineCheckCount = 10;

std::vector<std::vector<uint8_t>> MachineEvents(const MachineRecords& records);

}  // namespace testsupport::second_story_machine
