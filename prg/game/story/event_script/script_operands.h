// Game::Story::EventScript operand readers: how every opcode and condition
// reads its operands from an instruction.
//
// An operand is one 32-bit little-endian word after word 0, operand 1 the
// first; an instruction that has no operand i reads 0 there. Conventions:
// - flags: true when not 0;
// - times: ticks of 1/30 s (seconds = ticks x 0.033333335f);
// - 16.16 fixed point: operand / 65536; angles given so are degrees;
//   whole degrees too are turned into radians by 0.017453292f;
// - gains: percent (operand / 100); gauges: parts of 10,000;
// - strings follow the fixed operands, NUL-terminated and padded to whole
//   words. The opcodes store each word's first character in its most
//   significant byte (the reversing encoder); condition 39 reads the bytes
//   as they are stored. A string ends at its NUL or at the instruction's
//   end, whichever comes first: no scan leaves the instruction;
// - act names carry a ten-character prefix that is dropped; a name of ten
//   characters or fewer is empty and names no act (-1);
// - positions, boxes and cylinders index the mission's story data; an index
//   outside its table names no record (null);
// - characters are (type, id) pairs: the character {type, category 1, id};
// - stage-object keys are runs of words inside the instruction, the first
//   word's bits 27-31 giving the key's word count.
//
// The script transform is one process-wide position and rotation that a
// handler loads from a position record and reads in the same instruction.
//
// Thread rules: update thread only.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "game/story/event_script/handler_table.h"
#include "qmgl/core/math/math_types.h"

namespace Character {
class CharacterObject;
}

namespace Game::Story {
struct EventBox;
struct EventCylinder;
struct EventPosition;
}  // namespace Game::Story

namespace Game::Story::EventScript {

class ScriptThread;

// Ticks of 1/30 s to seconds.
constexpr float kTicksToSeconds = 0.033333335f;
// Degrees to radians.
constexpr float kDegreesToRadians = 0.017453292f;
// 16.16 fixed point: one unit.
constexpr float kFixedOne = 65536.0f;
// Gain operands are percent.
constexpr float kGainScale = 100.0f;
// Gauge operands are parts of this.
constexpr float kGaugeScale = 10000.0f;
// Characters of the prefix every act-name string carries.
constexpr size_t kActNamePrefixLength = 10;
// The most words a stage-object key can count (five bits).
constexpr uint32_t kMaxStageObjectKeyWords = 31;

// Time conversions of tick operands.
inline float TicksToSeconds(int32_t ticks) { return static_cast<float>(ticks) * kTicksToSeconds; }
inline float TicksToMilliseconds(int32_t ticks) { return TicksToSeconds(ticks) * 1000.0f; }
// Steps of 1/60 s.
inline int32_t TicksToFrames60(int32_t ticks) { return static_cast<int32_t>(static_cast<uint32_t>(ticks) * 2u); }

// A decoded string operand: the plain characters without the NUL. Empty
// when the instruction holds none (or its copy could not be made).
class ScriptString {
public:
    ScriptString() = default;
    explicit ScriptString(std::string text) : m_text(std::move(text)) {}

    std::string_view View() const { return m_text; }
    // NUL-terminated.
    const char* CStr() const { return m_text.c_str(); }
    size_t Size() const { return m_text.size(); }
    bool IsEmpty() const { return m_text.empty(); }

private:
    std::string m_text;
};

// A stage-object key copied out of an instruction into aligned words.
struct StageObjectKeyOperand {
    uint32_t words[kMaxStageObjectKeyWords] = {};
    uint32_t count = 0;
    // The operand index just behind the key's last word (where a string
    // operand after the key starts).
    int32_t next = 0;
};

// Reads the operands of one instruction: the thread's current one, or the
// instruction at `at` (a condition's testing instruction).
class ScriptOperands {
public:
    explicit ScriptOperands(const ScriptThread* thread);
    ScriptOperands(const ScriptThread* thread, const uint8_t* at);

    // Operand words of the instruction (its length minus word 0; 0 when no
    // whole instruction starts there).
    uint32_t Count() const { return m_count; }

    int32_t Int(int32_t i) const;
    bool Flag(int32_t i) const { return Int(i) != 0; }
    // 16.16 value.
    float Fixed(int32_t i) const { return static_cast<float>(Int(i)) / kFixedOne; }
    // 16.16 degrees, in radians.
    float FixedDegrees(int32_t i) const { return Fixed(i) * kDegreesToRadians; }
    // Whole degrees, in radians.
    float Degrees(int32_t i) const { return static_cast<float>(Int(i)) * kDegreesToRadians; }
    float Gain(int32_t i) const { return static_cast<float>(Int(i)) / kGainScale; }
    float Gauge(int32_t i) const { return static_cast<float>(Int(i)) / kGaugeScale; }
    float Seconds(int32_t i) const { return TicksToSeconds(Int(i)); }

    // The string from operand `first` on, decoded through the reversing
    // encoder (the opcodes' strings).
    ScriptString String(int32_t first) const;
    // The string from operand `first` on, its bytes as stored (condition 39).
    ScriptString StoredString(int32_t first) const;
    // The act name of such a string (prefix dropped; empty for ten
    // characters or fewer) and its act index (-1: empty or not an act).
    ScriptString ActName(int32_t first) const;
    int32_t ActIndex(int32_t first) const;
    ScriptString StoredActName(int32_t first) const;
    int32_t StoredActIndex(int32_t first) const;

    // Story records named by operand i; null outside their tables.
    const EventPosition* Position(int32_t i) const;
    const EventBox* Box(int32_t i) const;
    const EventCylinder* Cylinder(int32_t i) const;
    // The character whose type is operand i and id operand i + 1, or null.
    Character::CharacterObject* FindCharacter(int32_t i) const;
    // The stage-object key from operand `first` on, copied into `out`;
    // false (out untouched) when the key counts no words or more words than
    // the instruction holds from `first` on.
    bool StageObjectKey(int32_t first, StageObjectKeyOperand* out) const;

private:
    // The bytes of the operands from `first` on (to the instruction's end).
    std::string_view OperandBytes(int32_t first) const;

    const ScriptThread* m_thread;
    const uint8_t* m_at;
    uint32_t m_count;
};

// The act name of an act-name string (prefix included): empty for ten
// characters or fewer.
std::string_view DropActNamePrefix(std::string_view name);
// Its act index: -1 for an empty act name and for a name that is no act.
int32_t FindActNameIndex(std::string_view name);

// The process-wide script transform.
struct ScriptTransform {
    Math::Vector4 position;  // w 0
    Math::Matrix44 rotation;
};

// Rows of the rotation that the angles (x, y, z, radians) of a position
// record give: Rx * Ry * Rz of the row-vector elementary rotations.
void MakeScriptRotation(const Math::Vector4& angles, Math::Matrix44* out);
// Loads the script transform from position record `index` of the story
// data; false, leaving it as it was, when there is no such record.
bool LoadScriptTransform(int32_t index);
// What a handler returns when its position record is missing: the
// instruction runs again next step, this step's time not counted.
constexpr uint32_t kResultRetryLoad = kResultYield | kResultKeepClock;
// Loads it from a record at hand.
void LoadScriptTransform(const EventPosition& record);
const ScriptTransform& GetScriptTransform();

// The in-memory record of the kPositionRecordSize bytes at `entry` (read
// unaligned): {u32 id; f32 x, y, z; f32 rx, ry, rz; u32 value}, both
// vectors with w 0.
void BuildPositionRecord(EventPosition* record, const uint8_t* entry);

}  // namespace Game::Story::EventScript
