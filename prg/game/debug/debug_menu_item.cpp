#include "game/debug/debug_menu_item.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/debug/debug_menu_value_property.h"
#include "qmgl/core/memory_allocator.h"

namespace Debug {
namespace {

constexpr size_t kLineBytes = 256;

DebugMenuOutput* g_output = nullptr;  // update thread only
qmgl::IMemoryAllocator* g_menuAllocator = nullptr;

// Each menu object starts after a header naming the allocator it came from
// (null: the C heap), so it goes back there whatever is installed later.
struct alignas(16) MenuBlockHeader {
    qmgl::IMemoryAllocator* allocator;
};

template <class T>
DebugMenuValueProperty<T>* AddProperty(DebugMenu* page, const DebugMenuEntryDescriptor<T>& entry, T* variable)
{
    auto* property = new DebugMenuValueProperty<T>(entry.label, entry.length, variable);
    if (property == nullptr)
        return nullptr;
    for (const auto& setting : entry.settings) {
        if (setting.set != nullptr)
            setting.set(property, setting.value);
    }
    page->Add(property);
    return property;
}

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

void SetDebugMenuAllocator(qmgl::IMemoryAllocator* allocator)
{
    g_menuAllocator = allocator;
}

qmgl::IMemoryAllocator* GetDebugMenuAllocator()
{
    return g_menuAllocator;
}

void* DebugMenuItem::operator new(size_t size) noexcept
{
    const uint64_t total = static_cast<uint64_t>(size) + sizeof(MenuBlockHeader);
    qmgl::IMemoryAllocator* allocator = g_menuAllocator;
    void* block = allocator != nullptr ? allocator->AllocateAligned(total, alignof(MenuBlockHeader), nullptr)
                                       : std::aligned_alloc(alignof(MenuBlockHeader),
                                                            (total + 15u) & ~static_cast<uint64_t>(15u));
    if (block == nullptr)
        return nullptr;
    static_cast<MenuBlockHeader*>(block)->allocator = allocator;
    return static_cast<MenuBlockHeader*>(block) + 1;
}

void DebugMenuItem::operator delete(void* pointer) noexcept
{
    if (pointer == nullptr)
        return;
    MenuBlockHeader* header = static_cast<MenuBlockHeader*>(pointer) - 1;
    if (header->allocator != nullptr)
        header->allocator->Free(header);
    else
        std::free(header);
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
    if (item == nullptr)
        return nullptr;
    item->control = Default();
    children.push_back(item);
    return item;
}

DebugMenuValueProperty<int32_t>* DebugMenu::AddIntProperty(const DebugMenuEntryDescriptor<int32_t>& entry,
                                                         int32_t* variable)
{
    return AddProperty(this, entry, variable);
}

DebugMenuValueProperty<float>* DebugMenu::AddFloatProperty(const DebugMenuEntryDescriptor<float>& entry,
                                                        float* variable)
{
    return AddProperty(this, entry, variable);
}

DebugMenu* DebugMenu::AddSubMenu(const char* text)
{
    auto* page = new DebugMenu(text, text != nullptr ? std::strlen(text) : 0);
    if (page == nullptr)
        return nullptr;
    Add(page);
    return page;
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
