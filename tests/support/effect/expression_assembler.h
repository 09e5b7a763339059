// Writes particle expression programs as the effect data hold them: a
// stream of little-endian 32-bit words (operation codes, immediates and
// sub-expressions in prefix order), optionally behind the 12-byte program
// header, with 16-byte aligned immediate vector and matrix blocks after the
// stream and their self-relative offsets filled in. Sizes of switches,
// entries and conditionals are holes filled when their body is done.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace testsupport {

class ExpressionAssembler {
public:
    ExpressionAssembler& Op(int32_t code) { return Word(static_cast<uint32_t>(code)); }
    ExpressionAssembler& Word(uint32_t word);
    ExpressionAssembler& Float(float value);
    // Placeholder for a length in words; Fill writes the number of words
    // written since the hole (not counting it).
    size_t Hole();
    ExpressionAssembler& Fill(size_t hole);
    // An offset word to `count` floats placed 16-aligned after the stream.
    ExpressionAssembler& Block(const float* values, size_t count);

    // Conditional and switch helpers. IfNonNegative: call after the
    // condition; the alternative follows, then EndSized.
    size_t BeginSized() { return Hole(); }
    ExpressionAssembler& EndSized(size_t hole) { return Fill(hole); }
    // After the selector: count and the size hole of the entries.
    size_t BeginSwitch(uint32_t count);
    // After an entry's threshold: the length hole of its body.
    size_t BeginEntry() { return Hole(); }

    // The finished program in 16-byte aligned storage.
    struct Program {
        std::vector<uint8_t> storage;  // over-allocated for alignment
        size_t offset = 0;
        size_t size = 0;
        uint8_t* Data() { return storage.data() + offset; }
        const uint8_t* Data() const { return storage.data() + offset; }
        // The root code (past the header when there is one).
        const uint8_t* Root() const { return Data() + root; }
        size_t root = 0;
    };
    // With a header, the stream follows 12 header bytes {0, resultType, 0}.
    Program Finish(bool withHeader = false, uint32_t resultType = 0) const;

    const std::vector<uint32_t>& Words() const { return m_words; }

private:
    struct PendingBlock {
        size_t word;  // index of the offset word
        std::vector<float> values;
    };
    std::vector<uint32_t> m_words;
    std::vector<PendingBlock> m_blocks;
};

}  // namespace testsupport
