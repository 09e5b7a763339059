#include "qmgl/device/console/hud_registry.h"

#include <new>

#include "qmgl/core/memory_allocator.h"
#include "qmgl/device/device_tags.h"
#include "qmgl/device/console/text_console.h"

namespace qmgl {
namespace {

CHudRegistry* g_registry = nullptr;  // under the reference-count lock

class ReferenceCountLock {
public:
    ReferenceCountLock() { EnterReferenceCountLock(); }
    ~ReferenceCountLock() { LeaveReferenceCountLock(); }
    ReferenceCountLock(const ReferenceCountLock&) = delete;
    ReferenceCountLock& operator=(const ReferenceCountLock&) = delete;
};

constexpr uint32_t kFrameColour = 0xAF2FAF2Fu;
constexpr uint32_t kValueColour = 0xAF5FAFAFu;
// The overlay 2D pixel program the line is drawn with.
constexpr uint32_t kHud2DPixelShader = 4;

}  // namespace

CHudEntry::CHudEntry()
{
    SetReferenceCount(1);
    if (CHudRegistry* registry = CHudRegistry::Get())
        registry->AddEntry(this);
}

CHudEntry::~CHudEntry()
{
    if (CHudRegistry* registry = CHudRegistry::Get())
        registry->RemoveEntry(this);
}

CHudRegistry* CHudRegistry::Create(IMemoryAllocator* allocator)
{
    ReferenceCountLock lock;
    if (g_registry != nullptr || allocator == nullptr)
        return g_registry;
    void* block = allocator->AllocateAlignedCleared(sizeof(CHudRegistry), 16, &kDeviceTag);
    if (block == nullptr)
        return nullptr;
    g_registry = new (block) CHudRegistry(allocator);
    g_registry->SetReferenceCount(1);
    return g_registry;
}

CHudRegistry* CHudRegistry::Get()
{
    ReferenceCountLock lock;
    return g_registry;
}

bool CHudRegistry::IsListedLocked(const CHudEntry* entry) const
{
    for (const CHudEntry* item = m_head; item != nullptr; item = item->next)
        if (item == entry)
            return true;
    return false;
}

void CHudRegistry::AddEntry(CHudEntry* entry)
{
    ReferenceCountLock lock;
    if (entry == nullptr || IsListedLocked(entry))
        return;
    entry->next = nullptr;
    CHudEntry** tail = &m_head;
    while (*tail != nullptr)
        tail = &(*tail)->next;
    *tail = entry;
    ++m_count;
    if (m_current == nullptr)
        m_current = entry;
}

void CHudRegistry::AddEntryAndMakeCurrent(CHudEntry* entry)
{
    ReferenceCountLock lock;
    AddEntry(entry);
    if (IsListedLocked(entry))
        m_current = entry;
}

void CHudRegistry::UnlinkLocked(CHudEntry* entry)
{
    for (CHudEntry** link = &m_head; *link != nullptr; link = &(*link)->next) {
        if (*link != entry)
            continue;
        *link = entry->next;
        --m_count;
        if (m_current == entry) {
            m_current = entry->next != nullptr ? entry->next : m_head;
            m_enabled = false;
        }
        entry->next = nullptr;
        return;
    }
}

void CHudRegistry::RemoveEntry(CHudEntry* entry)
{
    ReferenceCountLock lock;
    UnlinkLocked(entry);
}

void CHudRegistry::SetEnabled(bool enabled)
{
    ReferenceCountLock lock;
    m_enabled = enabled;
}

bool CHudRegistry::IsEnabled() const
{
    ReferenceCountLock lock;
    return m_enabled;
}

CHudEntry* CHudRegistry::GetCurrentEntry() const
{
    ReferenceCountLock lock;
    return m_current;
}

uint32_t CHudRegistry::GetEntryCount() const
{
    ReferenceCountLock lock;
    return m_count;
}

void CHudRegistry::Swap(CSafeResource** slot, CSafeResource* value)
{
    if (value != nullptr)
        CSafeResource::AddRef(value);
    CSafeResource* old = nullptr;
    {
        ReferenceCountLock lock;
        old = *slot;
        *slot = value;
    }
    if (old != nullptr)
        CSafeResource::Release(old);
}

void CHudRegistry::Run(CTextConsole* console, const S_HUD_KEYS& keys)
{
    ReferenceCountLock lock;
    DrawHudLine(console, keys);
}

void CHudRegistry::DrawHudLine(CTextConsole* console, const S_HUD_KEYS& keys)
{
    if (keys.ModifiersHeld()) {
        if (keys.toggle)
            m_enabled = !m_enabled;
        if (m_enabled && m_current != nullptr) {
            if (keys.next)
                m_current = m_current->next != nullptr ? m_current->next : m_head;
            if (keys.previous) {
                // The entry before the current one; the last one before the head.
                CHudEntry* before = m_head;
                while (before->next != nullptr && before->next != m_current)
                    before = before->next;
                m_current = before;
            }
        }
    }
    CHudEntry* entry = m_current;
    const bool active = m_enabled && entry != nullptr && entry->callback != nullptr &&
                        entry->GetOwningDevice() == m_device;
    if (console == nullptr)
        return;
    // The line is drawn with the overlay program, which stays selected.
    if (console->GetTarget() != nullptr)
        console->GetTarget()->Select2DPixelShader(kHud2DPixelShader);
    console->SetColor(kFrameColour);
    console->Print("-- QMGL HUD(");
    console->SetColor(kValueColour);
    console->Printf("%2d", static_cast<int>(m_count));
    console->SetColor(kFrameColour);
    console->Print(")[");
    console->SetColor(kValueColour);
    if (!m_enabled) {
        console->Print("DISABLE");
    } else if (entry == nullptr) {
        console->Print("NO_ENTRY");
    } else if (active) {
        console->Printf("%s", entry->GetName(kValueColour));
    } else {
        console->Printf("%s(%s)", entry->GetName(kValueColour), entry->callback != nullptr ? "OTHER" : "INVALID");
    }
    console->SetColor(kFrameColour);
    console->PrintLine("] --");
    if (!active)
        return;
    if (keys.ModifiersHeld())
        entry->callback(entry, console, nullptr, nullptr, nullptr);
    else
        entry->callback(entry, console, entry->WantsInput() ? m_input : nullptr,
                        entry->WantsFirst() ? m_first : nullptr, entry->WantsSecond() ? m_second : nullptr);
}

void CHudRegistry::Destroy()
{
    CSafeResource* held[3] = {nullptr, nullptr, nullptr};
    {
        ReferenceCountLock lock;
        held[0] = m_input;
        held[1] = m_first;
        held[2] = m_second;
        m_input = m_first = m_second = nullptr;
        while (m_head != nullptr)
            UnlinkLocked(m_head);
        if (g_registry == this)
            g_registry = nullptr;
    }
    for (CSafeResource* object : held)
        if (object != nullptr)
            CSafeResource::Release(object);
    IMemoryAllocator* allocator = m_allocator;
    this->~CHudRegistry();
    allocator->Free(this);
}

}  // namespace qmgl
