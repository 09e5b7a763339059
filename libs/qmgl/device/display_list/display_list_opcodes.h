// The display-list command vocabulary. A command is a 32-bit word, opcode in
// bits 0-15 and an argument field in bits 16-31, followed by its payload
// words; a 64-bit pointer takes two words, low word first. The length of a
// command follows from its opcode and argument field (and, for a constant
// buffer with contents, from the buffer's size).
//
// Thread rules: pure functions.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace qmgl {

enum DisplayListOpcode : uint32_t {
    DL_BEGIN_SCENE = 0,
    DL_END_SCENE = 1,
    DL_PUSH_TARGETS = 2,
    DL_POP_TARGETS = 3,
    DL_CLEAR = 4,
    DL_SET_VIEWPORTS = 5,
    DL_SET_DEPTH_WRITE = 6,
    DL_SET_WRITE_MASK = 7,
    DL_SET_MULTISAMPLE = 8,
    DL_SET_ANTIALIASED_LINE = 9,
    DL_SET_BLEND_FUNCTION = 10,
    DL_SET_BLEND_ENABLE = 11,
    DL_SET_FILL_MODE = 12,
    DL_SET_VERTEX_SHADER = 13,
    DL_SET_PIXEL_SHADER = 14,
    DL_SET_GEOMETRY_SHADER = 15,
    DL_SET_HULL_SHADER = 16,
    DL_SET_DOMAIN_SHADER = 17,
    DL_SET_COMPUTE_SHADER = 18,
    DL_SET_SCISSOR_ENABLE = 19,
    DL_SET_SCISSOR_RECTS = 20,
    DL_SET_DEPTH_TEST = 21,
    DL_SET_DEPTH_FUNCTION = 22,
    DL_SET_ALPHA_TEST = 23,
    DL_SET_ALPHA_FUNCTION = 24,
    DL_SET_STENCIL_ENABLE = 25,
    DL_SET_STENCIL_FUNCTION = 26,
    DL_SET_STENCIL_OPS = 27,
    DL_SET_STENCIL_WRITE_MASK = 28,
    DL_SET_CULL_MODE = 29,
    DL_SET_TEXTURE = 30,
    DL_SET_PIXEL_UAV = 31,
    DL_SET_COMPUTE_UAV = 32,
    DL_SET_SHADER_RESOURCE = 33,
    DL_SET_DEPTH_BIAS_ENABLE = 34,
    DL_SET_DEPTH_BIAS = 35,
    DL_SET_CLIP_PLANE_MASK = 36,
    DL_SET_CLIP_PLANE = 37,
    DL_SET_POINT_SPRITE = 38,
    DL_SET_POINT_SIZE = 39,
    DL_SET_VERTEX_BUFFER = 40,
    DL_SET_INDEX_BUFFER = 41,
    DL_SET_VERTEX_FORMAT = 42,
    DL_SET_STREAM_OUTPUT = 43,
    DL_SET_CONSTANT_BUFFER = 44,
    DL_DRAW = 45,
    DL_DRAW_INDEXED = 46,
    DL_DRAW_INDEXED_ALL_INSTANCED = 47,
    DL_DRAW_INDEXED_INSTANCED = 48,
    DL_DRAW_INSTANCED = 49,
    DL_DRAW_INSTANCED_INDIRECT = 50,
    DL_DRAW_AUTO = 51,
    DL_DRAW_USER_PRIMITIVES = 52,
    DL_BEGIN_PASS_GROUP = 53,
    DL_END_PASS_GROUP = 54,
    DL_DISPATCH = 55,
    DL_SET_CONSTANTS_VS = 56,
    DL_SET_CONSTANTS_PS = 57,
    DL_SET_CONSTANTS_GS = 58,
    DL_SET_CONSTANTS_HS = 59,
    DL_SET_CONSTANTS_DS = 60,
    DL_SET_CONSTANTS_CS = 61,
    DL_SET_CONSTANT_ARRAY_VS = 62,
    DL_SET_CONSTANT_ARRAY_PS = 63,
    DL_SET_CONSTANT_ARRAY_GS = 64,
    DL_SET_CONSTANT_ARRAY_HS = 65,
    DL_SET_CONSTANT_ARRAY_DS = 66,
    DL_SET_CONSTANT_ARRAY_CS = 67,
    DL_BEGIN_2D = 68,
    DL_END_2D = 69,
    DL_SET_2D_PIXEL_SHADER = 70,
    DL_SET_2D_VERTEX_SHADER = 71,
    DL_DRAW_PRIMITIVE_BUFFER = 72,
    DL_QUAD = 73,
    DL_QUAD_POINTS = 74,
    DL_QUAD_GOURAUD = 75,
    DL_TRIANGLE = 76,
    DL_TRIANGLE_GOURAUD = 77,
    DL_LINE = 78,
    DL_BLIT = 79,
    DL_COPY_TARGET = 80,
    DL_ENABLE_MARKERS = 81,
    DL_BEGIN_MARKER = 82,
    DL_END_MARKER = 83,
    DL_WRAP = 84,
    DL_LIST_START = 85,
    DL_CALLBACK = 86,
    DL_MARKER_TEXT = 87,
    DL_SET_ALPHA_TO_COVERAGE = 88,
    DL_BEGIN_SAMPLER_BATCH = 89,
    DL_END_SAMPLER_BATCH = 90,
    DL_SET_STAGE_SAMPLER_ADDRESS = 91,
    DL_SET_STAGE_SAMPLER_FILTER = 92,
    DL_SET_STAGE_SAMPLER_LOD_BIAS = 93,
    DL_SET_STAGE_SAMPLER_MIN_LOD = 94,
    DL_SET_STAGE_SAMPLER_ANISOTROPY = 95,
    DL_END_FENCE = 96,
    DL_END_TIMESTAMP = 97,
    DL_SET_2D_SCALE = 98,
    DL_FLUSH_2D = 99,
    DL_SET_COLOR_SCALE = 100,
    DL_SET_TEXTURE_VIEW = 101,
    DL_DRAW_INDEXED_INSTANCED_INDIRECT = 102,
    DL_QUERY = 103,
    DL_COPY_DEPTH = 104,
    DL_COPY_TEXTURE = 105,
};
constexpr uint32_t kDisplayListOpcodeCount = 106;

// The sentinel of a wrap or list marker before and after the dispatcher passed it.
constexpr uint32_t kWrapSentinelPending = 0xAAAAAAAAu;
constexpr uint32_t kWrapSentinelPassed = 0xBBBBBBBBu;
// Bit 28 of a constant-buffer command: the buffer's contents follow.
constexpr uint32_t kConstantBufferContentsFlag = 1u << 28;
// The target field of the blend-function command that names every target.
constexpr uint32_t kBlendAllTargets = 0xFF;
// Bit 21 of a vertex-buffer command: the stream steps per instance.
constexpr uint32_t kVertexBufferPerInstance = 1u << 21;
// The argument of a copy command (80) whose two payload objects are
// buffers (CBufferObject) rather than render targets.
constexpr uint32_t kCopyTargetBuffers = 1;
// Bit 31 of a query command: the query ends (else it begins).
constexpr uint32_t kQueryEnd = 1u << 31;

constexpr uint32_t MakeCommand(uint32_t opcode, uint32_t argument) { return (opcode & 0xFFFF) | argument << 16; }
constexpr uint32_t CommandOpcode(uint32_t word) { return word & 0xFFFF; }
constexpr uint32_t CommandArgument(uint32_t word) { return word >> 16; }
constexpr uint32_t CommandArgLo(uint32_t word) { return word >> 16 & 0xFF; }
constexpr uint32_t CommandArgHi(uint32_t word) { return word >> 24; }

// A float payload word: its bit pattern.
inline uint32_t FloatWord(float value)
{
    uint32_t word;
    std::memcpy(&word, &value, sizeof(word));
    return word;
}

// A pointer as two payload words, low word first.
inline void StorePointer(uint32_t* words, const void* pointer)
{
    const auto value = reinterpret_cast<uintptr_t>(pointer);
    words[0] = static_cast<uint32_t>(value);
    words[1] = static_cast<uint32_t>(static_cast<uint64_t>(value) >> 32);
}
template <class T>
T* LoadPointer(const uint32_t* words)
{
    const uint64_t value = words[0] | static_cast<uint64_t>(words[1]) << 32;
    return reinterpret_cast<T*>(static_cast<uintptr_t>(value));
}

// Words of the command at `words` (command word included), or 0 when the
// opcode is unknown, a count exceeds its array, or the command does not fit
// in the `available` words. Reads no word beyond `available`.
size_t DisplayListCommandLength(const uint32_t* words, size_t available);

// True when [begin, end) is a whole number of well-formed commands.
bool VerifyDisplayListSegment(const uint32_t* begin, const uint32_t* end);

}  // namespace qmgl
