#include "host/os/text.h"

namespace host::os {
namespace {

// Decodes one code point; returns the bytes used, 0 at the end, -1 when malformed.
int DecodeUtf8(const unsigned char* s, char32_t* out)
{
    const unsigned char lead = s[0];
    if (lead == 0)
        return 0;
    if (lead < 0x80) {
        *out = lead;
        return 1;
    }
    int length = 0;
    char32_t value = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
    } else {
        return -1;
    }
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return -1;
        value = (value << 6) | (s[i] & 0x3F);
    }
    static const char32_t kSmallest[5] = {0, 0, 0x80, 0x800, 0x10000};
    if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return -1;
    *out = value;
    return length;
}

}  // namespace

int64_t Utf8ToUtf16(const char* source, char16_t* destination, size_t capacity)
{
    if (source == nullptr || destination == nullptr || capacity == 0)
        return -1;
    const auto* s = reinterpret_cast<const unsigned char*>(source);
    size_t written = 0;
    for (;;) {
        char32_t cp = 0;
        const int used = DecodeUtf8(s, &cp);
        if (used < 0)
            return -1;
        if (used == 0)
            break;
        s += used;
        const size_t units = cp >= 0x10000 ? 2 : 1;
        if (written + units >= capacity)
            return -1;
        if (units == 2) {
            cp -= 0x10000;
            destination[written++] = static_cast<char16_t>(0xD800 + (cp >> 10));
            destination[written++] = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            destination[written++] = static_cast<char16_t>(cp);
        }
    }
    destination[written] = 0;
    return static_cast<int64_t>(written);
}

int64_t Utf16ToUtf8(const char16_t* source, char* destination, size_t capacity)
{
    if (source == nullptr || destination == nullptr || capacity == 0)
        return -1;
    size_t written = 0;
    for (size_t i = 0; source[i] != 0; ++i) {
        char32_t cp = source[i];
        if (cp >= 0xD800 && cp <= 0xDBFF) {
            const char32_t low = source[i + 1];
            if (low < 0xDC00 || low > 0xDFFF)
                return -1;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
            ++i;
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return -1;
        }
        unsigned char bytes[4];
        size_t length = 0;
        if (cp < 0x80) {
            bytes[length++] = static_cast<unsigned char>(cp);
        } else if (cp < 0x800) {
            bytes[length++] = static_cast<unsigned char>(0xC0 | (cp >> 6));
            bytes[length++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            bytes[length++] = static_cast<unsigned char>(0xE0 | (cp >> 12));
            bytes[length++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            bytes[length++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        } else {
            bytes[length++] = static_cast<unsigned char>(0xF0 | (cp >> 18));
            bytes[length++] = static_cast<unsigned char>(0x80 | ((cp >> 12) & 0x3F));
            bytes[length++] = static_cast<unsigned char>(0x80 | ((cp >> 6) & 0x3F));
            bytes[length++] = static_cast<unsigned char>(0x80 | (cp & 0x3F));
        }
        if (written + length >= capacity)
            return -1;
        for (size_t k = 0; k < length; ++k)
            destination[written++] = static_cast<char>(bytes[k]);
    }
    destination[written] = '\0';
    return static_cast<int64_t>(written);
}

}  // namespace host::os
