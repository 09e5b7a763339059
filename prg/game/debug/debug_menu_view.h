// Debug::DebugMenuView: shows the current page of a debug menu as text lines
// and moves its cursor with the pad. A frame's Debug::DebugMenuViewEvent
// makes every enabled view handle the input and draw; the lines go to the
// debug menu output (debug_menu_item.h).
//
// Thread rules: update thread only.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "game/debug/debug_menu_input.h"
#include "game/debug/debug_menu_item.h"
#include "system/typed_event_handler.h"

namespace Debug {

struct DebugMenuViewEvent {
    DebugMenuInput input;
};

// Calls a direction is held before the cursor repeats, and calls between repeats.
constexpr int32_t kCursorRepeatDelay = 28;
constexpr int32_t kCursorRepeatPeriod = 4;

class DebugMenuView {
public:
    class event_handler : public stxx::typed_event_handler<DebugMenuViewEvent> {
    public:
        explicit event_handler(DebugMenuView* owner) : view(owner) {}
        void Handle(const DebugMenuViewEvent& event) override;
        DebugMenuView* view;
    };
    class menu_control : public DebugMenuControl {
    public:
        explicit menu_control(DebugMenuView* owner) : view(owner) {}
        void HandleInput(const DebugMenuInput& input) override;
        DebugMenuView* view;
    };

    explicit DebugMenuView(DebugMenu* root);
    virtual ~DebugMenuView();
    DebugMenuView(const DebugMenuView&) = delete;
    DebugMenuView& operator=(const DebugMenuView&) = delete;

    virtual void HandleInput(const DebugMenuInput& input);
    virtual void Draw();

    // Starts over at `root` (null: shows nothing).
    void SetRoot(DebugMenu* root);
    // To be called before an item that may be shown goes away.
    void Forget(DebugMenuItem* item);

    DebugMenu* GetCurrentPage() const { return pageStack.empty() ? nullptr : pageStack.back(); }
    DebugMenuItem* GetCursorItem() const { return cursor; }
    size_t GetPageDepth() const { return pageStack.size(); }

    event_handler eventHandler;
    menu_control menuControl;
    std::vector<DebugMenu*> pageStack;  // the root first, the current page last
    DebugMenuItem* cursor = nullptr;    // the selected item of the current page, or none
    int32_t repeatCounter = 0;
    uint64_t labelWidth = 20;
    uint64_t linesPerPage = 20;
    bool fullPath = false;
    bool showDetail = true;
    bool enabled = true;

private:
    void Navigate(const DebugMenuInput& input);
    void MoveTo(DebugMenuItem* item);
    size_t CursorIndex() const;
    size_t FirstSelectable() const;
    size_t LastSelectable() const;
    size_t Step(size_t from, bool down) const;
    size_t GroupBack(size_t from) const;
    size_t GroupForward(size_t from) const;
    size_t PageJump(size_t from, bool down) const;
    bool Selectable(size_t index) const;
};

}  // namespace Debug
