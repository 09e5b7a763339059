#include "app/debug/debug_menu_item.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace Debug {
namespace {

constexpr size_t kLineBytes = 256;

DebugMenuOutput* g_output = nullptr;  // update thread only

}  // namespace

void SetDebugMenuOutput(DebugMenuOutput* output)
{
    g_output = output;
}

DebugMenuOutput* GetDebugMenuOutput()
{
    return g_output;
}

void PrintDebugMenuLine(const char* format, ...)
{
    if (g_output == nullptr)
        return;
    char line[kLineBytes];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof(line), format, arguments);
    va_end(arguments);
    // Lines end in the format's own line break; the output takes them without.
    const size_t length = std::strlen(line);
    if (length > 0 && line[length - 1] == '\n')
        line[length - 1] = 0;
    g_output->Line(line);
}

void DebugMenuControl::HandleInput(const DebugMenuInput& input)
{
    if (control != nullptr)
        control->HandleInput(input);
}

DebugMenuControl* DebugMenuControl::Default()
{
    static DebugMenuControl defaultControl;
    return &defaultControl;
}

DebugMenuItem::DebugMenuItem(const char* text, size_t length)
    : label(text != nullptr ? std::string(text, length) : std::string())
{
}

void DebugMenuItem::Draw(const char* format)
{
    PrintDebugMenuLine(format, label.c_str(), "");
}

void DebugMenuItem::SetSelected(bool selected)
{
    if (selected && !IsSelected()) {
        OnSelect();
        flags |= kSelected;
    } else if (!selected && IsSelected()) {
        OnDeselect();
        flags &= ~kSelected;
    }
}

DebugMenu::~DebugMenu()
{
    Clear();
}

DebugMenuItem* DebugMenu::Add(DebugMenuItem* item)
{
    if (item == nullptr)
        return nullptr;
    if (item->control != Default())
        item->control = this;
    children.push_back(item);
    return item;
}

DebugMenuItem* DebugMenu::AddSeparator(const char* text)
{
    auto* item = new DebugMenuItem(text, text != nullptr ? std::strlen(text) : 0);
    item->control = Default();
    children.push_back(item);
    return item;
}

void DebugMenu::Remove(DebugMenuItem* item)
{
    auto found = std::find(children.begin(), children.end(), item);
    if (found == children.end())
        return;
    children.erase(found);
    delete item;
}

void DebugMenu::Clear()
{
    std::vector<DebugMenuItem*> owned;
    owned.swap(children);
    for (DebugMenuItem* item : owned)
        delete item;
}

}  // namespace Debug
