#include "layout/text/format_text.h"

namespace Layout {
namespace {

// Widths past this are read as this: no field is wider than a buffer.
constexpr int64_t kMaxFieldWidth = 1 << 20;
constexpr char16_t kNullString[] = u"(null)";

class FormatOutput {
public:
    FormatOutput(char16_t* buffer, int32_t capacity) : m_buffer(buffer), m_room(capacity - 1) {}

    void Put(char16_t unit)
    {
        if (m_written < m_room)
            m_buffer[m_written++] = unit;
        else
            m_overflow = true;
    }
    void Repeat(char16_t unit, int64_t count)
    {
        for (int64_t i = 0; i < count && !m_overflow; ++i)
            Put(unit);
    }
    int32_t Finish()
    {
        m_buffer[m_written] = 0;
        return m_overflow ? -1 : m_written;
    }

private:
    char16_t* m_buffer;
    int32_t m_room;
    int32_t m_written = 0;
    bool m_overflow = false;
};

struct FieldSpec {
    bool left = false;
    bool zero = false;
    int64_t width = 0;
};

// Puts a field's body (sign, then digits or text) padded to the width.
void PutField(FormatOutput& out, const FieldSpec& spec, char16_t sign, const char16_t* body, int64_t length,
              bool numeric)
{
    const int64_t total = length + (sign != 0 ? 1 : 0);
    const int64_t pad = spec.width > total ? spec.width - total : 0;
    if (!spec.left && !(spec.zero && numeric))
        out.Repeat(u' ', pad);
    if (sign != 0)
        out.Put(sign);
    if (!spec.left && spec.zero && numeric)
        out.Repeat(u'0', pad);
    for (int64_t i = 0; i < length; ++i)
        out.Put(body[i]);
    if (spec.left)
        out.Repeat(u' ', pad);
}

void PutNumber(FormatOutput& out, const FieldSpec& spec, uint64_t magnitude, bool negative, uint32_t base,
               bool upper)
{
    const char16_t* digits = upper ? u"0123456789ABCDEF" : u"0123456789abcdef";
    char16_t text[24];
    int64_t at = sizeof(text) / sizeof(text[0]);
    do {
        text[--at] = digits[magnitude % base];
        magnitude /= base;
    } while (magnitude != 0);
    const int64_t length = static_cast<int64_t>(sizeof(text) / sizeof(text[0])) - at;
    PutField(out, spec, negative ? u'-' : 0, text + at, length, true);
}

bool IsInteger(const FormatArg& arg)
{
    return arg.GetKind() == FormatArg::Kind::Signed || arg.GetKind() == FormatArg::Kind::Unsigned;
}

}  // namespace

int32_t FormatTextList(char16_t* buffer, int32_t capacity, const char16_t* format,
                       std::initializer_list<FormatArg> args)
{
    if (buffer == nullptr || capacity < 1)
        return -1;
    FormatOutput out(buffer, capacity);
    if (format == nullptr) {
        out.Finish();
        return -1;
    }
    const FormatArg* next = args.begin();
    const FormatArg* end = args.end();
    for (const char16_t* c = format; *c != 0; ++c) {
        if (*c != u'%') {
            out.Put(*c);
            continue;
        }
        ++c;
        FieldSpec spec;
        for (;; ++c) {
            if (*c == u'-')
                spec.left = true;
            else if (*c == u'0')
                spec.zero = true;
            else
                break;
        }
        for (; *c >= u'0' && *c <= u'9'; ++c)
            spec.width = spec.width >= kMaxFieldWidth ? kMaxFieldWidth : spec.width * 10 + (*c - u'0');
        if (*c == u'l' && c[1] == u's')
            ++c;
        const char16_t conversion = *c;
        if (conversion == 0)
            break;
        if (conversion == u'%') {
            out.Put(u'%');
            continue;
        }
        const bool have = next != end;
        switch (conversion) {
        case u'd':
        case u'i':
            if (have && IsInteger(*next)) {
                const int64_t value = (next++)->GetSigned();
                const uint64_t magnitude =
                    value < 0 ? static_cast<uint64_t>(-(value + 1)) + 1 : static_cast<uint64_t>(value);
                PutNumber(out, spec, magnitude, value < 0, 10, false);
            }
            break;
        case u'u':
        case u'x':
        case u'X':
            if (have && IsInteger(*next))
                PutNumber(out, spec, (next++)->GetUnsigned(), false, conversion == u'u' ? 10 : 16,
                          conversion == u'X');
            break;
        case u'c':
            if (have && next->GetKind() == FormatArg::Kind::Unit) {
                const char16_t unit = (next++)->GetUnit();
                PutField(out, spec, 0, &unit, 1, false);
            }
            break;
        case u's':
            if (have && next->GetKind() == FormatArg::Kind::WideString) {
                const char16_t* text = (next++)->GetString();
                if (text == nullptr)
                    text = kNullString;
                int64_t length = 0;
                while (text[length] != 0)
                    ++length;
                PutField(out, spec, 0, text, length, false);
            }
            break;
        default:
            break;
        }
    }
    return out.Finish();
}

}  // namespace Layout
