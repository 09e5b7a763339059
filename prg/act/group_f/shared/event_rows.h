// The rows through which group F's event nodes turn a requested act macro
// into an act: per kind, one row for every macro of its act macro list.
//
// Immutable data; any thread may read.
#pragma once
#include <cstdint>

#include "act/group_f/group_f_names.h"

namespace CharacterAct::GroupF {

// The placement a row writes for the appearing act, in the order distance,
// angle, height (a drawn value takes one draw, distance first).
enum class EventPlacement : uint8_t {
    kNone,
    kAppear,     // 350-400 units, -20 to 20 degrees
    kBehind,     // 150 units, 180 degrees
    kSurprise,   // 150 units, 0 degrees
    kWatchWarp,  // 400-450 units, -45 to 45 degrees
};

// What a row does besides its act.
enum EventRowFlag : uint8_t {
    kEventClearsSecondary = 1,  // SecondaryPressure = 0
    kEventHitKnife = 2,         // without hit points the dead act instead (no SecondaryPressure)
    kEventAnswersFailure = 4,   // the row writes its act and still fails
    kEventEndsAct = 8,          // ActEndRequest instead of an act
};

struct EventRow {
    int32_t macro;
    int32_t mode;  // kKeepMode: not written
    int32_t act;   // with kEventEndsAct not written
    float time;
    EventPlacement placement;
    uint8_t flags;
    int32_t deadAct;  // kEventHitKnife's act without hit points
};

struct EventRows {
    const EventRow* first;
    const EventRow* end;
};

// The rows of a kind (CHECK_EVENT_BEGIN's, or YUUKON_K's EVENT's).
EventRows GetEventRows(GroupFKind kind);
// The kind's row of a macro position; null for none.
const EventRow* FindEventRow(GroupFKind kind, int32_t macro);

}  // namespace CharacterAct::GroupF
