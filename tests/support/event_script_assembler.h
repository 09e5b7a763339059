// Writes event-script code as the story data hold it: little-endian words,
// each instruction's word 0 = opcode | (operand count + 1) << 16, operands
// after it. Fixed-point operands are value x 65536 + 0.5, truncated. Labels
// name instruction positions (byte offsets from the start of the code) so
// tests can check where a thread stands; the condition-list helpers write
// the and/or/not/test opcodes the consuming instructions read.
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace testsupport {

class EventScriptAssembler {
public:
    // Opcodes of the machine's own instruction set.
    enum : uint16_t {
        kArmTrigger = 0,
        kEnd = 1,
        kHalt = 3,
        kRestart = 4,
        kIf = 7,
        kElseIf = 8,
        kElse = 9,
        kEndIf = 10,
        kWhile = 11,
        kEndWhile = 12,
        kBreak = 13,
        kWaitUntil = 14,
        kAnd = 15,
        kOr = 16,
        kNot = 17,
        kTest = 18,
        kClearClock = 19,
        kSetClock = 20,
        kWait = 21,
        kWaitUntilTime = 22,
        kSetRepeat = 23,
    };

    static int32_t Fixed(double value) { return static_cast<int32_t>(value * 65536.0 + 0.5); }

    // One instruction; returns the byte offset it starts at.
    size_t Op(uint16_t opcode, std::initializer_list<int32_t> operands = {})
    {
        const size_t at = m_bytes.size();
        Word(static_cast<uint32_t>(opcode) | static_cast<uint32_t>(operands.size() + 1) << 16);
        for (int32_t operand : operands)
            Word(static_cast<uint32_t>(operand));
        return at;
    }
    // A word as it stands (a hand-made word 0 with any length).
    EventScriptAssembler& Word(uint32_t word)
    {
        for (int32_t b = 0; b < 4; ++b)
            m_bytes.push_back(static_cast<uint8_t>(word >> (8 * b)));
        return *this;
    }

    // Condition lists: a test of condition `condition` with further operands.
    EventScriptAssembler& Test(int32_t condition, std::initializer_list<int32_t> more = {})
    {
        std::vector<int32_t> operands{condition};
        operands.insert(operands.end(), more.begin(), more.end());
        Word(kTest | static_cast<uint32_t>(operands.size() + 1) << 16);
        for (int32_t operand : operands)
            Word(static_cast<uint32_t>(operand));
        return *this;
    }
    EventScriptAssembler& And() { return Simple(kAnd); }
    EventScriptAssembler& Or() { return Simple(kOr); }
    EventScriptAssembler& Not() { return Simple(kNot); }

    // The byte offset of the next instruction, to name it later.
    size_t Label() const { return m_bytes.size(); }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    EventScriptAssembler& Simple(uint16_t opcode)
    {
        Op(opcode);
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

}  // namespace testsupport
