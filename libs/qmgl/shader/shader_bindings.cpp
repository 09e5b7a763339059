// The binding table of a shader and its sampler names, rebuilt from the
// binding list of the current pass.
//
// Binding list (in the file image): uint16 entry count, uint16 extra
// sampler count, then 12-byte entries {int16 first id, int16 second id,
// int16 sampler slot, int16 constant slot, uint32 name offset}.
//
// Ids, slots and shadow modes come from the file: an id outside the 11 rows,
// a sampler index outside the 17 names, a shadow mode beyond the table or a
// layout with more stages or samplers than there are names is refused, so
// nothing is ever written past the tables.
#include <cstring>
#include <initializer_list>

#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"

namespace qmgl {
namespace {

constexpr const char* kStageNames[8] = {"sStage0", "sStage1", "sStage2", "sStage3",
                                        "sStage4", "sStage5", "sStage6", "sStage7"};
constexpr uint32_t kStageNameCount = 8;
constexpr const char* kShadowNames[4] = {"sShadow", "sShadow2", "sShadow3", "sShadow4"};
constexpr const char* kSpecialMapName = "sSpMap";
constexpr const char* kJitterName = "sJitter";
// Shadow samplers by shadow mode 0-23.
constexpr int32_t kShadowModes = 24;
constexpr int32_t kShadowSamplersByMode[kShadowModes] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                         2, 3, 4, 2, 3, 4, 0, 0, 0, 0, 0};
// A sampler slot whose low byte has this bit counts down from 64.
constexpr int32_t kMirroredSlotBit = 0x40;
constexpr int32_t kMirroredSlotBase = 64;
constexpr uint32_t kBindingListHeader = 4;
constexpr uint32_t kBindingListEntry = 12;

int16_t Load16(const uint8_t* at)
{
    int16_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

uint32_t Load32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

int32_t Register(S_SHADER_BINDING_ENTRY* array, S_SHADER_BINDING_TABLE* table, int32_t id, int32_t sampler,
                 int32_t constant, const char* name)
{
    const int32_t entry = ShaderBindingEntryIndex(id);
    if (entry < 0)
        return 0;
    const int32_t count = constant + 1 > table->constantCount ? constant + 1 : table->constantCount;
    table->constantCount = static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
    array[entry].sampler = sampler < 0 ? kNoSamplerSlot : sampler;
    array[entry].constant = constant < 0 ? kNoConstantSlot : constant;
    array[entry].name = name;
    table->unregistered = 0;
    return 0;
}

}  // namespace

int32_t ShaderBindingEntryIndex(int32_t id)
{
    // Arithmetic shifts and a remainder with the sign of the id, as the
    // tool that writes the ids computes them.
    const int32_t row = (id >> 7) * 10 + ((id >> 3) & 15);
    const int32_t element = id % 8;
    const int32_t entry = row * 8 + element;
    if (row < 0 || row >= static_cast<int32_t>(kBindingRows) || entry < 0 ||
        entry >= static_cast<int32_t>(kBindingEntries))
        return -1;
    return entry;
}

void CShader::InitBindingTable(S_SHADER_BINDING_TABLE* table)
{
    for (uint32_t n = 0; n < kBindingEntries; ++n) {
        for (S_SHADER_BINDING_ENTRY* entry : {&table->first[n], &table->second[n]}) {
            entry->sampler = kNoSamplerSlot;
            entry->constant = kNoConstantSlot;
            entry->elementIndex = 0;
        }
    }
    table->constantCount = 0;
    table->unregistered = 1;
}

int32_t CShader::RegisterBindingFirst(S_SHADER_BINDING_TABLE* table, int32_t id, int32_t sampler, int32_t constant,
                                      const char* name)
{
    return Register(table->first, table, id, sampler, constant, name);
}

int32_t CShader::RegisterBindingSecond(S_SHADER_BINDING_TABLE* table, int32_t id, int32_t sampler, int32_t constant,
                                       const char* name)
{
    return Register(table->second, table, id, sampler, constant, name);
}

void CShader::RegisterBindings(S_SHADER_BINDING_TABLE* table)
{
    if (m_bindingList == nullptr || m_file == nullptr)
        return;
    const uint16_t count = static_cast<uint16_t>(Load16(m_bindingList));
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* entry = m_bindingList + kBindingListHeader + n * kBindingListEntry;
        const int16_t first = Load16(entry);
        const int16_t second = Load16(entry + 2);
        const int16_t sampler = Load16(entry + 4);
        const int16_t constant = Load16(entry + 6);
        const char* name = reinterpret_cast<const char*>(m_file->GetImage() + Load32(entry + 8));
        if (first != 0)
            RegisterBindingFirst(table, first, sampler, constant, name);
        if (second != 0 && second != first)
            RegisterBindingSecond(table, second, sampler, constant, name);
    }
}

void CShader::BuildSamplerNames()
{
    for (uint32_t slot = 0; slot < kShaderTextureSlots; ++slot)
        m_samplerNames[slot] = nullptr;
    const uint32_t layoutFlags = m_textureLayout.flags;
    const uint32_t stages = m_textureLayout.stageCount;
    const int32_t n = static_cast<int32_t>(stages <= kShaderTextureSlots ? stages : kShaderTextureSlots);
    const int32_t specialMap = (layoutFlags >> 5) & 1;
    // A layout with more stages than names is refused: no stage names.
    const bool stagesNamed = stages <= kStageNameCount;
    if (stagesNamed) {
        for (int32_t i = 0; i < n; ++i)
            m_samplerNames[i] = kStageNames[i];
        // The special map takes the slot the counts reserve for it: n.
        if (specialMap != 0)
            m_samplerNames[n] = kSpecialMapName;
    }
    const int32_t word = m_renderState.shadowWord;
    if (word != 0) {
        const int32_t mode = m_renderState.shadowMode;
        const int32_t k = mode >= 0 && mode < kShadowModes ? kShadowSamplersByMode[mode] : 0;
        const int32_t f = n + specialMap;
        const int32_t jitter = (word >> 2) & 1;
        const int32_t count = f + k + jitter;
        const bool changed = (m_flags & kShaderSamplerLayout) != 0 || f != m_firstShadowSampler ||
                             k != m_shadowSamplerCount || count != m_samplerCount;
        m_flags = changed ? m_flags | kShaderSamplerLayout : m_flags & ~kShaderSamplerLayout;
        m_firstShadowSampler = f;
        m_shadowSamplerCount = k;
        m_samplerCount = count;
        if (stagesNamed && count <= static_cast<int32_t>(kShaderTextureSlots)) {
            for (int32_t j = 0; j < k; ++j)
                m_samplerNames[f + j] = kShadowNames[j];
            if (jitter != 0)
                m_samplerNames[f + k] = kJitterName;
        }
    } else {
        m_firstShadowSampler = -1;
        m_shadowSamplerCount = 0;
        m_flags &= ~kShaderSamplerLayout;
        m_samplerCount = n + specialMap;
    }
    m_firstFreeSampler = n + ((layoutFlags & 0xA0) == 0xA0 ? 1 : 0);
    if (m_bindingList == nullptr || m_file == nullptr)
        return;
    const uint16_t entries = static_cast<uint16_t>(Load16(m_bindingList));
    m_samplerCount += static_cast<uint16_t>(Load16(m_bindingList + 2));
    for (uint32_t e = 0; e < entries; ++e) {
        const uint8_t* entry = m_bindingList + kBindingListHeader + e * kBindingListEntry;
        const int32_t s = Load16(entry + 4);
        const int32_t index = (s & kMirroredSlotBit) == 0 ? s : kMirroredSlotBase - s;
        if (index < 0 || index >= static_cast<int32_t>(kShaderSamplerNames))
            continue;
        m_samplerNames[index] = reinterpret_cast<const char*>(m_file->GetImage() + Load32(entry + 8));
    }
}

void CShader::SetBindingList(const uint8_t* list)
{
    if (list == m_bindingList)
        return;
    m_bindingList = list;
    BuildSamplerNames();
    InitBindingTable(&m_bindingTable);
    RegisterBindings(&m_bindingTable);
    m_flags |= kShaderBindingsRebuilt;
}

void CShader::MakeBindingListCurrent(uint32_t listOffset)
{
    SetBindingList(listOffset != 0 ? m_file->GetImage() + listOffset : nullptr);
}

void CShader::RefreshBindingList(int32_t pass)
{
    if (m_file == nullptr || m_passEntries == nullptr || pass < 0 || pass >= GetFilePassCount())
        return;
    MakeBindingListCurrent(m_passEntries[pass].bindingList);
}

void CShader::FetchPassEntries()
{
    if (m_file == nullptr)
        return;
    m_passEntries = m_file->GetProgram(m_optionIndices);
    const int32_t pass = m_currentPass > 0 ? m_currentPass : 0;
    if (m_passEntries != nullptr && pass < GetFilePassCount())
        MakeBindingListCurrent(m_passEntries[pass].bindingList);
}

}  // namespace qmgl
