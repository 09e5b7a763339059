#include "qmgl/core/file/path_text.h"

#include <atomic>

#include "host/os/text.h"
#include "qmgl/core/file/file_result.h"

namespace qmgl {
namespace {
// Written under the file system's lock at set-up; read by any thread.
std::atomic<uint32_t> g_codePage{kCodePageAnsi};
}  // namespace

void SetProcessCodePage(uint32_t codePage)
{
    g_codePage.store(codePage, std::memory_order_relaxed);
}

uint32_t GetProcessCodePage()
{
    return g_codePage.load(std::memory_order_relaxed);
}

const char* PathCharNextA(uint32_t codePage, const char* text)
{
    if (codePage != kCodePageAnsi && codePage != kCodePageUtf8)
        return nullptr;
    if (text == nullptr)
        return nullptr;
    const auto lead = static_cast<unsigned char>(*text);
    if (lead == 0)
        return codePage == kCodePageAnsi ? text : nullptr;
    int step = 1;
    if ((lead & 0xE0) == 0xC0)
        step = 2;
    else if ((lead & 0xF0) == 0xE0)
        step = 3;
    else if ((lead & 0xF8) == 0xF0)
        step = 4;
    // A sequence cut short by the end of the text stops at its 0.
    for (int i = 1; i < step; ++i) {
        if (text[i] == 0)
            return text + i;
    }
    return text + step;
}

const char* FindLastPathCharA(const char* text, char c)
{
    const uint32_t codePage = GetProcessCodePage();
    const char* found = nullptr;
    for (const char* p = text; p != nullptr;) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte < 0x20 || byte == 0x7F)
            break;
        if (*p == c)
            found = p;
        const char* next = PathCharNextA(codePage, p);
        if (next == p)
            break;
        p = next;
    }
    return found;
}

int32_t ConvertPathToWide(const char* text, char16_t* destination, int32_t capacity)
{
    if (text == nullptr || destination == nullptr || capacity <= 0)
        return kFileTextTooLong;
    const int64_t length =
        host::os::Utf8ToUtf16(text, destination, static_cast<size_t>(capacity));
    return length < 0 ? kFileTextTooLong : static_cast<int32_t>(length);
}

int32_t ConvertPathToNarrow(const char16_t* text, char* destination, int32_t capacity)
{
    if (text == nullptr || destination == nullptr || capacity <= 0)
        return kFileTextTooLong;
    const int64_t length =
        host::os::Utf16ToUtf8(text, destination, static_cast<size_t>(capacity));
    return length < 0 ? kFileTextTooLong : static_cast<int32_t>(length);
}

}  // namespace qmgl
