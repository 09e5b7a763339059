#include "qmgl/scl/text/text_command.h"

#include <cstring>

namespace qmgl::scl {

S_TEXT_COMMAND MakeTextCommand(int32_t kind)
{
    S_TEXT_COMMAND command;
    std::memset(&command, 0, sizeof(command));
    command.kind = kind;
    return command;
}

S_TEXT_COMMAND MakeCharacterCommand(char16_t code, int32_t font)
{
    S_TEXT_COMMAND command = MakeTextCommand(kTextCharacter);
    command.character.code = code;
    command.character.font = font;
    return command;
}

S_TEXT_COMMAND MakePositionCommand(float x, float y, bool xGiven, bool yGiven, bool relative)
{
    S_TEXT_COMMAND command = MakeTextCommand(kTextSetPosition);
    command.position.x = x;
    command.position.y = y;
    command.position.xGiven = xGiven ? 1 : 0;
    command.position.yGiven = yGiven ? 1 : 0;
    command.position.relative = relative ? 1 : 0;
    return command;
}

S_TEXT_COMMAND MakePushCommand(float x, float y, bool useCurrentX, bool useCurrentY)
{
    S_TEXT_COMMAND command = MakeTextCommand(kTextPushPosition);
    command.push.x = x;
    command.push.y = y;
    command.push.useCurrentX = useCurrentX ? 1 : 0;
    command.push.useCurrentY = useCurrentY ? 1 : 0;
    return command;
}

S_TEXT_COMMAND MakeValueCommand(int32_t kind, int32_t value)
{
    S_TEXT_COMMAND command = MakeTextCommand(kind);
    command.value.value = value;
    return command;
}

S_TEXT_COMMAND MakeColourCommand(int32_t kind, uint32_t colour)
{
    S_TEXT_COMMAND command = MakeTextCommand(kind);
    command.colour.colour = colour;
    return command;
}

const uint8_t* GetCommandText(const S_TEXT_COMMAND& command, uint32_t* count)
{
    *count = 0;
    if (command.kind != kTextBeginTag && command.kind != kTextEndTag)
        return nullptr;
    const auto* payload = reinterpret_cast<const IVector<uint8_t>*>(static_cast<uintptr_t>(command.tag.payload));
    if (payload == nullptr || command.tag.offset < 0 || command.tag.count <= 0)
        return nullptr;
    const uint64_t end = uint64_t(uint16_t(command.tag.offset)) + uint16_t(command.tag.count);
    if (end > payload->GetCount())
        return nullptr;
    *count = static_cast<uint32_t>(command.tag.count) / 2;
    return payload->At(static_cast<uint32_t>(command.tag.offset));
}

int32_t AppendPayloadBytes(IVector<uint8_t>* payload, const void* bytes, int32_t count)
{
    if (payload == nullptr || count < 0)
        return -1;
    const uint32_t start = payload->GetCount();
    const auto* source = static_cast<const uint8_t*>(bytes);
    for (int32_t n = 0; n < count; ++n) {
        if (!payload->Add(source[n])) {
            payload->SetCount(start);
            return -1;
        }
    }
    return static_cast<int32_t>(start);
}

int32_t AppendPayloadText(IVector<uint8_t>* payload, const char16_t* text, int32_t count)
{
    if (payload == nullptr || text == nullptr)
        return -1;
    const uint32_t start = payload->GetCount();
    for (int32_t n = 0; (count < 0 || n < count) && text[n] != 0; ++n) {
        const uint8_t pair[2] = {static_cast<uint8_t>(text[n] & 0xFF), static_cast<uint8_t>(text[n] >> 8)};
        if (!payload->Add(pair[0]) || !payload->Add(pair[1])) {
            payload->SetCount(start);
            return -1;
        }
    }
    return static_cast<int32_t>(start);
}

bool AddTextCommand(const S_TEXT_OUTPUT& output, const S_TEXT_COMMAND& command)
{
    return output.list != nullptr && output.payload != nullptr && output.list->Add(command);
}

bool AddTextCharacter(const S_TEXT_OUTPUT& output, char16_t code, int32_t font)
{
    return AddTextCommand(output, MakeCharacterCommand(code, font));
}

bool AddTextNewLine(const S_TEXT_OUTPUT& output)
{
    return AddTextCommand(output, MakeTextCommand(kTextNewLine));
}

bool AddTextAdvance(const S_TEXT_OUTPUT& output, int32_t width)
{
    S_TEXT_COMMAND command = MakeTextCommand(kTextAdvance);
    command.advance.width = width;
    return AddTextCommand(output, command);
}

bool AddTextPosition(const S_TEXT_OUTPUT& output, float x, float y, bool xGiven, bool yGiven, bool relative)
{
    return AddTextCommand(output, MakePositionCommand(x, y, xGiven, yGiven, relative));
}

bool AddTextPushPosition(const S_TEXT_OUTPUT& output, float x, float y, bool useCurrentX, bool useCurrentY)
{
    return AddTextCommand(output, MakePushCommand(x, y, useCurrentX, useCurrentY));
}

bool AddTextPopPosition(const S_TEXT_OUTPUT& output)
{
    return AddTextCommand(output, MakeTextCommand(kTextPopPosition));
}

bool AddTextColour(const S_TEXT_OUTPUT& output, int32_t corner, uint32_t colour)
{
    const int32_t kind = corner >= 0 && corner <= 3 ? kTextColour0 + corner : kTextColour;
    return AddTextCommand(output, MakeColourCommand(kind, colour));
}

bool AddTextResetColour(const S_TEXT_OUTPUT& output)
{
    return AddTextCommand(output, MakeTextCommand(kTextResetColour));
}

bool AddTextObjectValue(const S_TEXT_OUTPUT& output, uint64_t value)
{
    S_TEXT_COMMAND command = MakeTextCommand(kTextObjectValue);
    command.object.value = value;
    return AddTextCommand(output, command);
}

bool AddTextObjectBytes(const S_TEXT_OUTPUT& output, const void* bytes, int32_t count)
{
    if (output.list == nullptr || output.payload == nullptr)
        return false;
    const int32_t offset = AppendPayloadBytes(output.payload, bytes, count);
    if (offset < 0)
        return false;
    S_TEXT_COMMAND command = MakeTextCommand(kTextObjectBytes);
    command.bytes.offset = offset;
    command.bytes.count = count;
    return AddTextCommand(output, command);
}

bool AddTextInlineObject(const S_TEXT_OUTPUT& output, uint64_t callback, uint16_t width, uint16_t height,
                         int32_t alignment)
{
    S_TEXT_COMMAND command = MakeTextCommand(kTextInlineObject);
    command.box.callback = callback;
    command.box.width = width;
    command.box.height = height;
    command.box.alignment = alignment;
    return AddTextCommand(output, command);
}

bool AddTextTag(const S_TEXT_OUTPUT& output, int32_t kind, int32_t tag, const char16_t* text)
{
    if (output.list == nullptr || output.payload == nullptr)
        return false;
    S_TEXT_COMMAND command = MakeTextCommand(kind);
    command.tag.payload = reinterpret_cast<uintptr_t>(output.payload);
    command.tag.tag = tag;
    command.tag.offset = -1;
    if (text != nullptr && text[0] != 0) {
        const uint32_t before = output.payload->GetCount();
        const int32_t offset = AppendPayloadText(output.payload, text, -1);
        const int64_t bytes = int64_t{output.payload->GetCount()} - before;
        // Offsets and counts are 16-bit: a text past them is not kept.
        if (offset < 0 || offset > 0x7FFF || bytes > 0x7FFF) {
            if (offset >= 0)
                output.payload->SetCount(before);
            return false;
        }
        command.tag.offset = static_cast<int16_t>(offset);
        command.tag.count = static_cast<int16_t>(bytes);
    }
    return output.list->Add(command);
}

}  // namespace qmgl::scl
