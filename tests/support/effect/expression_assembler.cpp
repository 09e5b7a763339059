#include "support/effect/expression_assembler.h"

#include <cstring>

namespace testsupport {

ExpressionAssembler& ExpressionAssembler::Word(uint32_t word)
{
    m_words.push_back(word);
    return *this;
}

ExpressionAssembler& ExpressionAssembler::Float(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return Word(bits);
}

size_t ExpressionAssembler::Hole()
{
    m_words.push_back(0);
    return m_words.size() - 1;
}

ExpressionAssembler& ExpressionAssembler::Fill(size_t hole)
{
    m_words[hole] = static_cast<uint32_t>(m_words.size() - hole - 1);
    return *this;
}

ExpressionAssembler& ExpressionAssembler::Block(const float* values, size_t count)
{
    m_blocks.push_back({m_words.size(), std::vector<float>(values, values + count)});
    return Word(0);
}

size_t ExpressionAssembler::BeginSwitch(uint32_t count)
{
    Word(count);
    return Hole();
}

ExpressionAssembler::Program ExpressionAssembler::Finish(bool withHeader, uint32_t resultType) const
{
    const size_t header = withHeader ? 12 : 0;
    size_t size = header + m_words.size() * 4;
    std::vector<size_t> blockAt;
    for (const PendingBlock& block : m_blocks) {
        size = (size + 15) & ~size_t{15};
        blockAt.push_back(size);
        size += block.values.size() * 4;
    }
    Program program;
    program.storage.assign(size + 16, 0);
    const uintptr_t address = reinterpret_cast<uintptr_t>(program.storage.data());
    program.offset = (16 - address % 16) % 16;
    program.size = size;
    program.root = header;
    uint8_t* data = program.Data();
    if (withHeader)
        std::memcpy(data + 4, &resultType, 4);
    std::vector<uint32_t> words = m_words;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const size_t wordAt = header + m_blocks[i].word * 4;
        words[m_blocks[i].word] = static_cast<uint32_t>(blockAt[i] - wordAt);
        std::memcpy(data + blockAt[i], m_blocks[i].values.data(), m_blocks[i].values.size() * 4);
    }
    std::memcpy(data + header, words.data(), words.size() * 4);
    return program;
}

}  // namespace testsupport
