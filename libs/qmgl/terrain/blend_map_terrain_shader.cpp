#include "qmgl/terrain/blend_map_terrain_shader.h"

#include <cstring>
#include <vector>

#include "qmgl/shader/render_context.h"
#include "qmgl/shader/parameter/shader_binding_table.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/shader_options.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {

namespace {
// The key of the variation each colour pass starts from.
constexpr uint32_t kTerrainBaseVariationKey = 0x10000000;
}  // namespace

CBlendMapTerrainShader::~CBlendMapTerrainShader()
{
    for (uint32_t slot = 0; slot < kTerrainTextureSlots; ++slot)
        SetTerrainTexture(slot, nullptr);
    for (CShaderBindingTable*& table : m_bindingTables) {
        if (table != nullptr)
            table->ReleaseReference();
        table = nullptr;
    }
}

bool CBlendMapTerrainShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    const Math::Matrix44 identity{{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};
    m_lightTransform = identity;
    m_offsetViewProjection = identity;
    m_plainViewProjection = identity;
    m_normalL2V = identity;
    // "mNormalL2V" sends the first three rows of the matrix.
    if (GetOwnSet() != nullptr && kTerrainParamNormalL2V < GetOwnSet()->GetParameterCount())
        GetOwnSet()->SetArrayPointer(kTerrainParamNormalL2V, &m_normalL2V, 3 * sizeof(Math::Vector4));
    const char* name = GetName();
    m_worldSpaceLights = name != nullptr && std::strstr(name, "L2w") != nullptr;
    for (uint32_t choice = 0; choice < 2; ++choice) {
        if (m_bindingTables[choice] == nullptr)
            m_bindingTables[choice] = CShaderBindingTable::Create(*this, m_allocator);
        // A table whose build failed still serves the stages it covers.
        BuildBindingTable(m_bindingTables[choice], choice);
    }
    m_forcedVariation = -1;
    SetFlags(GetFlags() | kShaderRefreshOnBlock);
    return true;
}

bool CBlendMapTerrainShader::IsStateBlockEqual(const void* a, const void* b) const
{
    if (!CShader::IsStateBlockEqual(a, b))
        return false;
    const CShaderFile* file = GetFile();
    if (file == nullptr || file->GetHeader().stateBlockSize < sizeof(uint32_t) || a == nullptr || b == nullptr)
        return true;
    return std::memcmp(a, b, sizeof(uint32_t)) == 0;
}

void CBlendMapTerrainShader::SelectBaseVariation(uint32_t mode)
{
    if (mode > 1 || m_bindingTables[mode] == nullptr)
        return;
    SelectVariationIfNew(FindVariationKey(kTerrainBaseVariationKey));
    if (GetRenderContext() != nullptr)
        GetRenderContext()->SetProgramSet(m_bindingTables[mode]);
}



void CBlendMapTerrainShader::SetTerrainTexture(uint32_t slot, CResource* texture)
{
    if (slot >= kTerrainTextureSlots)
        return;
    if (texture != nullptr)
        texture->AddReference();
    if (m_terrainTextures[slot] != nullptr)
        m_terrainTextures[slot]->ReleaseReference();
    m_terrainTextures[slot] = texture;
}

uint32_t CBlendMapTerrainShader::GetVariationCount() const
{
    const CShaderFile* file = GetFile();
    if (file == nullptr || file->GetOptionTable(kOptionVariation) == nullptr)
        return 0;
    return file->GetHeader().optionCounts[kOptionVariation];
}

uint32_t CBlendMapTerrainShader::GetVariationKey(int32_t index) const
{
    if (index < 0 || static_cast<uint32_t>(index) >= GetVariationCount())
        return kNoTerrainVariationKey;
    const uint8_t* entry = GetFile()->GetOptionTable(kOptionVariation) +
                           static_cast<uint64_t>(index) * kOptionEntrySizes[kOptionVariation];
    return uint32_t{entry[0]} | uint32_t{entry[1]} << 8 | uint32_t{entry[2]} << 16 | uint32_t{entry[3]} << 24;
}

int32_t CBlendMapTerrainShader::FindVariationKey(uint32_t key) const
{
    const uint32_t count = GetVariationCount();
    for (uint32_t i = 0; i < count; ++i)
        if (GetVariationKey(static_cast<int32_t>(i)) == key)
            return static_cast<int32_t>(i);
    return -1;
}

void CBlendMapTerrainShader::SelectVariationIfNew(int32_t index)
{
    if (index >= 0 && static_cast<uint32_t>(index) < GetVariationCount() &&
        static_cast<uint32_t>(index) != GetOptionIndex(kOptionVariation))
        SelectVariation(index);
}

namespace {

// Entries of an option dimension; an absent one counts as one.
uint32_t DimensionCount(const CShaderFile* file, uint32_t dimension)
{
    const uint32_t count = file != nullptr ? file->GetHeader().optionCounts[dimension] : 0;
    return count > 0 ? count : 1;
}

// The class bits of a variation key, and the class the second table takes.
constexpr uint32_t kVariationClassBits = 0x7000;
constexpr uint32_t kSecondTableClass = 0x1000;

bool EligibleVariation(uint32_t key, uint32_t choice)
{
    return key > 0xFFFF || ((key & kVariationClassBits) == kSecondTableClass) == (choice == 1);
}

// The pass stages a binding table places: hull, domain, geometry.
constexpr uint32_t kPlacedPassStages = 3;

// The hull, domain and geometry programs of a pass; vertex and pixel
// programs are taken as they are.
bool PlacePassPrograms(const CShader& shader, CShaderBindingTable& table, const S_GATHERED_PARAMETER_SETS& sets,
                       const S_SHADER_PASS& pass, std::vector<uint8_t>* placed)
{
    const int16_t indices[kPlacedPassStages] = {pass.hull, pass.domain, pass.geometry};
    for (uint32_t n = 0; n < kPlacedPassStages; ++n) {
        if (indices[n] < 0)
            continue;
        const auto index = static_cast<uint32_t>(indices[n]);
        if (index < placed[n].size() && placed[n][index] != 0)
            continue;
        const uint32_t stage = CShaderBindingTable::kFirstPlacedStage + n;
        const S_PROGRAM_BINDING_TABLE* program = shader.GetProgramTable(stage, index);
        if (program == nullptr)
            continue;
        if (!table.Place(stage, sets, program))
            return false;
        if (index < placed[n].size())
            placed[n][index] = 1;
    }
    return true;
}

}  // namespace

bool CBlendMapTerrainShader::BuildBindingTable(CShaderBindingTable* table, uint32_t choice)
{
    if (table == nullptr)
        return false;
    S_GATHERED_PARAMETER_SETS sets;
    sets.Gather(*this);
    table->Clear();
    const CShaderFile* file = GetFile();
    // The option dimensions are walked as nested loops, the first outermost.
    uint32_t counts[4];
    uint32_t option[4] = {};
    for (uint32_t d = 0; d < 4; ++d)
        counts[d] = DimensionCount(file, kTerrainBuildDimensions[d]);
    const uint32_t variations = GetVariationCount() > 0 ? GetVariationCount() : 1;
    // Programs placed once need no second placement: every two placed
    // parameters are kept apart, so placing a program again always agrees.
    std::vector<uint8_t> placed[kPlacedPassStages];
    for (uint32_t n = 0; n < kPlacedPassStages; ++n)
        placed[n].assign(file != nullptr ? file->GetProgramCount(CShaderBindingTable::kFirstPlacedStage + n) : 0, 0);
    bool built = true;
    for (bool more = true; more && built;) {
        for (uint32_t d = 0; d < 4; ++d)
            SelectOptionIfNew(kTerrainBuildDimensions[d], option[d]);
        for (uint32_t m = 0; m < variations && built; ++m) {
            if (!EligibleVariation(GetVariationKey(static_cast<int32_t>(m)), choice))
                continue;
            SelectVariationIfNew(static_cast<int32_t>(m));
            // A variation whose programs cannot be made has nothing to place.
            if (!UpdateProgram() || GetPassEntries() == nullptr)
                continue;
            for (int32_t pass = 0; pass < GetPassCount() && built; ++pass)
                built = PlacePassPrograms(*this, *table, sets, GetPassEntries()[pass], placed);
        }
        // The next combination: the last dimension turns fastest.
        more = false;
        for (uint32_t d = 4; d-- > 0;) {
            if (++option[d] < counts[d]) {
                more = true;
                break;
            }
            option[d] = 0;
        }
    }
    for (uint32_t d = 0; d < 4; ++d)
        SelectOptionIfNew(kTerrainBuildDimensions[d], 0);
    SelectVariationIfNew(0);
    return built;
}

void CBlendMapTerrainShader::SelectOptionIfNew(uint32_t dimension, uint32_t index)
{
    const CShaderFile* file = GetFile();
    if (file == nullptr || index >= file->GetHeader().optionCounts[dimension] || index == GetOptionIndex(dimension))
        return;
    const auto n = static_cast<int32_t>(index);
    switch (dimension) {
    case kOptionRenderState: SelectRenderState(n); break;
    case kOptionSkinning: SelectSkinning(n); break;
    case kOptionInputFormat: SelectInputFormat(n); break;
    case kOptionTextureLayout: SelectTextureLayout(n); break;
    default: break;
    }
}


}  // namespace qmgl
