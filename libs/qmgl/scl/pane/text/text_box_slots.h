// The text slots of a text box: a ring of n strings. SetText writes the
// slot being written; the next draw advances the ring so that the new
// string is shown while the following one is written, which keeps a string
// that a render job still reads from being overwritten.
//
// Thread rules: the text box's update and draw, one at a time.
#pragma once
#include <cstdint>

namespace qmgl::scl {

class CAllocatorHolder;

class CTextBoxSlots {
public:
    static constexpr uint32_t kFlagChanged = 0x100000;     // text or size changed since the last render
    static constexpr uint32_t kFlagMeasured = 0x200000;    // the measurement of the current string is valid
    static constexpr uint32_t kFlagNewString = 0x8000000;  // advance the ring at the next draw

    CTextBoxSlots() = default;
    ~CTextBoxSlots() { Release(); }
    CTextBoxSlots(const CTextBoxSlots&) = delete;
    CTextBoxSlots& operator=(const CTextBoxSlots&) = delete;

    // `count` empty strings on the holder; false for a count below 1 or
    // without memory.
    bool Init(CAllocatorHolder* holder, int32_t count);
    void Release();

    // Copies `length` units (negative: to the terminator; null text: empty)
    // into the slot being written unless it is that slot's own string;
    // marks the text changed and the measurement stale. True when a new
    // string was stored.
    bool SetText(const char16_t* text, int32_t length);
    // The written slot's string while a new one waits, else the shown one;
    // null when that index is outside the slots.
    const char16_t* GetCurrentText() const;
    // Advances the ring when a new string waits and returns the shown
    // string; null when none is shown or it is empty.
    const char16_t* TakeShownText();

    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags, bool on) { m_flags = on ? m_flags | flags : m_flags & ~flags; }
    int32_t GetCount() const { return m_count; }
    int32_t GetShownIndex() const { return m_shown; }
    int32_t GetWriteIndex() const { return m_write; }
    const char16_t* GetSlot(int32_t index) const;

private:
    struct S_SLOT {
        char16_t* units;
        uint32_t length;
        uint32_t capacity;
    };

    CAllocatorHolder* m_holder = nullptr;  // counted
    S_SLOT* m_slots = nullptr;
    int32_t m_count = 0;
    int32_t m_shown = -1;
    int32_t m_write = 0;
    uint32_t m_flags = 0;
};

}  // namespace qmgl::scl
