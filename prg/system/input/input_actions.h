// Game actions 0-61 and what may shut them off. Actions 0-20 are the virtual
// buttons themselves; actions 21-61 sit on a virtual button that depends on
// the option record's button layout (input_options.h; the standard layout
// without an option source). Five input locks and a mask of disabled
// actions let story scripts, layouts, scene directions and touch mode switch
// parts of the controls off.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>

namespace System::Input {

struct PadEntry;

constexpr int32_t kActionCount = 62;

// Query kinds of IsAnyButton.
enum ButtonQuery : int32_t {
    kQueryTriggered = 0,
    kQueryHeld = 1,
    kQueryReleased = 2,
    kQueryRepeat = 3,
};

// Stick directions of the stick queries.
enum StickDirection : int32_t {
    kStickUp = 0,
    kStickDown = 1,
    kStickLeft = 2,
    kStickRight = 3,
};

struct StickVector {
    float x;
    float y;
};

// The virtual button of an action; -1 for an action outside 0-61.
int32_t GetActionButton(const PadEntry* entry, int32_t action);
// Overwrites the stored button of an action (outside 0-61: ignored).
void SetActionButton(int32_t action, int32_t button);

// False when a lock or the disabled mask refuses the action; an action
// outside 0-61 is refused. The entry is not consulted.
bool IsActionEnabled(const PadEntry* entry, int32_t action);
// Whether the layout lock alone lets the action through.
bool IsActionAllowedByLayoutLock(int32_t action);

bool IsScriptInputLocked();
bool IsAction39Locked();
bool IsDirectionInputLocked();
bool IsLayoutInputLocked();
bool IsTouchModeInputLocked();
void SetScriptInputLock(bool locked);
void SetAction39Lock(bool locked);
void SetDirectionInputLock(bool locked);
void SetLayoutInputLock(bool locked);
void SetTouchModeInputLock(bool locked);
// Direction, layout or touch-mode lock set.
bool IsAnyInputLocked();
// The same, or the script lock.
bool IsAnyInputOrScriptLocked();
// Clears the five locks and every disabled action.
void ResetInputLocks();

// Outside 0-61: ignored.
void SetActionDisabled(int32_t action, bool disabled);
void ClearDisabledActions();

// Whether a virtual button's bit is set in a mask (false outside 0-31).
bool IsButtonInMask(uint32_t mask, int32_t button);

// Stick 0 left, 1 right (others give 0, 0); components within the entry's
// dead zone read 0, the others are returned unscaled.
StickVector GetStickVector(const PadEntry* entry, int32_t stick);
bool IsStickDirectionTriggered(const PadEntry* entry, int32_t stick, int32_t direction,
                               bool ignoreLocks);
bool IsStickDirectionHeld(const PadEntry* entry, int32_t stick, int32_t direction,
                          bool ignoreLocks);
bool IsStickDirectionRepeated(const PadEntry* entry, int32_t stick, int32_t direction,
                              bool ignoreLocks);

// The action is enabled and its button shows in the entry's mask of `kind`
// (ButtonQuery); false for a missing entry or pad.
bool IsActionInMask(const PadEntry* entry, int32_t action, int32_t kind);

// Whether any of actions 0-16 shows in the mask of `kind` (ButtonQuery).
bool IsAnyButton(const PadEntry* entry, int32_t kind, bool ignoreLocks, bool excludeDirectionPad);

}  // namespace System::Input
