// Names and texts of the script runtime are handled as views {text, length}
// into the loaded program image: never copied, not necessarily terminated.
// The empty view is {null, 0}; a view owns nothing.
//
// Every by-name operation hashes its name with HashScriptName, and the same
// hash is stored beside each name in a program image, so the two must agree
// bit for bit.
#pragma once
#include <cstdint>

namespace qmgl {

class CScriptTextView {
public:
    constexpr CScriptTextView() = default;
    constexpr CScriptTextView(const char* text, uint64_t length) : m_text(text), m_length(length) {}

    const char* GetText() const { return m_text; }
    uint64_t GetLength() const { return m_length; }
    bool IsEmpty() const { return m_length == 0; }
    void Clear() { *this = CScriptTextView(); }
    void Swap(CScriptTextView& other);
    char At(uint64_t position) const { return m_text[position]; }

    const char* Begin() const { return m_text; }
    const char* End() const { return Offset(m_length); }
    const char* Last() const { return Offset(m_length - 1); }
    // One before the first byte: the sentinel of the reverse searches.
    const char* BeforeFirst() const { return Offset(UINT64_MAX); }

    // The first position at or after `start` where the whole needle lies in
    // the view; End when there is none, when `start` is outside the view or
    // the needle is empty.
    const char* Find(CScriptTextView needle, const char* start) const;
    const char* Find(char byte, const char* start) const;
    const char* Find(const char* text, uint64_t length, const char* start) const;
    // Searching backwards from `start`: the LAST byte of the first match that
    // lies wholly in the view and ends at or before `start`; BeforeFirst when
    // there is none, when `start` is outside the view or the needle is empty.
    const char* ReverseFind(CScriptTextView needle, const char* start) const;
    const char* ReverseFind(char byte, const char* start) const;
    const char* ReverseFind(const char* text, uint64_t length, const char* start) const;

    bool Equals(CScriptTextView other) const;
    // The text must hold the view's bytes and end exactly at its length.
    bool Equals(const char* zeroTerminated) const;
    bool NotEquals(CScriptTextView other) const { return !Equals(other); }
    // Unsigned byte order; a proper prefix is the smaller.
    bool Less(CScriptTextView other) const;
    bool Greater(CScriptTextView other) const { return other.Less(*this); }

private:
    // m_text + delta without pointer arithmetic on a null or past-the-start
    // pointer, so that the sentinels stay defined for every view.
    const char* Offset(uint64_t delta) const
    {
        return reinterpret_cast<const char*>(reinterpret_cast<uintptr_t>(m_text) + delta);
    }

    const char* m_text = nullptr;
    uint64_t m_length = 0;
};

// h = h ^ ((h << 6) + (h >> 2) + 0x9E3779B9 + c) over the bytes taken as
// signed 8-bit values, in unsigned 32-bit arithmetic; the empty name is 0.
uint32_t HashScriptName(CScriptTextView name);
// The bytes before the terminator; a null text hashes as the empty name.
uint32_t HashScriptName(const char* zeroTerminated);

}  // namespace qmgl
