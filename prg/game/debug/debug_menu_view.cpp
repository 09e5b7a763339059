#include "game/debug/debug_menu_view.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace Debug {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);
// The separator is this much longer than the label column.
constexpr uint64_t kSeparatorExtra = 10;

}  // namespace

void DebugMenuView::event_handler::Handle(const DebugMenuViewEvent& event)
{
    if (!view->enabled)
        return;
    view->HandleInput(event.input);
    view->Draw();
}

void DebugMenuView::menu_control::HandleInput(const DebugMenuInput& input)
{
    view->Navigate(input);
}

DebugMenuView::DebugMenuView(DebugMenu* root) : eventHandler(this), menuControl(this)
{
    SetRoot(root);
}

DebugMenuView::~DebugMenuView()
{
    // The root must not keep forwarding to a control that is gone.
    if (!pageStack.empty() && pageStack.front()->control == &menuControl)
        pageStack.front()->control = nullptr;
    pageStack.clear();
    eventHandler.unlink();
}

void DebugMenuView::SetRoot(DebugMenu* root)
{
    if (cursor != nullptr)
        cursor->SetSelected(false);
    if (!pageStack.empty() && pageStack.front()->control == &menuControl)
        pageStack.front()->control = nullptr;
    pageStack.clear();
    cursor = nullptr;
    repeatCounter = 0;
    if (root == nullptr)
        return;
    pageStack.push_back(root);
    const size_t first = FirstSelectable();
    MoveTo(first != kNone ? root->children[first] : nullptr);
    root->control = &menuControl;
}

void DebugMenuView::Forget(DebugMenuItem* item)
{
    if (item == nullptr || pageStack.empty())
        return;
    auto inStack = std::find(pageStack.begin(), pageStack.end(), item);
    if (inStack == pageStack.begin()) {
        SetRoot(nullptr);
        return;
    }
    if (inStack != pageStack.end()) {
        // Back to the page below, on the item after the one that goes.
        const size_t below = static_cast<size_t>(inStack - pageStack.begin()) - 1;
        cursor = nullptr;
        pageStack.resize(below + 1);
        const std::vector<DebugMenuItem*>& children = pageStack.back()->children;
        auto at = std::find(children.begin(), children.end(), item);
        size_t next = kNone;
        if (at != children.end()) {
            for (size_t i = static_cast<size_t>(at - children.begin()) + 1; i < children.size(); ++i) {
                if (Selectable(i)) {
                    next = i;
                    break;
                }
            }
        }
        if (next == kNone)
            next = FirstSelectable();
        MoveTo(next != kNone && children[next] != item ? children[next] : nullptr);
        return;
    }
    if (item != cursor)
        return;
    const size_t index = CursorIndex();
    size_t next = Step(index, true);
    cursor->SetSelected(false);
    cursor = nullptr;
    if (next != index && next != kNone)
        MoveTo(GetCurrentPage()->children[next]);
}

void DebugMenuView::HandleInput(const DebugMenuInput& input)
{
    if (pageStack.empty())
        return;
    if (cursor != nullptr) {
        cursor->HandleInput(input);
        return;
    }
    DebugMenu* page = GetCurrentPage();
    if (!page->children.empty()) {
        const size_t first = FirstSelectable();
        if (first != kNone)
            MoveTo(page->children[first]);
    }
    if (cursor != nullptr)
        cursor->HandleInput(input);
    else
        page->HandleInput(input);
}

void DebugMenuView::Navigate(const DebugMenuInput& input)
{
    if (pageStack.empty())
        return;
    if (input.Held(kMenuTopFace))
        return;
    const bool vertical = input.Held(kMenuPadUp) || input.Held(kMenuPadDown);
    if ((input.Held(kMenuPadLeft) || input.Held(kMenuPadRight)) && !vertical)
        return;  // a value item is being adjusted

    DebugMenu* page = GetCurrentPage();
    if (input.Triggered(kMenuRightFace)) {
        DebugMenu* sub = cursor != nullptr ? cursor->GetSubMenu() : nullptr;
        if (sub != nullptr) {
            pageStack.push_back(sub);
            sub->OnOpen();
            sub->SetSelected(false);
            cursor = nullptr;
            const size_t first = FirstSelectable();
            MoveTo(first != kNone ? sub->children[first] : nullptr);
        }
    } else if (input.Triggered(kMenuBottomFace)) {
        if (pageStack.size() > 1) {
            if (cursor != nullptr)
                cursor->SetSelected(false);
            cursor = nullptr;
            page->OnClose();
            pageStack.pop_back();
            const std::vector<DebugMenuItem*>& children = GetCurrentPage()->children;
            auto entry = std::find(children.begin(), children.end(), page);
            DebugMenuItem* target = nullptr;
            if (entry != children.end()) {
                target = *entry;
            } else {
                const size_t first = FirstSelectable();
                target = first != kNone ? children[first] : nullptr;
            }
            MoveTo(target);
        }
    } else if (!page->children.empty()) {
        const bool left = input.Held(kMenuLeftShoulder);
        const bool right = input.Held(kMenuRightShoulder);
        const bool up = input.Triggered(kMenuPadUp);
        const bool down = input.Triggered(kMenuPadDown);
        const size_t index = CursorIndex();
        size_t target = index;
        if (left && up) {
            target = right ? FirstSelectable() : GroupBack(index);
        } else if (left && down) {
            target = right ? LastSelectable() : GroupForward(index);
        } else if (right && (up || down)) {
            target = PageJump(index, down);
        } else if (!left && !right) {
            if (up || down) {
                target = Step(index, down);
            } else if (vertical) {
                ++repeatCounter;
                const int32_t delay = ScaleDebugMenuCount(kCursorRepeatDelay);
                const int32_t period = std::max(1, ScaleDebugMenuCount(kCursorRepeatPeriod));
                if (repeatCounter >= delay && (repeatCounter - delay) % period == 0) {
                    target = Step(index, input.Held(kMenuPadDown));
                    if (target != kNone && target != index)
                        MoveTo(page->children[target]);
                }
                return;  // a held direction keeps counting
            }
        }
        if (target != kNone && target != index)
            MoveTo(page->children[target]);
    }
    repeatCounter = 0;
}

void DebugMenuView::Draw()
{
    if (pageStack.empty())
        return;
    char format[32];
    std::snprintf(format, sizeof(format), "  %%-%llus %%s\n",
                  static_cast<unsigned long long>(labelWidth));
    const size_t separatorLength = static_cast<size_t>(labelWidth + kSeparatorExtra);
    std::string title = pageStack.front()->label;
    if (pageStack.size() > 1) {
        for (size_t i = fullPath ? 1 : pageStack.size() - 1; i < pageStack.size(); ++i) {
            title += '/';
            title += pageStack[i]->label;
        }
    }
    if (title.size() > separatorLength)
        title.resize(separatorLength);
    std::string separator(separatorLength, '-');

    const std::vector<DebugMenuItem*>& children = GetCurrentPage()->children;
    const size_t lines = linesPerPage > 0 ? static_cast<size_t>(linesPerPage) : 1;
    const size_t screens = children.empty() ? 1 : (children.size() + lines - 1) / lines;
    const size_t selected = CursorIndex();
    const size_t screen = selected != kNone ? selected / lines : 0;
    if (screens > 1) {
        char indicator[64];
        std::snprintf(indicator, sizeof(indicator), "(%zu/%zu)-", screen + 1, screens);
        separator += indicator;
    }
    PrintDebugMenuLine("%s", title.c_str());
    PrintDebugMenuLine("%s", separator.c_str());
    const size_t end = std::min(children.size(), (screen + 1) * lines);
    for (size_t i = screen * lines; i < end; ++i) {
        if (children[i] == cursor) {
            char marked[sizeof(format)];
            std::snprintf(marked, sizeof(marked), "%s", format);
            marked[0] = '>';
            children[i]->Draw(marked);
        } else {
            children[i]->Draw(format);
        }
    }
    if (showDetail && cursor != nullptr)
        cursor->DrawDetail();
}

void DebugMenuView::MoveTo(DebugMenuItem* item)
{
    if (cursor == item)
        return;
    if (cursor != nullptr)
        cursor->SetSelected(false);
    cursor = item;
    if (cursor != nullptr)
        cursor->SetSelected(true);
}

bool DebugMenuView::Selectable(size_t index) const
{
    const std::vector<DebugMenuItem*>& children = GetCurrentPage()->children;
    return index < children.size() && children[index]->IsSelectable();
}

size_t DebugMenuView::CursorIndex() const
{
    if (cursor == nullptr || pageStack.empty())
        return kNone;
    const std::vector<DebugMenuItem*>& children = GetCurrentPage()->children;
    auto at = std::find(children.begin(), children.end(), cursor);
    return at != children.end() ? static_cast<size_t>(at - children.begin()) : kNone;
}

size_t DebugMenuView::FirstSelectable() const
{
    const size_t count = GetCurrentPage()->children.size();
    for (size_t i = 0; i < count; ++i) {
        if (Selectable(i))
            return i;
    }
    return kNone;
}

size_t DebugMenuView::LastSelectable() const
{
    for (size_t i = GetCurrentPage()->children.size(); i-- > 0;) {
        if (Selectable(i))
            return i;
    }
    return kNone;
}

size_t DebugMenuView::Step(size_t from, bool down) const
{
    const size_t count = GetCurrentPage()->children.size();
    if (from == kNone)
        return down ? FirstSelectable() : LastSelectable();
    // One selectable item on, wrapping around the ends.
    for (size_t n = 1; n < count; ++n) {
        const size_t i = down ? (from + n) % count : (from + count - n) % count;
        if (Selectable(i))
            return i;
    }
    return from;
}

size_t DebugMenuView::GroupBack(size_t from) const
{
    if (from == kNone)
        return FirstSelectable();
    size_t start = from;
    while (start > 0 && Selectable(start - 1))
        --start;
    if (start != from)
        return start;
    // Already at a group's start: the start of the group before, if any.
    size_t k = start;
    while (k > 0 && !Selectable(k - 1))
        --k;
    if (k == 0)
        return from;
    --k;
    while (k > 0 && Selectable(k - 1))
        --k;
    return k;
}

size_t DebugMenuView::GroupForward(size_t from) const
{
    const size_t count = GetCurrentPage()->children.size();
    if (from == kNone)
        return FirstSelectable();
    size_t j = from + 1;
    while (j < count && Selectable(j))
        ++j;
    while (j < count && !Selectable(j))
        ++j;
    if (j < count)
        return j;
    return Selectable(count - 1) ? count - 1 : from;
}

size_t DebugMenuView::PageJump(size_t from, bool down) const
{
    const size_t count = GetCurrentPage()->children.size();
    const size_t lines = static_cast<size_t>(linesPerPage);
    if (from == kNone)
        return FirstSelectable();
    if (down) {
        size_t t = count - 1 - from > lines ? from + lines : count - 1;
        while (t < count && !Selectable(t))
            ++t;
        return t < count ? t : LastSelectable();
    }
    size_t t = from > lines ? from - lines : 0;
    while (t > 0 && !Selectable(t))
        --t;
    return Selectable(t) ? t : FirstSelectable();
}

}  // namespace Debug
