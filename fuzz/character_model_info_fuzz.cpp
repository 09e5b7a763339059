// Fuzzes the boot model table: any text builds a table or none, and
// parsing the same text again over a filled table gives the same table
// (a parse replaces every list).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "character/model/character_model_info.h"

namespace {

volatile uint64_t g_modelInfoSink;

void CheckModelInfo(bool condition)
{
    if (!condition)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<char> text(data, data + size);
    text.push_back('\0');
    Character::CharacterModelInfo first;
    first.Parse(text.data());
    Character::CharacterModelInfo second;
    second.Parse("<M version=\"1\"><Character name=\"KAGOME\"><Invisible name=\"x\"/></Character></M>");
    second.Parse(text.data());
    uint64_t sum = 0;
    for (int32_t type = -1; type <= Character::CharacterModelInfo::kTypeCount; ++type) {
        const std::vector<std::string>* a = first.GetHiddenParts(type);
        const std::vector<std::string>* b = second.GetHiddenParts(type);
        CheckModelInfo((a == nullptr) == (b == nullptr));
        CheckModelInfo(a == nullptr || *a == *b);
        CheckModelInfo(a == nullptr || (type >= 0 && type < Character::CharacterModelInfo::kTypeCount));
        sum += a != nullptr ? a->size() : 0;
    }
    g_modelInfoSink = sum;
    return 0;
}
