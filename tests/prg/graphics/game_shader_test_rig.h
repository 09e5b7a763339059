// Shared by the tests of the game's shader classes: a shader file with the
// given state blocks, a class created the way the shader manager creates it,
// its parameter table checked against a table of cases, and the dirty bits
// an upload raises.
#pragma once
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "graphics/shader/game_shader_creation.h"
#include "qmgl/shader/accessory/accessory_test_rig.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace gameshadertest {

// The minimal file with one state block of `blockWords` words per entry of
// `firstWords` (each block's first word given, the rest zero).
inline testsupport::ShaderFileSpec StateBlockSpec(const std::vector<int32_t>& firstWords, uint32_t blockWords = 4)
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.contentVersion = 0x30303033;
    spec.stateBlockSize = 4 * blockWords;
    spec.optionCounts[qmgl::kOptionStateBlock] = static_cast<uint32_t>(firstWords.size());
    std::vector<uint8_t>& table = spec.optionTables[qmgl::kOptionStateBlock];
    table.assign(spec.stateBlockSize * firstWords.size(), 0);
    for (size_t n = 0; n < firstWords.size(); ++n)
        std::memcpy(table.data() + n * spec.stateBlockSize, &firstWords[n], 4);
    spec.passes.resize(spec.PassEntryCount(), spec.passes[0]);
    return spec;
}

// The minimal file with one state block of `blockWords` words per entry of
// `blocks` (each block's leading words given, the rest zero).
inline testsupport::ShaderFileSpec StateBlocksSpec(const std::vector<std::vector<int32_t>>& blocks,
                                                   uint32_t blockWords)
{
    testsupport::ShaderFileSpec spec = accessorytest::MinimalSpec();
    spec.contentVersion = 0x30303033;
    spec.stateBlockSize = 4 * blockWords;
    spec.optionCounts[qmgl::kOptionStateBlock] = static_cast<uint32_t>(blocks.size());
    std::vector<uint8_t>& table = spec.optionTables[qmgl::kOptionStateBlock];
    table.assign(spec.stateBlockSize * blocks.size(), 0);
    for (size_t n = 0; n < blocks.size(); ++n) {
        const size_t words = blocks[n].size() < blockWords ? blocks[n].size() : blockWords;
        std::memcpy(table.data() + n * spec.stateBlockSize, blocks[n].data(), 4 * words);
    }
    spec.passes.resize(spec.PassEntryCount(), spec.passes[0]);
    return spec;
}

// Creates the class `name` from the rig's file (the rig keeps its own
// reference); null when the row is missing or creation fails.
template <class T>
T* Create(shadertest::ShaderRig& rig, const char* name)
{
    const Graphics::GameShaderClass* row = Graphics::FindGameShaderClass(name);
    if (row == nullptr)
        return nullptr;
    rig.file->AddReference();
    qmgl::CShader* shader = row->create(rig.Device(), rig.file, 0, nullptr, &rig.allocator, false, false, rig.context);
    return dynamic_cast<T*>(shader);
}

struct ParameterCase {
    int32_t index;
    const char* name;
    int32_t type;
    uint8_t stages;  // bit 0 vertex, bit 1 pixel
    uint16_t elements;
};

// Every case is the parameter of that index in the class's table and set.
inline void ExpectParameters(const qmgl::S_SHADER_PARAMETER_TABLE* head, const qmgl::CShaderParameterSet* set,
                             const std::vector<ParameterCase>& cases)
{
    for (const ParameterCase& c : cases) {
        SCOPED_TRACE(c.name);
        const qmgl::S_SHADER_PARAMETER_TABLE* level = head;
        while (level != nullptr && static_cast<uint32_t>(c.index) < level->firstIndex)
            level = level->next;
        ASSERT_NE(level, nullptr);
        ASSERT_LT(static_cast<uint32_t>(c.index) - level->firstIndex, level->count);
        const qmgl::S_SHADER_PARAMETER_DESC& desc = level->entries[c.index - level->firstIndex];
        EXPECT_STREQ(desc.name, c.name);
        EXPECT_EQ(desc.type, c.type);
        EXPECT_EQ(desc.stageMask, c.stages);
        EXPECT_EQ(desc.elementCount, c.elements);
        if (set != nullptr) {
            EXPECT_EQ(set->FindParameter(c.name), c.index);
        }
    }
}

inline uint64_t Bits(std::initializer_list<int32_t> indices)
{
    uint64_t mask = 0;
    for (int32_t index : indices)
        mask |= qmgl::CShaderParameterSet::DirtyBit(index);
    return mask;
}

inline Math::Vector4 Vector(const qmgl::CShaderParameterSet* set, int32_t index)
{
    Math::Vector4 v{};
    std::memcpy(&v, qmgl::CShaderParameterSet::ValueData(set->Records()[index]), sizeof(v));
    return v;
}

inline Math::Matrix44 Matrix(const qmgl::CShaderParameterSet* set, int32_t index)
{
    Math::Matrix44 m{};
    std::memcpy(&m, qmgl::CShaderParameterSet::ValueData(set->Records()[index]), sizeof(m));
    return m;
}

inline int32_t Word(const qmgl::CShaderParameterSet* set, int32_t index)
{
    int32_t v = 0;
    std::memcpy(&v, qmgl::CShaderParameterSet::ValueData(set->Records()[index]), sizeof(v));
    return v;
}

}  // namespace gameshadertest
