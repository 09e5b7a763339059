// Text commands: the small fixed records a text turns into (draw this
// character, end of line, move the pen, change colour, begin ruby, ...).
// The text writer produces them while laying a text out; the text command
// interpreter walks them. Texts that commands carry (tag arguments, ruby
// readings, inline-object bytes) live in a byte payload beside the list:
// UTF-16 as two bytes per code unit, low byte first, no terminator.
//
// The free functions append one command to a {list, payload} pair without
// laying anything out; each fails when the list (or, where bytes are
// appended, the payload) is missing.
//
// Thread rules: none; the owner of the list serialises use.
#pragma once
#include <cstdint>

#include "qmgl/scl/container/container_interfaces.h"

namespace qmgl::scl {

enum TextCommandKind : int32_t {
    kTextCharacter = 0,
    kTextNewLine = 1,
    kTextAdvance = 2,
    kTextSetPosition = 3,
    kTextPushPosition = 4,
    kTextPopPosition = 5,
    kTextColour = 6,
    kTextColour0 = 7,  // 7-10: one corner each
    kTextResetColour = 11,
    kTextObjectValue = 12,
    kTextObjectBytes = 13,
    kTextInlineObject = 14,
    kTextOutlineColour = 15,
    kTextShadowColour = 16,
    kTextResetShadowColour = 17,
    kTextResetOutlineColour = 18,
    kTextOutline = 19,
    kTextShadow = 20,
    kTextFont = 21,
    kTextResetFont = 22,
    kTextResume = 23,
    kTextScale = 24,
    kTextFillRect = 25,
    kTextBeginRuby = 26,
    kTextEndRuby = 27,
    kTextRubyScale = 28,
    kTextRubyFont = 29,
    kTextBeginTag = 30,
    kTextEndTag = 31,
    kTextHyphenPoint = 32,  // kept only in a writer's private copy
};

enum TextTag : int32_t {
    kTagUser = 0,
    kTagLeft = 1,
    kTagCenter = 2,
    kTagRight = 3,
    kTagBackgroundColour = 4,
    kTagRuby = 5,
};

struct S_TEXT_COMMAND {
    int32_t kind;
    uint32_t reserved;  // 0; keeps the payload 8-byte aligned
    union {
        struct {
            uint16_t code;
            uint16_t zero;
            int32_t font;
        } character;  // 0
        struct {
            int32_t width;
        } advance;  // 2
        struct {
            float x;
            float y;
            uint8_t xGiven;
            uint8_t yGiven;
            uint8_t relative;
        } position;  // 3
        struct {
            float x;
            float y;
            uint8_t useCurrentX;
            uint8_t useCurrentY;
        } push;  // 4
        struct {
            uint32_t colour;
        } colour;  // 6-10, 15, 16
        struct {
            uint64_t value;
        } object;  // 12
        struct {
            int32_t offset;
            int32_t count;
        } bytes;  // 13
        struct {
            uint64_t callback;
            uint16_t width;
            uint16_t height;
            int32_t alignment;
            uint32_t flags;  // bit 0: the box affects the line height
        } box;  // 14
        struct {
            int32_t value;
        } value;  // 19, 20, 21, 29, 32
        struct {
            float x;
            float y;
        } scale;  // 24, 28
        struct {
            uint32_t colour;
            uint16_t top;
            uint16_t left;
            uint16_t bottom;
            uint16_t right;
        } rect;  // 25
        struct {
            uint64_t payload;  // the byte payload the text lies in
            int32_t tag;
            int16_t offset;    // -1: no text
            int16_t count;     // bytes
        } tag;  // 30, 31
        uint8_t raw[24];
    };
};
static_assert(sizeof(S_TEXT_COMMAND) == 32, "text commands are fixed records");

// The list and payload that commands are appended to.
struct S_TEXT_OUTPUT {
    IList<S_TEXT_COMMAND>* list = nullptr;
    IVector<uint8_t>* payload = nullptr;
};

// A command of `kind` with a zero payload.
S_TEXT_COMMAND MakeTextCommand(int32_t kind);
S_TEXT_COMMAND MakeCharacterCommand(char16_t code, int32_t font);
S_TEXT_COMMAND MakePositionCommand(float x, float y, bool xGiven, bool yGiven, bool relative);
S_TEXT_COMMAND MakePushCommand(float x, float y, bool useCurrentX, bool useCurrentY);
S_TEXT_COMMAND MakeValueCommand(int32_t kind, int32_t value);
S_TEXT_COMMAND MakeColourCommand(int32_t kind, uint32_t colour);

// The command's text from its payload (kinds 30 and 31): code units
// read from byte pairs; *count the number of units (0 when none).
const uint8_t* GetCommandText(const S_TEXT_COMMAND& command, uint32_t* count);

// Appends UTF-16 text (count units, -1: to the terminator) to the payload as
// byte pairs; the byte offset where it starts, or -1 when it could not be
// added (then nothing stays).
int32_t AppendPayloadText(IVector<uint8_t>* payload, const char16_t* text, int32_t count);
int32_t AppendPayloadBytes(IVector<uint8_t>* payload, const void* bytes, int32_t count);

// Free appenders (no layout, no private copy).
bool AddTextCommand(const S_TEXT_OUTPUT& output, const S_TEXT_COMMAND& command);
bool AddTextCharacter(const S_TEXT_OUTPUT& output, char16_t code, int32_t font);
bool AddTextNewLine(const S_TEXT_OUTPUT& output);
bool AddTextAdvance(const S_TEXT_OUTPUT& output, int32_t width);
bool AddTextPosition(const S_TEXT_OUTPUT& output, float x, float y, bool xGiven, bool yGiven, bool relative);
bool AddTextPushPosition(const S_TEXT_OUTPUT& output, float x, float y, bool useCurrentX, bool useCurrentY);
bool AddTextPopPosition(const S_TEXT_OUTPUT& output);
// Corner 0-3 sets one corner (kinds 7-10); any other number all four (kind 6).
bool AddTextColour(const S_TEXT_OUTPUT& output, int32_t corner, uint32_t colour);
bool AddTextResetColour(const S_TEXT_OUTPUT& output);
bool AddTextObjectValue(const S_TEXT_OUTPUT& output, uint64_t value);
bool AddTextObjectBytes(const S_TEXT_OUTPUT& output, const void* bytes, int32_t count);
bool AddTextInlineObject(const S_TEXT_OUTPUT& output, uint64_t callback, uint16_t width, uint16_t height,
                         int32_t alignment);
// A tag command (30 begin, 31 end) with an optional text.
bool AddTextTag(const S_TEXT_OUTPUT& output, int32_t kind, int32_t tag, const char16_t* text);

}  // namespace qmgl::scl
