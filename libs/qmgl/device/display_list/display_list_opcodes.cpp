#include "qmgl/device/display_list/display_list_opcodes.h"

#include "host/gpu/resource/resource.h"
#include "qmgl/device/texture/target_stack_entry.h"

namespace qmgl {
namespace {

// Fixed lengths in words; 0 marks the commands whose length depends on
// their argument field or payload.
constexpr uint8_t kFixedLength[kDisplayListOpcodeCount] = {
    3, 2, 0, 2, 3, 0, 1, 1, 1, 1,          // 0-9
    2, 1, 1, 3, 3, 3, 3, 3, 3, 1,          // 10-19
    0, 1, 1, 1, 1, 1, 2, 2, 1, 1,          // 20-29
    5, 3, 3, 3, 1, 3, 2, 5, 1, 2,          // 30-39
    4, 3, 3, 4, 0, 3, 3, 2, 4, 5,          // 40-49
    4, 1, 0, 1, 1, 4, 0, 0, 0, 0,          // 50-59
    0, 0, 0, 0, 0, 0, 0, 0, 1, 1,          // 60-69
    3, 3, 5, 11, 19, 22, 15, 17, 7, 11,    // 70-79
    5, 1, 0, 1, 2, 1, 5, 0, 1, 1,          // 80-89
    1, 2, 2, 2, 2, 2, 3, 3, 3, 1,          // 90-99
    5, 3, 4, 3, 11, 5,                     // 100-105
};

// Words of a variable-length command, 0 when malformed. `available` >= 1.
uint64_t VariableLength(const uint32_t* words, size_t available)
{
    const uint32_t word = words[0];
    const uint32_t opcode = CommandOpcode(word);
    const uint32_t argument = CommandArgument(word);
    switch (opcode) {
    case DL_PUSH_TARGETS: {
        if (available < 2)
            return 0;
        const uint32_t count = words[1] & 0xFF;
        if (count > kMaxColorTargets)
            return 0;
        const bool resetViewport = (words[1] >> 8 & 0xFF) != 0;
        return 6 + 2ull * count + (resetViewport ? 0 : 8);
    }
    case DL_SET_VIEWPORTS:
        return argument <= kMaxViewports ? 1 + 6ull * argument : 0;
    case DL_SET_SCISSOR_RECTS:
        return argument <= kMaxViewports ? 1 + 4ull * argument : 0;
    case DL_SET_CONSTANT_BUFFER: {
        if ((word & kConstantBufferContentsFlag) == 0)
            return 3;
        if (available < 3)
            return 0;
        const auto* buffer = LoadPointer<const host::gpu::Buffer>(words + 1);
        if (buffer == nullptr)
            return 0;
        return 3 + (static_cast<uint64_t>(buffer->GetDesc().byteWidth) + 3) / 4;
    }
    case DL_DRAW_USER_PRIMITIVES: {
        if (available < 2)
            return 0;
        const uint64_t bytes = static_cast<uint64_t>(words[1]) * CommandArgHi(word);
        return 2 + (bytes + 3) / 4;
    }
    case DL_SET_CONSTANTS_VS:
    case DL_SET_CONSTANTS_PS:
    case DL_SET_CONSTANTS_GS:
    case DL_SET_CONSTANTS_HS:
    case DL_SET_CONSTANTS_DS:
    case DL_SET_CONSTANTS_CS:
        return 2ull + argument;
    case DL_SET_CONSTANT_ARRAY_VS:
    case DL_SET_CONSTANT_ARRAY_PS:
    case DL_SET_CONSTANT_ARRAY_GS:
    case DL_SET_CONSTANT_ARRAY_HS:
    case DL_SET_CONSTANT_ARRAY_DS:
    case DL_SET_CONSTANT_ARRAY_CS: {
        if (available < 3)
            return 0;
        const uint64_t bytes = static_cast<uint64_t>(words[2] >> 16) * argument;
        return bytes % 4 == 0 ? 3 + bytes / 4 : 0;
    }
    case DL_BEGIN_MARKER:
        return 2ull + argument;
    case DL_MARKER_TEXT:
        return 1ull + argument;
    default:
        return 0;
    }
}

}  // namespace

size_t DisplayListCommandLength(const uint32_t* words, size_t available)
{
    if (words == nullptr || available == 0)
        return 0;
    const uint32_t opcode = CommandOpcode(words[0]);
    if (opcode >= kDisplayListOpcodeCount)
        return 0;
    const uint64_t length = kFixedLength[opcode] != 0 ? kFixedLength[opcode] : VariableLength(words, available);
    if (length == 0 || length > available)
        return 0;
    return static_cast<size_t>(length);
}

bool VerifyDisplayListSegment(const uint32_t* begin, const uint32_t* end)
{
    if (begin == nullptr || end < begin)
        return false;
    while (begin < end) {
        const size_t length = DisplayListCommandLength(begin, static_cast<size_t>(end - begin));
        if (length == 0)
            return false;
        begin += length;
    }
    return true;
}

}  // namespace qmgl
