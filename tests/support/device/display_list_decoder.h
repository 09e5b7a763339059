// Decodes display-list words into commands, so that tests compare what was
// recorded command by command instead of word by word. Lengths come from the
// device's own DisplayListCommandLength; the stage and slot fields follow the
// device's numbering (ShaderStageIndex: 0 vertex, 1 hull, 2 domain,
// 3 geometry, 4 pixel, 5 compute):
//   13-18 stage programs: stage from the opcode, payload = the program pointer;
//   30 texture: stage in bits 16-23, slot in bits 24-31;
//   44 constant buffer: slot in bits 16-23, stage in bits 24-27;
//   56-61 inline constants: stage from the opcode, slot = the location's
//     buffer (bits 28-31), payload = location then values;
//   62-67 constant arrays: the same, payload = location, (count << 16) |
//     first, then the elements.
// Every other command: stage and slot -1, payload = the words after the
// command word.
//
// Header-only, for the test programs that link the graphics device.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "qmgl/device/display_list/display_list_opcodes.h"
#include "qmgl/device/shader_program.h"

namespace testsupport {

struct DecodedCommand {
    uint32_t opcode = 0;
    uint32_t argument = 0;  // bits 16-31 of the command word
    int32_t stage = -1;     // device stage number, -1 when the command has none
    int32_t slot = -1;      // texture or constant-buffer slot, -1 when none
    std::vector<uint32_t> payload;  // the words after the command word

    // Constant commands (56-67): the packed location, and the value words
    // (behind the location, and for arrays behind the count word).
    uint32_t Location() const { return payload.empty() ? 0 : payload[0]; }
    uint32_t ByteOffset() const { return qmgl::ConstantHandleOffset(Location()); }
    bool IsInlineConstants() const { return opcode >= qmgl::DL_SET_CONSTANTS_VS && opcode <= qmgl::DL_SET_CONSTANTS_CS; }
    bool IsConstantArray() const
    {
        return opcode >= qmgl::DL_SET_CONSTANT_ARRAY_VS && opcode <= qmgl::DL_SET_CONSTANT_ARRAY_CS;
    }
    uint32_t FirstElement() const { return IsConstantArray() && payload.size() > 1 ? (payload[1] & 0xFFFF) : 0; }
    uint32_t ElementCount() const { return IsConstantArray() && payload.size() > 1 ? payload[1] >> 16 : 0; }
    uint32_t ElementSize() const { return IsConstantArray() ? argument : 0; }
    std::vector<uint32_t> Values() const
    {
        const size_t skip = IsConstantArray() ? 2 : 1;
        return payload.size() > skip ? std::vector<uint32_t>(payload.begin() + skip, payload.end())
                                     : std::vector<uint32_t>();
    }
    std::vector<float> FloatValues() const
    {
        const std::vector<uint32_t> words = Values();
        std::vector<float> values(words.size());
        if (!words.empty())
            std::memcpy(values.data(), words.data(), 4 * words.size());
        return values;
    }
    // Stage programs (13-18): the program object the command binds.
    const void* Program() const
    {
        return payload.size() >= 2 ? qmgl::LoadPointer<const void>(payload.data()) : nullptr;
    }

    bool operator==(const DecodedCommand& other) const
    {
        return opcode == other.opcode && argument == other.argument && stage == other.stage &&
               slot == other.slot && payload == other.payload;
    }
};

inline std::ostream& operator<<(std::ostream& out, const DecodedCommand& command)
{
    out << "{op " << command.opcode << ", arg " << command.argument << ", stage " << command.stage << ", slot "
        << command.slot << ", payload [";
    for (size_t n = 0; n < command.payload.size(); ++n)
        out << (n != 0 ? " " : "") << std::hex << "0x" << command.payload[n] << std::dec;
    return out << "]}";
}

// The device stage of a stage-addressed opcode (programs and constants), or -1.
inline int32_t DecodedStageOfOpcode(uint32_t opcode)
{
    using namespace qmgl;
    switch (opcode) {
    case DL_SET_VERTEX_SHADER: case DL_SET_CONSTANTS_VS: case DL_SET_CONSTANT_ARRAY_VS: return kStageVertex;
    case DL_SET_PIXEL_SHADER: case DL_SET_CONSTANTS_PS: case DL_SET_CONSTANT_ARRAY_PS: return kStagePixel;
    case DL_SET_GEOMETRY_SHADER: case DL_SET_CONSTANTS_GS: case DL_SET_CONSTANT_ARRAY_GS: return kStageGeometry;
    case DL_SET_HULL_SHADER: case DL_SET_CONSTANTS_HS: case DL_SET_CONSTANT_ARRAY_HS: return kStageHull;
    case DL_SET_DOMAIN_SHADER: case DL_SET_CONSTANTS_DS: case DL_SET_CONSTANT_ARRAY_DS: return kStageDomain;
    case DL_SET_COMPUTE_SHADER: case DL_SET_CONSTANTS_CS: case DL_SET_CONSTANT_ARRAY_CS: return kStageCompute;
    default: return -1;
    }
}

// Decodes [begin, end). A malformed command (unknown opcode, or one that runs
// past `end`) fails the test and ends the decoding.
inline std::vector<DecodedCommand> DecodeDisplayList(const uint32_t* begin, const uint32_t* end)
{
    std::vector<DecodedCommand> commands;
    const uint32_t* word = begin;
    while (word < end) {
        const size_t length = qmgl::DisplayListCommandLength(word, static_cast<size_t>(end - word));
        if (length == 0) {
            ADD_FAILURE() << "malformed display-list command 0x" << std::hex << *word << " at word "
                          << std::dec << (word - begin);
            break;
        }
        DecodedCommand command;
        command.opcode = qmgl::CommandOpcode(*word);
        command.argument = qmgl::CommandArgument(*word);
        command.payload.assign(word + 1, word + length);
        command.stage = DecodedStageOfOpcode(command.opcode);
        if (command.IsInlineConstants() || command.IsConstantArray()) {
            command.slot = static_cast<int32_t>(qmgl::ConstantHandleSlot(command.Location()));
        } else if (command.opcode == qmgl::DL_SET_TEXTURE) {
            command.stage = static_cast<int32_t>(qmgl::CommandArgLo(*word));
            command.slot = static_cast<int32_t>(qmgl::CommandArgHi(*word));
        } else if (command.opcode == qmgl::DL_SET_CONSTANT_BUFFER) {
            command.slot = static_cast<int32_t>(*word >> 16 & 0xFF);
            command.stage = static_cast<int32_t>(*word >> 24 & 0xF);
        }
        commands.push_back(std::move(command));
        word += length;
    }
    return commands;
}

// Only the commands with the given opcode.
inline std::vector<DecodedCommand> CommandsWithOpcode(const std::vector<DecodedCommand>& commands, uint32_t opcode)
{
    std::vector<DecodedCommand> found;
    for (const DecodedCommand& command : commands) {
        if (command.opcode == opcode)
            found.push_back(command);
    }
    return found;
}

// Builders of expected commands, in the device's conventions.
inline DecodedCommand ExpectInlineConstants(uint32_t opcode, uint32_t location, std::vector<uint32_t> values)
{
    DecodedCommand command;
    command.opcode = opcode;
    command.argument = static_cast<uint32_t>(values.size());
    command.stage = DecodedStageOfOpcode(opcode);
    command.slot = static_cast<int32_t>(qmgl::ConstantHandleSlot(location));
    command.payload.push_back(location);
    command.payload.insert(command.payload.end(), values.begin(), values.end());
    return command;
}

inline DecodedCommand ExpectConstantArray(uint32_t opcode, uint32_t location, uint32_t elementSize, uint32_t first,
                                          uint32_t count, std::vector<uint32_t> values)
{
    DecodedCommand command;
    command.opcode = opcode;
    command.argument = elementSize;
    command.stage = DecodedStageOfOpcode(opcode);
    command.slot = static_cast<int32_t>(qmgl::ConstantHandleSlot(location));
    command.payload.push_back(location);
    command.payload.push_back(count << 16 | first);
    command.payload.insert(command.payload.end(), values.begin(), values.end());
    return command;
}

inline DecodedCommand ExpectProgram(uint32_t opcode, const void* program)
{
    DecodedCommand command;
    command.opcode = opcode;
    command.stage = DecodedStageOfOpcode(opcode);
    command.payload.resize(2);
    qmgl::StorePointer(command.payload.data(), program);
    return command;
}

// Bit patterns of floats, for expected payloads.
inline std::vector<uint32_t> FloatWords(std::initializer_list<float> values)
{
    std::vector<uint32_t> words;
    for (float value : values)
        words.push_back(qmgl::FloatWord(value));
    return words;
}

// The names of the markers open at `at` in [from, ...), outermost first,
// joined by '/'.
inline std::string OpenMarkersAt(const uint32_t* from, const uint32_t* at)
{
    std::vector<std::string> open;
    for (const uint32_t* p = from; p < at;) {
        const uint32_t opcode = qmgl::CommandOpcode(*p);
        if (opcode == qmgl::DL_BEGIN_MARKER) {
            open.emplace_back(reinterpret_cast<const char*>(p + 2));
            p += 2 + qmgl::CommandArgument(*p);
            continue;
        }
        if (opcode == qmgl::DL_END_MARKER && !open.empty())
            open.pop_back();
        ++p;
    }
    std::string path;
    for (const std::string& name : open)
        path += (path.empty() ? "" : "/") + name;
    return path;
}

// Every marker begin ("<name") and end (">") of [from, to) in order.
inline std::vector<std::string> MarkerTrail(const uint32_t* from, const uint32_t* to)
{
    std::vector<std::string> out;
    for (const uint32_t* p = from; p < to;) {
        const uint32_t opcode = qmgl::CommandOpcode(*p);
        if (opcode == qmgl::DL_BEGIN_MARKER) {
            out.push_back("<" + std::string(reinterpret_cast<const char*>(p + 2)));
            p += 2 + qmgl::CommandArgument(*p);
            continue;
        }
        if (opcode == qmgl::DL_END_MARKER)
            out.push_back(">");
        ++p;
    }
    return out;
}

}  // namespace testsupport
