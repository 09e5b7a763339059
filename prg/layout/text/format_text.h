// Layout::FormatText: printf-style formatting into a UTF-16 buffer over a
// typed argument list. Conversions: %d %i (signed), %u %x %X (unsigned),
// %c (one unit), %s and %ls (a UTF-16 string; null prints "(null)"), %%;
// flags '-' (left-justify) and '0' (zero padding), and a decimal width.
// A conversion without an argument, or with one of the wrong type, prints
// nothing and uses no argument; an unknown conversion prints nothing.
//
// Result: the units written before the terminator; -1 for a null buffer or
// format, a capacity below 1, or output that does not fit, which keeps
// capacity - 1 units and the terminator.
//
// Thread rules: pure; any thread.
#pragma once
#include <cstdint>
#include <initializer_list>

namespace Layout {

class FormatArg {
public:
    enum class Kind : uint8_t { Signed, Unsigned, Unit, WideString };

    FormatArg(int32_t value) : m_kind(Kind::Signed), m_signed(value) {}
    FormatArg(int64_t value) : m_kind(Kind::Signed), m_signed(value) {}
    FormatArg(uint32_t value) : m_kind(Kind::Unsigned), m_unsigned(value) {}
    FormatArg(uint64_t value) : m_kind(Kind::Unsigned), m_unsigned(value) {}
    FormatArg(char16_t value) : m_kind(Kind::Unit), m_unit(value) {}
    FormatArg(const char16_t* value) : m_kind(Kind::WideString), m_string(value) {}

    Kind GetKind() const { return m_kind; }
    int64_t GetSigned() const { return m_kind == Kind::Unsigned ? static_cast<int64_t>(m_unsigned) : m_signed; }
    uint64_t GetUnsigned() const { return m_kind == Kind::Signed ? static_cast<uint64_t>(m_signed) : m_unsigned; }
    char16_t GetUnit() const { return m_unit; }
    const char16_t* GetString() const { return m_string; }

private:
    Kind m_kind;
    union {
        int64_t m_signed;
        uint64_t m_unsigned;
        char16_t m_unit;
        const char16_t* m_string;
    };
};

int32_t FormatTextList(char16_t* buffer, int32_t capacity, const char16_t* format,
                       std::initializer_list<FormatArg> args);

template <class... Args>
int32_t FormatText(char16_t* buffer, int32_t capacity, const char16_t* format, const Args&... args)
{
    return FormatTextList(buffer, capacity, format, {FormatArg(args)...});
}

}  // namespace Layout
