// The built-in touch tables. Every spot where the player can start a
// close-range interaction is one touch entry, described by one row in each of
// six parallel tables indexed by the entry index: definition, area, camera,
// view, pose and target. The tables exist in two sets (TouchTableSet): set 0
// holds only the terminator row, set 1 the game's entries. The helper group
// and helper kind records say which ghost hand may appear during a touch.
//
// Thread rules: update thread only, no locks. The rows are writable on
// purpose: the definition rows of set 1 are complete before any code runs,
// and the touch-mode manager rewrites the kind, area, target and camera
// names of ghost entries while it follows their ghost.
#pragma once
#include <cstdint>

namespace Stage {
struct StageObjectRecord;
}

namespace Game::Touchmode {

enum TouchTableSet : int32_t {
    kTouchTableSetEmpty = 0,
    kTouchTableSetGame = 1,
};
constexpr int32_t kTouchTableSetCount = 2;
// Entries of the game's set; its terminator is the row after them.
constexpr int32_t kGameTouchEntryCount = 1343;
// A definition table must end within this many rows, or it is refused whole.
constexpr int32_t kMaxTouchEntryRows = 3000;
// The door of BOCHI_00 (zone 16) between its first two rooms: the first two
// entries of the zone's block, one for each side, room A's first.
constexpr int32_t kBochiDoorEntryA = 968;
constexpr int32_t kBochiDoorEntryB = 969;

// TouchEntryDef::flags.
constexpr uint32_t kTouchFlagBlockedBySearch = 1u << 0;  // withheld while a search target blocks
constexpr uint32_t kTouchFlagGhost = 1u << 1;            // follows a ghost of one character type
constexpr uint32_t kTouchFlagGhostTypeShift = 2;         // bits 2-8: that character type id
constexpr uint32_t kTouchFlagGhostTypeMask = 0x7F;

constexpr uint32_t GhostTypeOfFlags(uint32_t flags) { return flags >> kTouchFlagGhostTypeShift & kTouchFlagGhostTypeMask; }

// One entry's definition. A row of kind 0 ends the table.
struct TouchEntryDef {
    int32_t kind;          // 1-30: the control and the tests; 0 ends the table
    // The prompt while the entry is the candidate, passed to the prompt panel
    // in this order: the panel's kind (3, 4 or 7 in the data), then its
    // caption (negative keeps the panel's caption).
    int32_t promptText;
    int32_t promptMode;
    float time1;           // the three phase times (seconds) copied to the request
    float time2;
    float time3;
    uint32_t flags;        // kTouchFlag*
    int32_t zone;          // 0: every zone; else only while it is the current zone
    int32_t doorMapId;     // -1 when none
    // The stage's handle of the touched object's record (what the object
    // searches take), or null.
    const Stage::StageObjectRecord* const* keyRef;
    int32_t doorKind;      // 0 when none
    float doorDistance;
    const char* pullName;  // name the pull-object control forms its motions from
    int32_t helperGroup;   // 0-8; anything else: no helper
};

// The trigger area: an upright cylinder on its base centre, turned by the
// facing yaw, open over the opening angle (0: every direction).
struct TouchArea {
    float x, y, z;
    float diameter;  // 0 or less contains nothing
    float height;    // 0 or less contains nothing
    float openingAngle;
    float facingYaw;
};

// A camera view as a table row holds it.
struct TouchTableView {
    float eyeX, eyeY, eyeZ;
    float targetX, targetY, targetZ;
    float fieldOfView;  // 0 or less keeps the default
    float roll;
};

struct TouchCameraDef {
    const char* motionA;
    const char* motionB;  // for the player character type 4
    TouchTableView view1;
    TouchTableView view2;
};

struct TouchViewDef {
    struct Group {
        float ease;
        TouchTableView view;
    };
    Group groups[3];
};

struct TouchPoseDef {
    float playerOffset[3];  // in the touch frame
    float touchRotation[3];
    float endPosition[3];
    float endRotation[3];
};

constexpr int32_t kNoGhostListGroup = 45;
constexpr int32_t kNoTouchSound = 42;
constexpr int32_t kAccentuateLightParameters = 13;

// Everything before ghostListGroup, with the entry index in lightEntry, is
// the entry's accentuate-light record.
struct TouchTargetDef {
    int32_t firstLight;
    int32_t lightEntry;
    float target[3];
    uint32_t accentuateLight[kAccentuateLightParameters];
    int32_t ghostListGroup;  // kNoGhostListGroup: none
    int32_t soundIndex;      // kNoTouchSound: none
};

constexpr int32_t kHelperGroupCount = 9;
constexpr int32_t kHelperKindCount = 48;
constexpr int32_t kHelperKindListLength = 51;
constexpr int32_t kHelperKindListEnd = 48;  // ends a kind list
// Chances are stored as value / kChanceScale.
constexpr int32_t kChanceScale = 2147483647;

struct HelperGroup {
    int32_t helperId;         // 0: this group never spawns a helper
    int32_t baseChance;       // / kChanceScale
    int32_t chancePerCancel;  // / kChanceScale
    int32_t kinds[kHelperKindListLength];  // helper kinds 0-47, ended by kHelperKindListEnd
};

struct HelperKind {
    float delay;        // seconds before the helper is placed
    float motionValue;  // passed to the helper's motion start
    float offset[3];
    float rotation[3];
};

enum TouchEntryStateValue : int32_t {
    kEntryDisabled = 0,
    kEntryEnabled = 1,
    kEntryApproached = 2,
    kEntryDone = 3,
};

// Run-time state of one entry, kept by the touch-mode manager.
struct TouchEntryState {
    int32_t state = kEntryDisabled;
    int32_t cancelCount = 0;
    bool helperAllowed = true;
};

// First row of a set's table, or null for a set other than 0 and 1.
TouchEntryDef* GetTouchEntryDefs(int32_t set);
TouchArea* GetTouchAreas(int32_t set);
TouchCameraDef* GetTouchCameraDefs(int32_t set);
TouchViewDef* GetTouchViewDefs(int32_t set);
TouchPoseDef* GetTouchPoseDefs(int32_t set);
TouchTargetDef* GetTouchTargetDefs(int32_t set);
// Records 0-8 and 0-47; null outside.
HelperGroup* GetHelperGroup(int32_t index);
HelperKind* GetHelperKind(int32_t index);

// The entry-side tables the stage-entry loader reads besides the definition,
// area, pose and target rows: the camera and the view tables. In the
// built-in data both hold only zero bytes in either set.
inline TouchCameraDef* GetEntrySideTableA(int32_t set) { return GetTouchCameraDefs(set); }
inline TouchViewDef* GetEntrySideTableB(int32_t set) { return GetTouchViewDefs(set); }

}  // namespace Game::Touchmode
