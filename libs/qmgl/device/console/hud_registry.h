// The HUD registry: the process-wide list of HUD entries that a key
// combination switches on and cycles through, and the one-line header that
// names the current entry. Every list change, query and the drawing hold the
// engine's reference-count lock, so entries may come and go on any thread.
#pragma once
#include <cstdint>

#include "qmgl/core/resource.h"

namespace qmgl {

class CGraphicsDevice;
class CHudRegistry;
class CTextConsole;
class IMemoryAllocator;

// The keys of one HUD line, as the platform input layer reports them: they
// count only when the input is active and both modifier bits (0 and 2) are held.
struct S_HUD_KEYS {
    bool active = false;
    uint32_t modifiers = 0;
    bool toggle = false;
    bool next = false;
    bool previous = false;
    bool ModifiersHeld() const { return active && (modifiers & 5u) == 5u; }
};

class CHudEntry : public CSafeResource {
public:
    using Callback = void (*)(CHudEntry* entry, CTextConsole* console, CSafeResource* input, CSafeResource* first,
                              CSafeResource* second);
    // Registers with the registry when one exists.
    CHudEntry();
    ~CHudEntry() override;

    virtual const char* GetName(uint32_t colour) = 0;
    virtual CGraphicsDevice* GetOwningDevice() = 0;
    virtual bool WantsSecond() const { return false; }
    virtual bool WantsInput() const { return false; }
    virtual bool WantsFirst() const { return false; }

    CHudEntry* next = nullptr;
    Callback callback = nullptr;  // null: inactive
};

class CHudRegistry final : public CSafeResource {
public:
    // The registry, made once from `allocator` (null: none is made).
    static CHudRegistry* Create(IMemoryAllocator* allocator);
    static CHudRegistry* Get();

    void AddEntry(CHudEntry* entry);
    void AddEntryAndMakeCurrent(CHudEntry* entry);
    void RemoveEntry(CHudEntry* entry);
    void SetEnabled(bool enabled);
    bool IsEnabled() const;
    CHudEntry* GetCurrentEntry() const;
    uint32_t GetEntryCount() const;
    void AttachDevice(CGraphicsDevice* device) { m_device = device; }
    CGraphicsDevice* GetDevice() const { return m_device; }
    // The bound objects: the new one gains a reference, the old one loses one.
    void SetInput(CSafeResource* input) { Swap(&m_input, input); }
    void SetFirst(CSafeResource* first) { Swap(&m_first, first); }
    void SetSecond(CSafeResource* second) { Swap(&m_second, second); }

    // Prints the header line on `console` and runs the current entry.
    void Run(CTextConsole* console, const S_HUD_KEYS& keys);

    void Destroy() override;

private:
    explicit CHudRegistry(IMemoryAllocator* allocator) : m_allocator(allocator) {}
    static void Swap(CSafeResource** slot, CSafeResource* value);
    void DrawHudLine(CTextConsole* console, const S_HUD_KEYS& keys);
    void UnlinkLocked(CHudEntry* entry);
    bool IsListedLocked(const CHudEntry* entry) const;

    IMemoryAllocator* m_allocator;
    CHudEntry* m_head = nullptr;
    CHudEntry* m_current = nullptr;
    uint16_t m_count = 0;
    bool m_enabled = false;
    CSafeResource* m_input = nullptr;
    CSafeResource* m_first = nullptr;
    CSafeResource* m_second = nullptr;
    CGraphicsDevice* m_device = nullptr;
};

}  // namespace qmgl
