#include "qmgl/shader/accessory/pattern_map_accessory.h"

#include <cmath>
#include <cstring>
#include <new>

#include "qmgl/core/math/matrix_ops.h"
#include "qmgl/core/math/vector_ops.h"
#include "qmgl/core/resource.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

namespace {

// The pattern texture's binding id.
constexpr uint16_t kPatternBinding = 7;

// Stage bits: vertex, pixel, domain, geometry.
constexpr uint8_t kMatrixStages = 27;
constexpr uint8_t kPatternPixel = 2;
enum PatternParameter : int32_t { kW2Pt, kPtn, kPtnPlSub, kPtn1, kPatternParameterCount };
const S_SHADER_PARAMETER_DESC kPatternParameters[kPatternParameterCount] = {
    {"mW2Pt", kMatrixStages, kParameterMatrix, 0},
    {"fPtn", kPatternPixel, kParameterFloat, 0},
    {"fPtnPlSub", kPatternPixel, kParameterFloat4, 2},
    {"fPtn1", kPatternPixel, kParameterFloat2, 0},
};

constexpr uint32_t kPatternBindingHeader = 4;
constexpr uint32_t kPatternBindingEntry = 12;

Math::Matrix44 Rows(Math::Vector4 a, Math::Vector4 b, Math::Vector4 c, Math::Vector4 d) { return {{a, b, c, d}}; }

}  // namespace

CPatternMapAccessory::~CPatternMapAccessory()
{
    if (m_owner != nullptr)
        m_owner->ReleaseReference();
    m_owner = nullptr;
}

const S_SHADER_PARAMETER_TABLE* CPatternMapAccessory::BindParameters(const S_SHADER_PARAMETER_TABLE* table)
{
    m_table.next = table;
    m_table.firstIndex = table != nullptr ? table->firstIndex + table->count : 0;
    m_table.count = kPatternParameterCount;
    m_table.entries = kPatternParameters;
    return &m_table;
}

bool CPatternMapAccessory::InitParameters(CShader* shader)
{
    CShaderParameterSet* set = shader->GetOwnSet();
    const int32_t first = static_cast<int32_t>(m_table.firstIndex);
    m_matrix = Rows({1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1});
    m_planes[0] = {};
    m_planes[1] = {};
    if (set == nullptr)
        return true;
    set->SetValuePointer(first + kW2Pt, &m_matrix, sizeof(m_matrix));
    const float one = 1.0f;
    set->SetFloatVector(first + kPtn, kParameterFloat, &one);
    set->SetValuePointer(first + kPtnPlSub, m_planes, sizeof(m_planes));
    return true;
}

void CPatternMapAccessory::Apply(CShader* shader)
{
    CShaderParameterSet* set = shader->GetOwnSet();
    const int32_t first = static_cast<int32_t>(m_table.firstIndex);
    if (set != nullptr && (set->m_useMask & CShaderParameterSet::DirtyBit(first + kPtn1)) != 0 &&
        (set->m_dirtyMask & CShaderParameterSet::DirtyBit(first + kPtnPlSub)) != 0) {
        const float xy[2] = {m_planes[0].x, m_planes[0].y};
        set->SetFloatVector(first + kPtn1, kParameterFloat2, xy);
    }
    const int32_t entry = ShaderBindingEntryIndex(kPatternBinding);
    shader->SetResourceSlot(shader->GetBindingTable().first[entry].sampler, m_texture);
}

void CPatternMapAccessory::RegisterBindings(CShader* shader)
{
    const uint8_t* list = shader->GetBindingList();
    if (list == nullptr)
        return;
    uint16_t count;
    std::memcpy(&count, list, sizeof(count));
    for (uint32_t n = 0; n < count; ++n) {
        int16_t ids[3];
        std::memcpy(ids, list + kPatternBindingHeader + n * kPatternBindingEntry, sizeof(ids));
        if (ids[0] == kPatternBinding) {
            m_patternSampler = ids[2];
            return;
        }
    }
}

void CPatternMapAccessory::Notify(int32_t kind, const void* data, void* object, CShader*)
{
    if (kind != kPatternTextureNotify)
        return;
    auto* owner = static_cast<CResource*>(object);
    if (owner != nullptr)
        owner->AddReference();
    if (m_owner != nullptr)
        m_owner->ReleaseReference();
    m_owner = owner;
    m_texture = static_cast<const S_TEXTURE*>(data);
}

bool CPatternMapCreator::Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY* entry, CShaderFile*)
{
    if (FindAttribute(entry, "MapType") == nullptr)
        return false;
    new (memory) CPatternMapAccessory;
    return true;
}

CPatternMapCreator* GetPatternMapCreator()
{
    static CPatternMapCreator creator;
    creator.EnsureLinked();
    return &creator;
}

void BuildPatternProjection(Math::Matrix44* out, const Math::Vector4& point, const Math::Matrix44& m, float w,
                            float h, float u, float v)
{
    Math::Vector4 p;
    Math::Vector4TransformTo(&p, m, point);
    const float sign = p.z < 0 ? -1.0f : 1.0f;
    const Math::Matrix44 p1 = Rows({-1, 0, 0, 0}, {0, -1, 0, 0}, {p.x / p.z, p.y / p.z, sign, 0}, {0, 0, 0, 1});
    const Math::Matrix44 t = Rows({1 / w, 0, 0, 0}, {0, 1 / h, 0, 0}, {0, 0, 1, 0}, {u + 0.5f, v + 0.5f, 0, 1});
    *out = Math::MatrixMultiply(Math::MatrixMultiply(m, p1), t);
}

void BuildPatternPerspective(Math::Matrix44* out, const float* record, const Math::Matrix44& m, float w, float h,
                             float u, float v)
{
    const Math::Vector4 point{record[0], record[1], record[2], record[3]};
    Math::Vector4 p;
    Math::Vector4TransformTo(&p, m, point);
    float r = std::sqrt(record[15]);
    if (p.z < 0)
        r = -r;
    const Math::Matrix44 p1 = Rows({-1, 0, 0, 0}, {0, -1, 0, 0}, {p.x / p.z, p.y / p.z, -1, 0}, {0, 0, p.z, 1});
    const Math::Matrix44 t = Rows({2 * p.z / w, 0, 0, 0}, {0, 2 * p.z / h, 0, 0}, {0, 0, r / (r - p.z), 1},
                                  {0, 0, r * p.z / (p.z - r), 0});
    const Math::Matrix44 s = Rows({0.5f, 0, 0, 0}, {0, 0.5f, 0, 0}, {0, 0, 1, 0}, {u + 0.5f, v + 0.5f, 0, 1});
    *out = Math::MatrixMultiply(Math::MatrixMultiply(Math::MatrixMultiply(m, p1), t), s);
}

}  // namespace qmgl
