#include "qmgl/script/module/script_text_view.h"

#include <cstring>
#include <utility>

namespace qmgl {
namespace {

// Added to every step of the name hash.
constexpr uint32_t kNameHashStep = 0x9E3779B9u;

}  // namespace

void CScriptTextView::Swap(CScriptTextView& other)
{
    std::swap(m_text, other.m_text);
    std::swap(m_length, other.m_length);
}

const char* CScriptTextView::Find(CScriptTextView needle, const char* start) const
{
    return Find(needle.m_text, needle.m_length, start);
}

const char* CScriptTextView::Find(char byte, const char* start) const
{
    return Find(&byte, 1, start);
}

const char* CScriptTextView::Find(const char* text, uint64_t length, const char* start) const
{
    const uintptr_t begin = reinterpret_cast<uintptr_t>(m_text);
    const uintptr_t at = reinterpret_cast<uintptr_t>(start);
    if (length == 0 || text == nullptr || at < begin || at - begin > m_length)
        return End();
    for (uint64_t position = at - begin; m_length - position >= length; ++position) {
        if (std::memcmp(m_text + position, text, length) == 0)
            return m_text + position;
    }
    return End();
}

const char* CScriptTextView::ReverseFind(CScriptTextView needle, const char* start) const
{
    return ReverseFind(needle.m_text, needle.m_length, start);
}

const char* CScriptTextView::ReverseFind(char byte, const char* start) const
{
    return ReverseFind(&byte, 1, start);
}

const char* CScriptTextView::ReverseFind(const char* text, uint64_t length, const char* start) const
{
    const uintptr_t begin = reinterpret_cast<uintptr_t>(m_text);
    const uintptr_t at = reinterpret_cast<uintptr_t>(start);
    if (length == 0 || text == nullptr || at < begin || at - begin >= m_length)
        return BeforeFirst();
    // `last` is the position of the match's last byte.
    for (uint64_t last = at - begin + 1; last >= length; --last) {
        if (std::memcmp(m_text + last - length, text, length) == 0)
            return m_text + last - 1;
    }
    return BeforeFirst();
}

bool CScriptTextView::Equals(CScriptTextView other) const
{
    return m_length == other.m_length &&
           (m_length == 0 || std::memcmp(m_text, other.m_text, m_length) == 0);
}

bool CScriptTextView::Equals(const char* zeroTerminated) const
{
    if (zeroTerminated == nullptr)
        return m_length == 0;
    for (uint64_t i = 0; i < m_length; ++i) {
        // A terminator before the view's end means the text is shorter.
        if (zeroTerminated[i] == '\0' || zeroTerminated[i] != m_text[i])
            return false;
    }
    return zeroTerminated[m_length] == '\0';
}

bool CScriptTextView::Less(CScriptTextView other) const
{
    const uint64_t shorter = m_length < other.m_length ? m_length : other.m_length;
    const int order = shorter == 0 ? 0 : std::memcmp(m_text, other.m_text, shorter);
    return order < 0 || (order == 0 && m_length < other.m_length);
}

uint32_t HashScriptName(CScriptTextView name)
{
    uint32_t hash = 0;
    for (uint64_t i = 0; i < name.GetLength(); ++i) {
        // Bytes of 0x80 and above count as negative values.
        const uint32_t byte = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(name.At(i))));
        hash ^= (hash << 6) + (hash >> 2) + kNameHashStep + byte;
    }
    return hash;
}

uint32_t HashScriptName(const char* zeroTerminated)
{
    if (zeroTerminated == nullptr)
        return 0;
    return HashScriptName(CScriptTextView(zeroTerminated, std::strlen(zeroTerminated)));
}

}  // namespace qmgl
