// Writes event-script code as the story data hold it: little-endian words,
// each instruction's word 0 = opcode | (operand count + 1) << 16, operands
// after it. Fixed-point operands are value x 65536 + 0.5, truncated. Labels
// name instruction positions (byte offsets from the start of the code) so
// tests can check where a thread stands; the condition-list helpers write
// the and/or/not/test opcodes the consuming instructions read. String
// operands are written both ways: reversed words (the opcodes') and words
// in text order (condition 39's).
#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string_view>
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

    // --- the core opcodes, and operands of the opcodes: strings, 16.16 ---
    enum : uint16_t {
        kAddTriggerZone = 27,
        kAddTriggerStep = 28,
        kAddTriggerAnyStep = 29,
        kAddTriggerStage = 30,
        kSetMark6 = 31,
        kSetMark7 = 32,
        kClearTriggers = 33,
        kRunEvent = 34,
        kStopEvent = 35,
        kPauseEvent = 36,
        kResumeEvent = 37,
        kStoryFlagOn = 38,
        kStoryFlagOff = 39,
        kLocalFlagOn = 40,
        kLocalFlagOff = 41,
        kPersistentFlagOn = 42,
        kPersistentFlagOff = 43,
        kSetVar = 44,
        kIncVar = 45,
        kDecVar = 46,
        kAddVar = 47,
        kSubVar = 48,
        kSumVars = 49,
        kDiffVars = 50,
        kRandomVar = 51,
        kSetStoryMarkB = 216,
        kSetMark3 = 274,
        kSetControlMarkA = 276,
        kYield = 277,
        kWaitRandom = 282,
        kSetSavePoint = 302,
        kSaveProgress = 303,
        kSetControlMarkB = 304,
        kSetStoryMarkC = 327,
    };
    // The words of `text` as the opcodes store strings: NUL-terminated,
    // padded with NULs to whole words, each word's first character in its
    // most significant byte (the reversing encoder).
    static std::vector<int32_t> ReversedString(std::string_view text) { return StringWords(text, true); }
    // The same words with the bytes in text order (as condition 39 reads).
    static std::vector<int32_t> PlainString(std::string_view text) { return StringWords(text, false); }
    // 16.16 operands of several values.
    static std::vector<int32_t> FixedWords(std::initializer_list<double> values)
    {
        std::vector<int32_t> words;
        for (double value : values)
            words.push_back(Fixed(value));
        return words;
    }
    // One instruction with operand words as given; returns its offset.
    size_t OpWords(uint16_t opcode, const std::vector<int32_t>& operands)
    {
        const size_t at = m_bytes.size();
        Word(static_cast<uint32_t>(opcode) | static_cast<uint32_t>(operands.size() + 1) << 16);
        for (int32_t operand : operands)
            Word(static_cast<uint32_t>(operand));
        return at;
    }
    // One instruction: the fixed operands, then `text` reversed (the
    // opcodes' strings) or in text order.
    size_t StringOp(uint16_t opcode, std::initializer_list<int32_t> operands, std::string_view text,
                    bool reversed = true)
    {
        std::vector<int32_t> words(operands);
        const std::vector<int32_t> string = StringWords(text, reversed);
        words.insert(words.end(), string.begin(), string.end());
        return OpWords(opcode, words);
    }
    // --- end of the operand encoders ---

    // --- condition instructions: testing (opcode 18) and candidate ---
    // The candidate instruction of the selection opcodes: operand 1 the
    // candidate index k (condition 106 + k), then the condition's operands.
    static constexpr uint16_t kCandidate = 55;
    // A testing instruction: the condition number, then its own operands
    // (operand 2 on); returns its offset.
    size_t TestWords(int32_t condition, const std::vector<int32_t>& own)
    {
        std::vector<int32_t> operands{condition};
        operands.insert(operands.end(), own.begin(), own.end());
        return OpWords(kTest, operands);
    }
    size_t CandidateWords(int32_t k, const std::vector<int32_t>& own)
    {
        std::vector<int32_t> operands{k};
        operands.insert(operands.end(), own.begin(), own.end());
        return OpWords(kCandidate, operands);
    }
    // --- end of the condition instructions ---

    // The byte offset of the next instruction, to name it later.
    size_t Label() const { return m_bytes.size(); }

    const std::vector<uint8_t>& Bytes() const { return m_bytes; }
    size_t Size() const { return m_bytes.size(); }

private:
    static std::vector<int32_t> StringWords(std::string_view text, bool reversed)
    {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        bytes.push_back(0);
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        std::vector<int32_t> words;
        for (size_t w = 0; w < bytes.size(); w += 4) {
            uint32_t word = 0;
            for (size_t b = 0; b < 4; ++b) {
                const size_t shift = reversed ? 8 * (3 - b) : 8 * b;
                word |= static_cast<uint32_t>(bytes[w + b]) << shift;
            }
            words.push_back(static_cast<int32_t>(word));
        }
        return words;
    }

    EventScriptAssembler& Simple(uint16_t opcode)
    {
        Op(opcode);
        return *this;
    }

    std::vector<uint8_t> m_bytes;
};

}  // namespace testsupport
