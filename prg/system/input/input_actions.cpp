#include "system/input/input_actions.h"

#include "qmx/io/virtual_pad.h"
#include "system/input/input.h"
#include "system/input/input_options.h"

namespace System::Input {
namespace {

// The stored button of every action. Actions 29 and 40 are stored as 16 and
// 34, 41 and 61 as 14; GetActionButton answers 14 and 16 for them.
int32_t g_actionButtons[kActionCount] = {
    0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
    13, 6,  3,  15, 12, 11, 10, 9,  16, 6,  12, 11, 5,  14, 6,  5,  6,  5,  5,  16,
    14, 14, 15, 1,  7,  12, 11, 9,  10, 2,  15, 14, 6,  15, 14, 7,  8,  15, 12, 11, 14,
};

struct Locks {
    bool script = false;
    bool action39 = false;
    bool direction = false;
    bool touchMode = false;
    bool layout = false;
};

Locks g_locks;
uint64_t g_disabledActions = 0;  // one bit per action

constexpr uint64_t Bit(int32_t action)
{
    return uint64_t{1} << action;
}

constexpr uint64_t Range(int32_t first, int32_t last)
{
    uint64_t mask = 0;
    for (int32_t action = first; action <= last; ++action)
        mask |= Bit(action);
    return mask;
}

// The actions each lock blocks.
constexpr uint64_t kScriptRow = Bit(21) | Bit(39) | Bit(42) | Bit(43) | Bit(45) | Bit(50) | Bit(55);
constexpr uint64_t kDirectionRow = Range(21, 28) | Range(36, 39) | Bit(42) | Bit(43) | Bit(45) |
                                   Bit(50) | Bit(54) | Bit(55);
constexpr uint64_t kLayoutRow = Range(21, 28) | Range(35, 39) | Bit(42) | Bit(43) | Bit(45) |
                                Range(50, 55);
// Blocked by the direction lock unless the touch-mode lock is also set.
constexpr int32_t kDirectionOnlyAction = 35;

constexpr int32_t kButtonLayoutAlternative = 1;

bool IsAction(int32_t action)
{
    return action >= 0 && action < kActionCount;
}

bool IsInRow(uint64_t row, int32_t action)
{
    return (row & Bit(action)) != 0;
}

uint32_t MaskOf(const qmx::io::CVirtualPad& pad, int32_t kind)
{
    switch (kind) {
    case kQueryTriggered:
        return pad.GetTriggeredMask();
    case kQueryHeld:
        return pad.GetHeldMask();
    case kQueryReleased:
        return pad.GetReleasedMask();
    case kQueryRepeat:
        return pad.GetRepeatMask();
    default:
        return 0;
    }
}

// The deflection action a stick query tests.
int32_t StickAction(int32_t stick, int32_t direction)
{
    const bool vertical = direction == kStickUp || direction == kStickDown;
    const bool horizontal = direction == kStickLeft || direction == kStickRight;
    if (stick == 0 && vertical)
        return qmx::io::kVirtualLeftStickY;
    if (stick == 1 && vertical)
        return qmx::io::kVirtualRightStickY;
    if (stick == 1 && horizontal)
        return qmx::io::kVirtualRightStickX;
    return qmx::io::kVirtualLeftStickX;
}

bool PointsTo(const StickVector& vector, int32_t direction)
{
    switch (direction) {
    case kStickUp:
        return vector.y > 0.0f;
    case kStickDown:
        return vector.y < 0.0f;
    case kStickLeft:
        return vector.x < 0.0f;
    case kStickRight:
        return vector.x > 0.0f;
    default:
        return false;
    }
}

bool StickQuery(const PadEntry* entry, int32_t stick, int32_t direction, bool ignoreLocks,
                int32_t kind)
{
    if (entry == nullptr || entry->pad == nullptr)
        return false;
    const int32_t action = StickAction(stick, direction);
    if (!PointsTo(GetStickVector(entry, stick), direction))
        return false;
    if (!ignoreLocks && !IsActionEnabled(entry, action))
        return false;
    return IsButtonInMask(MaskOf(*entry->pad, kind), GetActionButton(entry, action));
}

float OutsideDeadZone(float value, float deadZone)
{
    return value >= -deadZone && value <= deadZone ? 0.0f : value;
}

}  // namespace

int32_t GetActionButton(const PadEntry* /*entry*/, int32_t action)
{
    if (!IsAction(action))
        return -1;
    int32_t button = g_actionButtons[action];
    if (action == 29 || action == 40)
        button = qmx::io::kVirtualBottomFace;
    if (action == 34 || action == 41 || action == 61)
        button = qmx::io::kVirtualRightFace;
    const auto buttonLayout = GetInputOptionSource().buttonLayout;
    if (buttonLayout != nullptr && buttonLayout() == kButtonLayoutAlternative) {
        switch (action) {
        case 21: button = qmx::io::kVirtualLeftTrigger; break;
        case 36: button = qmx::io::kVirtualLeftShoulder; break;
        case 24:
        case 54:
        case 38:
        case 39: button = qmx::io::kVirtualRightShoulder; break;
        case 56: button = qmx::io::kVirtualLeftFace; break;
        case 57: button = qmx::io::kVirtualTopFace; break;
        default: break;
        }
    }
    return button;
}

void SetActionButton(int32_t action, int32_t button)
{
    if (IsAction(action))
        g_actionButtons[action] = button;
}

bool IsActionEnabled(const PadEntry* /*entry*/, int32_t action)
{
    // An action outside the table is refused, not looked up.
    if (!IsAction(action))
        return false;
    if (g_locks.script && IsInRow(kScriptRow, action))
        return false;
    if (g_locks.action39 && action == 39)
        return false;
    if (g_locks.direction || g_locks.touchMode) {
        if (IsInRow(kDirectionRow, action))
            return false;
        if (action == kDirectionOnlyAction && g_locks.direction && !g_locks.touchMode)
            return false;
    }
    if (g_locks.layout && IsInRow(kLayoutRow, action))
        return false;
    return (g_disabledActions & Bit(action)) == 0;
}

bool IsActionAllowedByLayoutLock(int32_t action)
{
    if (!IsAction(action))
        return false;
    return !(g_locks.layout && IsInRow(kLayoutRow, action));
}

bool IsScriptInputLocked() { return g_locks.script; }
bool IsAction39Locked() { return g_locks.action39; }
bool IsDirectionInputLocked() { return g_locks.direction; }
bool IsLayoutInputLocked() { return g_locks.layout; }
bool IsTouchModeInputLocked() { return g_locks.touchMode; }
void SetScriptInputLock(bool locked) { g_locks.script = locked; }
void SetAction39Lock(bool locked) { g_locks.action39 = locked; }
void SetDirectionInputLock(bool locked) { g_locks.direction = locked; }
void SetLayoutInputLock(bool locked) { g_locks.layout = locked; }
void SetTouchModeInputLock(bool locked) { g_locks.touchMode = locked; }

bool IsAnyInputLocked()
{
    return g_locks.direction || g_locks.layout || g_locks.touchMode;
}

bool IsAnyInputOrScriptLocked()
{
    return IsAnyInputLocked() || g_locks.script;
}

void ResetInputLocks()
{
    g_locks = Locks{};
    g_disabledActions = 0;
}

void SetActionDisabled(int32_t action, bool disabled)
{
    if (!IsAction(action))
        return;
    if (disabled)
        g_disabledActions |= Bit(action);
    else
        g_disabledActions &= ~Bit(action);
}

void ClearDisabledActions()
{
    g_disabledActions = 0;
}

bool IsButtonInMask(uint32_t mask, int32_t button)
{
    return button >= 0 && button < 32 && (mask & (1u << button)) != 0;
}

StickVector GetStickVector(const PadEntry* entry, int32_t stick)
{
    if (entry == nullptr || entry->pad == nullptr || (stick != 0 && stick != 1))
        return StickVector{0.0f, 0.0f};
    const qmx::io::S_PAD_STATE& state = entry->pad->GetCurrentState();
    const float x = stick == 0 ? state.leftStickX : state.rightStickX;
    const float y = stick == 0 ? state.leftStickY : state.rightStickY;
    return StickVector{OutsideDeadZone(x, entry->deadZone), OutsideDeadZone(y, entry->deadZone)};
}

bool IsStickDirectionTriggered(const PadEntry* entry, int32_t stick, int32_t direction,
                               bool ignoreLocks)
{
    return StickQuery(entry, stick, direction, ignoreLocks, kQueryTriggered);
}

bool IsStickDirectionHeld(const PadEntry* entry, int32_t stick, int32_t direction,
                          bool ignoreLocks)
{
    return StickQuery(entry, stick, direction, ignoreLocks, kQueryHeld);
}

bool IsStickDirectionRepeated(const PadEntry* entry, int32_t stick, int32_t direction,
                              bool ignoreLocks)
{
    return StickQuery(entry, stick, direction, ignoreLocks, kQueryRepeat);
}

bool IsActionInMask(const PadEntry* entry, int32_t action, int32_t kind)
{
    if (entry == nullptr || entry->pad == nullptr || !IsActionEnabled(entry, action))
        return false;
    return IsButtonInMask(MaskOf(*entry->pad, kind), GetActionButton(entry, action));
}

bool IsAnyButton(const PadEntry* entry, int32_t kind, bool ignoreLocks, bool excludeDirectionPad)
{
    if (entry == nullptr || entry->pad == nullptr)
        return false;
    const uint32_t mask = MaskOf(*entry->pad, kind);
    for (int32_t action = 0; action <= qmx::io::kVirtualRightFace; ++action) {
        if (excludeDirectionPad && action >= qmx::io::kVirtualDpadUp &&
            action <= qmx::io::kVirtualDpadRight)
            continue;
        if (!ignoreLocks && !IsActionEnabled(entry, action))
            continue;
        if (IsButtonInMask(mask, GetActionButton(entry, action)))
            return true;
    }
    return false;
}

}  // namespace System::Input
