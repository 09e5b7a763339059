// The draw's texture set: taking a description, checking it against the
// current texture-layout entry (and matching a new one when it no longer
// fits), the constants derived from the layout, and the assignment of the
// set's textures to sampler slots and texture-coordinate indices.
//
// Counts and indices come from the caller and the file: stage counts are
// held to the 16 elements, 16 sampler slots and 8 coordinate indices, and a
// special-map index outside the elements counts as none.
#include <cstring>
#include <initializer_list>

#include "qmgl/device/graphics_device.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"
#include "qmgl/shader/shader_resource_slots.h"

namespace qmgl {
namespace {

// "vSAMap" by element 0's format code 4, 2, 0 and any other.
constexpr float kSAMap4[4] = {-1.007874f, 1.9921875f, 0.0f, 2.007874f};
constexpr float kSAMap2[4] = {0, 0, 1, 1};
constexpr float kSAMap0[4] = {1, 0, 1, 0};
constexpr float kSAMapOther[4] = {1, 1, 0, 0};
// "vSpMap" without a special map, with element 0 as the special map of a
// stage layout, and otherwise.
constexpr float kSpMapNone[4] = {0, 0, 1, 1};
constexpr float kSpMapFirstStage[4] = {0, 1, 0, 1};
constexpr float kSpMapOther[4] = {1, 0, 1, 0};
// Pixel profiles below this take half the "vSAMap" values.
constexpr uint32_t kHalvedProfileLimit = 0x10010;
// The texture stage list the render context takes: a 12-byte header and
// 12-byte stages whose third and fourth words are the two modes.
constexpr uint32_t kStageListBytes = 12;

uint32_t Min(uint32_t a, uint32_t b) { return a < b ? a : b; }

uint32_t ElementCount(const S_TEXTURE_SET_DESC& desc) { return Min(desc.elementCount, kTextureSetElements); }
uint32_t StageCount(const S_TEXTURE_SET_DESC& desc) { return Min(desc.stageCount, kTextureSetElements); }

// The special-map element, or -1 when there is none among the elements.
int32_t SpecialMap(const S_TEXTURE_SET_DESC& desc)
{
    return desc.specialMap >= 0 && static_cast<uint32_t>(desc.specialMap) < ElementCount(desc) ? desc.specialMap : -1;
}

const S_TEXTURE* Resource(CTextureSet* textures, const S_TEXTURE_SET_ELEMENT& element)
{
    return textures != nullptr ? textures->GetTexture(element.resourceIndex) : nullptr;
}

bool SameElementsFrom(const S_TEXTURE_SET_DESC& a, const S_TEXTURE_SET_DESC& b)
{
    if (a.elementCount != b.elementCount || a.stageCount != b.stageCount || a.specialMap != b.specialMap ||
        a.elements[0].secondBinding != b.elements[0].secondBinding)
        return false;
    const uint32_t count = ElementCount(a);
    const uint32_t stages = StageCount(a);
    for (uint32_t i = 1; i < stages && i < count; ++i) {
        const S_TEXTURE_SET_ELEMENT& x = a.elements[i];
        const S_TEXTURE_SET_ELEMENT& y = b.elements[i];
        if (x.texCoordSet != y.texCoordSet || x.secondBinding != y.secondBinding || x.layoutA != y.layoutA ||
            x.layoutB != y.layoutB)
            return false;
    }
    for (uint32_t i = stages > 1 ? stages : 1; i < count; ++i) {
        const S_TEXTURE_SET_ELEMENT& x = a.elements[i];
        const S_TEXTURE_SET_ELEMENT& y = b.elements[i];
        if (x.texCoordSet != y.texCoordSet || x.firstBinding != y.firstBinding || x.secondBinding != y.secondBinding)
            return false;
    }
    return true;
}

}  // namespace

S_SHADER_BINDING_ENTRY* CShader::BindingEntry(bool second, uint16_t id)
{
    const int32_t entry = ShaderBindingEntryIndex(static_cast<int16_t>(id));
    if (entry < 0)
        return nullptr;
    return second ? &m_bindingTable.second[entry] : &m_bindingTable.first[entry];
}

const S_SHADER_BINDING_ENTRY* CShader::BindingEntry(bool second, uint16_t id) const
{
    return const_cast<CShader*>(this)->BindingEntry(second, id);
}

bool CShader::SetTextureSet(const S_TEXTURE_SET_DESC& desc, CTextureSet* textures, uint32_t indexOffset)
{
    const bool wasPacked = (m_flags & kShaderPackedTextures) != 0;
    for (uint32_t slot = 0; slot < kShaderTextureSlots; ++slot)
        m_resourceSlots[slot] = UnassignedResourceSlot();
    if (HasSeveralOptions(kOptionTextureLayout) && (m_flags & kShaderTextureSetChanged) == 0) {
        if (!SameElementsFrom(desc, m_textureSet))
            m_flags |= kShaderTextureSetChanged;
    }
    std::memcpy(&m_textureSet, &desc, sizeof(desc));
    if (textures != nullptr)
        textures->AddReference();
    if (m_boundTextures != nullptr)
        m_boundTextures->ReleaseReference();
    m_boundTextures = textures;
    if (indexOffset != 0) {
        for (uint32_t i = 0; i < ElementCount(m_textureSet); ++i)
            m_textureSet.elements[i].resourceIndex = static_cast<uint16_t>(m_textureSet.elements[i].resourceIndex + indexOffset);
    }
    m_flags |= kShaderAssignTextures | kShaderBindingsRebuilt;
    m_flags = m_renderState.shadowWord != 0 ? m_flags | kShaderSamplerLayout : m_flags & ~kShaderSamplerLayout;
    if (HasOption(kOptionTextureLayout) && !wasPacked)
        return EvaluateTextureLayout(m_textureSet, textures);
    return true;
}

bool CShader::EvaluateTextureLayout(const S_TEXTURE_SET_DESC& desc, CTextureSet* textures)
{
    const bool mode = m_device->GetDisplayListModeFlag();
    if (((m_flags & kShaderListMode) != 0) != mode)
        m_flags |= kShaderTextureSetChanged;
    bool result = true;
    if (HasSeveralOptions(kOptionTextureLayout) && (m_flags & kShaderTextureSetChanged) != 0) {
        m_flags &= ~kShaderTextureSetChanged;
        const uint32_t e0 = m_textureLayout.flags;
        const uint32_t s = StageCount(desc);
        const int32_t h = SpecialMap(desc);
        const S_TEXTURE_SET_ELEMENT& first = desc.elements[0];
        bool fits = (e0 & 1) != 0 ? s <= m_textureLayout.stageCount : s == m_textureLayout.stageCount;
        bool notIdentity = false;
        if (fits && s > 0) {
            const int32_t v = first.secondBinding == 2 ? 0 : first.layoutB;
            if (m_textureLayout.pairs[0][1] == 0 && v != 0)
                fits = false;
            else if ((e0 & 0x100) == 0)
                fits = first.secondBinding != 4;
            if (fits && (e0 & 2) == 0 && s > 1) {
                for (uint32_t i = 1; i < s && fits; ++i) {
                    // A stage beyond the entry's eight pairs cannot fit.
                    fits = i < kLayoutStages && desc.elements[i].layoutA == m_textureLayout.pairs[i][0] &&
                           desc.elements[i].layoutB == m_textureLayout.pairs[i][1];
                }
            }
            if (fits && (e0 & 0x208) == 0) {
                for (uint32_t i = 0; i < s && fits; ++i) {
                    if (desc.elements[i].texCoordSet != i) {
                        fits = false;
                        notIdentity = true;
                    }
                }
            }
        }
        if (fits && s < ElementCount(desc) && (e0 & 0x208) == 0)
            fits = VerifyTextureBindings(desc);
        if (fits) {
            if (h < 0)
                fits = (e0 & 0x10) != 0 || (e0 & 0x60) == 0;
            else if (h == 0 && s > 0)
                fits = (e0 & 0x288) != 0x80 && (e0 & 0x160) != 0;
            else
                fits = (e0 & 0x20) != 0 && ((e0 & 0x208) != 0 || VerifySpecialMap(desc));
        }
        if (!(fits && ((e0 >> 11 & 1) != 0) == mode)) {
            S_TEXTURE_LAYOUT_OPTION key{};
            if (h < 0)
                key.flags = 0;
            else if (h == 0 && s > 0)
                key.flags = first.secondBinding == 4 ? 0x100 : 0x40;
            else
                key.flags = desc.elements[h].texCoordSet != 0 ? 0xA0 : 0x20;
            key.flags += notIdentity ? 8 : 0;
            key.flags |= mode ? 0x800 : 0;
            key.stageCount = s;
            for (uint32_t i = 0; i < s && i < kLayoutStages; ++i) {
                key.pairs[i][0] = desc.elements[i].layoutA;
                key.pairs[i][1] = desc.elements[i].layoutB;
            }
            result = MatchTextureLayout(key);
            const uint32_t selected = m_textureLayout.flags;
            if ((selected & 0x208) == 0 && (!VerifyTextureBindings(desc) || (h >= 0 && !VerifySpecialMap(desc)))) {
                key.flags += 8;
                result = MatchTextureLayout(key);
            }
        }
        m_flags = mode ? m_flags | kShaderListMode : m_flags & ~kShaderListMode;
    }
    WriteTextureLayoutConstants(desc, textures);
    return result;
}

void CShader::WriteTextureLayoutConstants(const S_TEXTURE_SET_DESC& desc, CTextureSet* textures)
{
    CShaderParameterSet& selectable = *m_context->GetSet(kSetSelectable);
    const uint32_t s = StageCount(desc);
    const float stages = textures != nullptr ? static_cast<float>(s) : 0.0f;
    selectable.SetFloatVector(kStageNum, kParameterFloat, &stages);
    const uint32_t flags = m_textureLayout.flags;
    if ((flags & 2) != 0) {
        const uint32_t count = Min(s, kTextureStageModes);
        bool differs = false;
        for (uint32_t i = 1; i < count; ++i) {
            differs = differs || m_context->m_textureStageModes[i][0] != static_cast<uint16_t>(desc.elements[i].layoutA) ||
                      m_context->m_textureStageModes[i][1] != static_cast<uint16_t>(desc.elements[i].layoutB);
        }
        if (differs) {
            uint8_t list[kStageListBytes * (1 + kTextureStageModes)] = {};
            const auto count16 = static_cast<uint16_t>(count);
            std::memcpy(list + 2, &count16, sizeof(count16));
            for (uint32_t i = 1; i < count; ++i) {
                const int16_t modes[2] = {desc.elements[i].layoutA, desc.elements[i].layoutB};
                std::memcpy(list + kStageListBytes * (1 + i) + 4, modes, sizeof(modes));
            }
            m_context->SetTextureStages(list);
        }
    }
    if ((flags & 0x10) != 0) {
        const int32_t h = SpecialMap(desc);
        const float* value = h < 0 ? kSpMapNone
                             : h == 0 && s > 0 && (flags & 0x140) != 0 ? kSpMapFirstStage
                                                                       : kSpMapOther;
        selectable.SetFloatVector(kSpMap, kParameterFloat4, value);
    }
    if ((flags & 0x102) != 0) {
        const uint16_t code = desc.elements[0].secondBinding;
        const float* table = code == 4 ? kSAMap4 : code == 2 ? kSAMap2 : code == 0 ? kSAMap0 : kSAMapOther;
        float value[4];
        const bool halved = m_file != nullptr && m_file->GetHeader().pixelProfile < kHalvedProfileLimit;
        for (int n = 0; n < 4; ++n)
            value[n] = halved ? table[n] * 0.5f : table[n];
        selectable.SetFloatVector(kSAMap, kParameterFloat4, value);
    }
}

bool CShader::VerifyTextureBindings(const S_TEXTURE_SET_DESC& desc) const
{
    for (uint32_t i = StageCount(desc); i < ElementCount(desc); ++i) {
        const S_TEXTURE_SET_ELEMENT& element = desc.elements[i];
        for (const S_SHADER_BINDING_ENTRY* entry : {BindingEntry(false, element.firstBinding),
                                                    BindingEntry(true, element.secondBinding)}) {
            if (entry != nullptr && entry->constant < kNoConstantSlot &&
                entry->constant != static_cast<int32_t>(element.texCoordSet))
                return false;
        }
    }
    return true;
}

bool CShader::VerifySpecialMap(const S_TEXTURE_SET_DESC& desc) const
{
    const int32_t h = SpecialMap(desc);
    if (h < 0)
        return true;
    const int32_t t = desc.elements[h].texCoordSet;
    if ((m_textureLayout.flags & 0x1C0) == 0x80)
        return t == m_bindingTable.second[2].constant;
    return t == 0;
}

void CShader::AssignBoundTextures()
{
    const S_TEXTURE_SET_DESC& desc = m_textureSet;
    for (uint32_t i = StageCount(desc); i < ElementCount(desc); ++i) {
        const S_TEXTURE_SET_ELEMENT& element = desc.elements[i];
        S_SHADER_BINDING_ENTRY* entries[2] = {BindingEntry(false, element.firstBinding),
                                              BindingEntry(true, element.secondBinding)};
        const S_TEXTURE* resource = Resource(m_boundTextures, element);
        // Slots and constants come from the file: only those inside the
        // tables are written.
        for (S_SHADER_BINDING_ENTRY* entry : {entries[1], entries[0]}) {
            if (entry == nullptr)
                continue;
            entry->elementIndex = static_cast<int32_t>(i);
            if (entry->sampler >= 0 && entry->sampler < static_cast<int32_t>(kShaderSamplerNames)) {
                m_resourceSlots[entry->sampler] = resource;
                m_samplerNames[entry->sampler] = entry->name;
            }
            if (entry->constant >= 0 && entry->constant < static_cast<int32_t>(kShaderTexIdxSlots))
                m_texIdx[entry->constant] = static_cast<float>(element.texCoordSet);
        }
    }
    if (m_bindingTable.constantCount != 0)
        m_flags |= kShaderSendTexIdx;
}

int32_t CShader::AssignTexturesInOrder(const S_TEXTURE_SET_DESC& desc, CTextureSet* textures, float* indices,
                                       const S_TEXTURE** slots)
{
    const uint32_t layoutStages = Min(m_textureLayout.stageCount, kShaderTextureSlots);
    const uint32_t assigned = textures != nullptr ? Min(StageCount(desc), layoutStages) : 0;
    for (uint32_t i = 0; i < layoutStages; ++i) {
        const bool fromSet = i < assigned;
        slots[i] = fromSet ? Resource(textures, desc.elements[i]) : nullptr;
        if (i < kShaderTexIdxSlots)
            indices[i] = static_cast<float>(fromSet ? desc.elements[i].texCoordSet : i);
    }
    const uint32_t flags = m_textureLayout.flags;
    if ((flags & 0x20) != 0 && layoutStages < kShaderTextureSlots) {
        const int32_t h = SpecialMap(desc);
        const bool suppressed = h == 0 && StageCount(desc) > 0 && (flags & 0x140) != 0;
        slots[layoutStages] = h >= 0 && !suppressed ? Resource(textures, desc.elements[h]) : nullptr;
        if ((flags & 0x80) != 0 && h >= 0 && layoutStages < kShaderTexIdxSlots)
            indices[layoutStages] = static_cast<float>(desc.elements[h].texCoordSet);
    }
    return m_firstFreeSampler;
}

int32_t CShader::AssignPackedTextures(const S_TEXTURE_SET_DESC& desc, CTextureSet* textures, float* indices,
                                      const S_TEXTURE** slots)
{
    CShaderParameterSet& selectable = *m_context->GetSet(kSetSelectable);
    const uint32_t layoutStages = Min(m_textureLayout.stageCount, kShaderTextureSlots);
    const uint32_t count = ElementCount(desc);
    auto clearFrom = [&](uint32_t from) {
        for (uint32_t i = from; i < layoutStages; ++i) {
            slots[i] = nullptr;
            if (i < kShaderTexIdxSlots)
                indices[i] = 0;
        }
    };
    if (count == 0) {
        const float zero = 0;
        selectable.SetFloatVector(kStageNum, kParameterFloat, &zero);
        return 0;
    }
    if (textures == nullptr) {
        clearFrom(0);
        return static_cast<int32_t>(layoutStages);
    }
    uint32_t filled = 0;
    bool mismatch = false;
    const uint16_t code = desc.elements[0].secondBinding;
    if (code == 1 || code == 4) {
        const float* table = code == 4 ? kSAMap4 : kSAMapOther;
        const bool halved = m_file != nullptr && m_file->GetHeader().pixelProfile < kHalvedProfileLimit;
        float value[4];
        for (int n = 0; n < 4; ++n)
            value[n] = halved ? table[n] * 0.5f : table[n];
        selectable.SetFloatVector(kSAMap, kParameterFloat4, value);
        indices[0] = desc.elements[0].texCoordSet;
        slots[0] = Resource(textures, desc.elements[0]);
        filled = 1;
    }
    for (uint32_t j = 1; j < count && filled < kShaderTextureSlots; ++j) {
        const S_TEXTURE_SET_ELEMENT& element = desc.elements[j];
        if (element.secondBinding != 1 || element.layoutB != 4)
            continue;
        mismatch = mismatch || element.texCoordSet != filled;
        if (filled < kShaderTexIdxSlots)
            indices[filled] = element.texCoordSet;
        slots[filled] = Resource(textures, element);
        ++filled;
    }
    const auto stages = static_cast<float>(filled);
    selectable.SetFloatVector(kStageNum, kParameterFloat, &stages);
    if (HasSeveralOptions(kOptionTextureLayout) && (m_flags & kShaderTextureSetChanged) != 0) {
        m_flags &= ~kShaderTextureSetChanged;
        const uint32_t e0 = m_textureLayout.flags;
        const uint32_t e1 = m_textureLayout.stageCount;
        const bool fits = (e1 == filled || ((e0 & 1) != 0 && e1 > filled)) && (code != 4 || (e0 & 0x100) != 0) &&
                          (!mismatch || (e0 & 0x208) != 0);
        if (!fits) {
            S_TEXTURE_LAYOUT_OPTION key{};
            key.flags = (code == 4 ? 0x100u : 0u) + (mismatch ? 8u : 0u);
            key.stageCount = filled;
            for (uint32_t i = 0; i < kLayoutStages; ++i)
                key.pairs[i][0] = key.pairs[i][1] = 4;
            MatchTextureLayout(key);
        }
    }
    clearFrom(filled);
    return static_cast<int32_t>(filled);
}

}  // namespace qmgl
