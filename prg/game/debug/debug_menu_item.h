// The debug menu's pages and items. A page (Debug::DebugMenu) owns its
// children in display order; an item passes the input it does not use to
// its control: the page it was added to, and from the root page on to the
// view's navigation. An item whose control is the default control is a label
// or separator, which the cursor never lands on.
//
// Thread rules: update thread only; the view (debug_menu_view.h) must be
// told (Forget) about an item that goes away while it is shown.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "game/debug/debug_menu_input.h"

namespace qmgl {
class IMemoryAllocator;
}

namespace Debug {

class DebugMenu;
template <class T>
class DebugMenuValueProperty;

// The allocator of menu objects (items, properties, pages); null: the C
// heap. An allocation that fails gives null, never an exception.
void SetDebugMenuAllocator(qmgl::IMemoryAllocator* allocator);
qmgl::IMemoryAllocator* GetDebugMenuAllocator();

// What a page builder passes for one value entry: the label and the three
// settings applied in this order: step, minimum, maximum.
template <class T>
struct DebugMenuEntryDescriptor {
    using Setter = void (*)(DebugMenuValueProperty<T>*, T);
    struct Setting {
        Setter set;
        T value;
    };
    const char* label;
    size_t length;
    Setting settings[3];
};

// Where the menu's lines go; the view writes nothing without one.
class DebugMenuOutput {
public:
    virtual ~DebugMenuOutput() = default;
    virtual void Line(const char* text) = 0;
};
void SetDebugMenuOutput(DebugMenuOutput* output);
DebugMenuOutput* GetDebugMenuOutput();
// Formats one line (at most 255 characters) and hands it to the output.
void PrintDebugMenuLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

class DebugMenuControl {
public:
    DebugMenuControl() = default;
    virtual ~DebugMenuControl() = default;
    DebugMenuControl(const DebugMenuControl&) = delete;
    DebugMenuControl& operator=(const DebugMenuControl&) = delete;

    // Forwards the input to the control when one is set.
    virtual void HandleInput(const DebugMenuInput& input);

    // The process-wide control of labels and separators: takes no input.
    static DebugMenuControl* Default();

    DebugMenuControl* control = nullptr;
};

class DebugMenuItem : public DebugMenuControl {
public:
    static constexpr int32_t kSelected = 0x1;  // flags bit 0

    DebugMenuItem(const char* label, size_t length);
    ~DebugMenuItem() override = default;

    // Menu objects come from the menu's allocator; a failed allocation
    // makes the new-expression answer null.
    static void* operator new(size_t size) noexcept;
    static void operator delete(void* pointer) noexcept;

    virtual DebugMenu* GetSubMenu() { return nullptr; }
    virtual void OnSelect() {}
    virtual void OnDeselect() {}
    // Draws the item's line: `format` takes the label and the value text.
    virtual void Draw(const char* format);
    virtual void DrawDetail() {}

    void SetSelected(bool selected);
    bool IsSelected() const { return (flags & kSelected) != 0; }
    bool IsSelectable() const { return control != Default(); }
    const std::string& GetLabel() const { return label; }

    std::string label;
    int32_t flags = 0;
};

class DebugMenu : public DebugMenuItem {
public:
    DebugMenu(const char* label, size_t length) : DebugMenuItem(label, length) {}
    ~DebugMenu() override;

    DebugMenu* GetSubMenu() override { return this; }
    virtual void OnOpen() {}
    virtual void OnClose() {}

    // Appends an item the page now owns; its input goes on to this page.
    // Returns the item (null for null).
    DebugMenuItem* Add(DebugMenuItem* item);
    // Appends a label or separator line that is never selected (null when
    // it cannot be allocated).
    DebugMenuItem* AddSeparator(const char* label);
    // Appends a value property bound to `variable` (null: its own storage)
    // with the descriptor's label, step and range; null, adding nothing,
    // when it cannot be allocated.
    DebugMenuValueProperty<int32_t>* AddIntProperty(const DebugMenuEntryDescriptor<int32_t>& entry, int32_t* variable);
    DebugMenuValueProperty<float>* AddFloatProperty(const DebugMenuEntryDescriptor<float>& entry, float* variable);
    // Appends an empty sub-page; null when it cannot be allocated.
    DebugMenu* AddSubMenu(const char* label);
    // Destroys the item and takes it off the list.
    void Remove(DebugMenuItem* item);
    void Clear();

    const std::vector<DebugMenuItem*>& GetChildren() const { return children; }

    std::vector<DebugMenuItem*> children;  // display order, owned
};

}  // namespace Debug
