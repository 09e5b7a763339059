#include "qmgl/core/name_hash.h"

#include <cstdlib>

namespace qmgl {

uint32_t HashName(const char* text, uint32_t count)
{
    if (text == nullptr)
        return 0;
    // Characters are signed: names with bytes of 0x80 and above hash as the
    // content tools hashed them.
    uint32_t hash = static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(text[0])));
    uint32_t weight = 1;
    for (uint32_t i = 0; i < count; ++i) {
        const int32_t character = static_cast<int8_t>(text[i]);
        weight *= 31u;
        hash += static_cast<uint32_t>(character) * weight;
        if (character == 0)
            break;
    }
    return hash;
}

uint32_t HashNameX27(const char* text)
{
    uint32_t hash = 0;
    if (text == nullptr)
        return hash;
    for (; *text != 0; ++text)
        hash = hash * 27u + static_cast<uint32_t>(static_cast<int32_t>(static_cast<int8_t>(*text)));
    return hash;
}

uint32_t HashNameOrHex(const char* text, uint32_t count)
{
    if (text != nullptr && count > 0 && text[0] == '@')
        return static_cast<uint32_t>(std::strtoul(text + 1, nullptr, 16));
    return HashName(text, count);
}

}  // namespace qmgl
