// Debug::DebugMenuValueProperty<T> (T = int32_t, float or bool): a debug menu item
// that edits a variable in place: bound to an outside variable, or to its
// own storage. Edits step by `step` within [minimum, maximum], wrapping at
// the ends when asked, and are written to the variable at once unless the
// property only watches it.
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "game/debug/debug_menu_item.h"

namespace Debug {

template <class T>
class DebugMenuValueProperty : public DebugMenuItem {
public:
    // Flags of the property, beside the item's selected bit.
    static constexpr int32_t kBound = 0x2;           // `variable` points outside
    static constexpr int32_t kWatch = 0x4;           // shows the variable; edits stay here
    static constexpr int32_t kWrap = 0x8;            // stepping past an end goes to the other
    static constexpr int32_t kEdited = 0x10;         // written to the variable in this pass
    static constexpr int32_t kChangedOutside = 0x20;  // becomes kEdited at the next pass

    // Bound to `variable` (null: its own storage) with the type's defaults.
    DebugMenuValueProperty(const char* label, size_t length, T* variable);
    // Clears the pointer handed to KeepPointerIn if it still names this.
    ~DebugMenuValueProperty() override;

    // Stores this property in `*slot` and clears it again when the property
    // goes, so an owner that outlives the page never holds a stale pointer.
    void KeepPointerIn(DebugMenuValueProperty<T>** slot);

    void HandleInput(const DebugMenuInput& input) override;
    void Draw(const char* format) override;

    // Binds again; step and range return to the defaults.
    void Bind(T* variable);
    void SetStep(T value) { step = value; }
    void SetMinimum(T value) { minimum = value; }
    void SetMaximum(T value) { maximum = value; }
    // Watching: the shown value follows the variable.
    void Refresh();
    void SetValue(T v);
    void SetValueSilently(T v);
    T GetValue() const { return value; }
    T& Variable() { return (flags & kBound) != 0 ? *variable : own; }

    // The edit operations the menu's input drives.
    void Commit();
    void Reset();
    void Increment();
    void Decrement();
    void IncrementRepeat(int32_t count);
    void DecrementRepeat(int32_t count);

    T value{};
    T initialValue{};
    T step{};
    T minimum{};
    T maximum{};
    T* variable = nullptr;
    T own{};
    int32_t repeatCounter = 0;

private:
    DebugMenuValueProperty<T>** m_keeper = nullptr;

    void CommitUnlessWatching();
};

extern template class DebugMenuValueProperty<int32_t>;
extern template class DebugMenuValueProperty<float>;
// A switch: either step flips it (it wraps by default).
extern template class DebugMenuValueProperty<bool>;

}  // namespace Debug
