#include "qmgl/scl/pane/pane_block.h"

#include <cstring>

#include "qmgl/scl/container/allocator_holder.h"
#include "qmgl/scl/container/layout_arena.h"

namespace qmgl::scl {
namespace {

constexpr uint64_t kPaneAlignment = 16;

uint64_t RoundToPaneAlignment(uint64_t value)
{
    return (value + kPaneAlignment - 1) & ~(kPaneAlignment - 1);
}

uint64_t StringBytes(const char* text)
{
    return text != nullptr ? std::strlen(text) + 1 : 0;
}

}  // namespace

uint64_t GetPaneBlockSize(uint64_t objectSize, const char* name, const char* text)
{
    const uint64_t nameBytes = name != nullptr ? StringBytes(name) : 1;
    return RoundToPaneAlignment(objectSize) + 2 * sizeof(Math::Matrix44) + nameBytes + StringBytes(text);
}

bool AllocatePaneBlock(LayoutArena* arena, uint64_t objectSize, const char* name, const char* text,
                       S_PANE_BLOCK* out)
{
    if (arena == nullptr)
        return false;
    auto* memory = static_cast<unsigned char*>(
        arena->AllocateAligned(GetPaneBlockSize(objectSize, name, text), kPaneAlignment, &kLayoutTag));
    if (memory == nullptr)
        return false;
    out->source = arena->mode;
    out->object = memory;
    unsigned char* cursor = memory + RoundToPaneAlignment(objectSize);
    out->world = reinterpret_cast<Math::Matrix44*>(cursor);
    out->local = out->world + 1;
    cursor += 2 * sizeof(Math::Matrix44);
    auto* nameCopy = reinterpret_cast<char*>(cursor);
    const uint64_t nameBytes = name != nullptr ? StringBytes(name) : 1;
    if (name != nullptr)
        std::memcpy(nameCopy, name, nameBytes);
    else
        nameCopy[0] = '\0';
    out->name = nameCopy;
    cursor += nameBytes;
    out->text = nullptr;
    if (text != nullptr) {
        std::memcpy(cursor, text, StringBytes(text));
        out->text = reinterpret_cast<char*>(cursor);
    }
    return true;
}

}  // namespace qmgl::scl
