#include "qmgl/shader/accessory/tex_animation_accessories.h"

#include <cmath>
#include <cstring>

#include "qmgl/shader/render_context.h"
#include "qmgl/shader/shader.h"

namespace qmgl {

namespace {

// A component this close to zero turns the flip-book off.
constexpr float kCellEpsilon = 1.1920929e-05f;

struct S_CHANNEL {
    const char* creatorName;
    const char* animation;
    const char* cell;
    int32_t bindingId;   // -1: a fixed constant slot (the channel number)
    int32_t otherFirst;  // a second first binding id that also selects it; -1 none
    bool secondToo;      // a single-channel accessory also matches the second binding id
};
const S_CHANNEL kChannels[kTexAnimationChannels] = {
    {"TexAnimationColor0", "txC0", "txCrC0", -1, -1, false},
    {"TexAnimationColor1", "txC1", "txCrC1", -1, -1, false},
    {"TexAnimationColor2", "txC2", "txCrC2", -1, -1, false},
    {"TexAnimationColor3", "txC3", "txCrC3", -1, -1, false},
    {"TexAnimationNormalMap", "txNm", "txCrNm", 3, -1, true},
    {"TexAnimationShader0", "txS0", "txCrS0", 128, -1, true},
    {"TexAnimationShader1", "txS1", "txCrS1", 129, -1, true},
    {"TexAnimationShader2", "txS2", "txCrS2", 130, -1, true},
    {"TexAnimationShader3", "txS3", "txCrS3", 131, -1, true},
    {"TexAnimationEmissiveMap", "txEm", "txCrEm", 19, -1, true},
    {"TexAnimationGlossinessMap", "txGl", "txCrGl", 25, -1, true},
    {"TexAnimationOcclusionMap", "txOc", "txCrOc", 5, 11, false},
    {"TexAnimationDirtMaskMap", "txDm", "txCrDm", 47, -1, true},
};
// The glossiness channel goes by its second binding id in "TexAnimationAll".
constexpr int32_t kGlossChannel = 10;

// Inputs only: no program reads them.
constexpr S_SHADER_PARAMETER_DESC InputOf(const char* name) { return {name, 0, kParameterFloat4, 0}; }
const S_SHADER_PARAMETER_DESC kAllParameters[2 * kTexAnimationChannels] = {
    InputOf("txC0"), InputOf("txCrC0"), InputOf("txC1"), InputOf("txCrC1"), InputOf("txC2"), InputOf("txCrC2"),
    InputOf("txC3"), InputOf("txCrC3"), InputOf("txNm"), InputOf("txCrNm"), InputOf("txS0"), InputOf("txCrS0"),
    InputOf("txS1"), InputOf("txCrS1"), InputOf("txS2"), InputOf("txCrS2"), InputOf("txS3"), InputOf("txCrS3"),
    InputOf("txEm"), InputOf("txCrEm"), InputOf("txGl"), InputOf("txCrGl"), InputOf("txOc"), InputOf("txCrOc"),
    InputOf("txDm"), InputOf("txCrDm"),
};

struct S_BINDING_LIST_ENTRY {
    int16_t first;
    int16_t second;
    int16_t sampler;
    int16_t constant;
};
constexpr uint32_t kAnimationBindingListHeader = 4;
constexpr uint32_t kAnimationBindingListEntry = 12;

uint16_t ListCount(const uint8_t* list)
{
    uint16_t count = 0;
    if (list != nullptr)
        std::memcpy(&count, list, sizeof(count));
    return count;
}

S_BINDING_LIST_ENTRY ListEntry(const uint8_t* list, uint32_t n)
{
    S_BINDING_LIST_ENTRY entry;
    std::memcpy(&entry, list + kAnimationBindingListHeader + n * kAnimationBindingListEntry, sizeof(entry));
    return entry;
}

float Frac(float x) { return x - std::trunc(x); }

// Truncation to int32; false when the value does not fit (or is not a number).
bool Truncate(float x, int32_t* out)
{
    if (!(x > -2147483648.0f && x < 2147483648.0f))
        return false;
    *out = static_cast<int32_t>(x);
    return true;
}

bool ReadFloat4(const CShaderParameterSet* set, int32_t index, float out[4])
{
    if (set == nullptr || index < 0 || index >= set->GetParameterCount())
        return false;
    const S_SHADER_PARAMETER& record = set->Records()[index];
    const uint8_t* data = CShaderParameterSet::ValueData(record);
    if (data == nullptr || CShaderParameterSet::WritableBytes(record) < 16)
        return false;
    std::memcpy(out, data, 16);
    return true;
}

int32_t ChannelOfFirstBinding(int32_t id)
{
    for (int32_t channel = 4; channel < kTexAnimationChannels; ++channel) {
        const S_CHANNEL& c = kChannels[channel];
        if (channel != kGlossChannel && (c.bindingId == id || (c.otherFirst >= 0 && c.otherFirst == id)))
            return channel;
    }
    return -1;
}

}  // namespace

bool EvaluateTexAnimation(CShader* shader, int32_t index, int32_t slot)
{
    // Only the eight slots of the four constants: any other slot would land
    // on another selectable parameter (and -1 would truncate onto slot 1's half).
    if (slot < 0 || slot >= kTexTransformSlots)
        return false;
    const int32_t j = kTexTransformFirst + slot / 2;
    CShaderParameterSet* selectable = shader->GetRenderContext()->GetSet(kSetSelectable);
    if ((selectable->m_useMask & CShaderParameterSet::DirtyBit(j)) == 0)
        return false;
    float t[4], a[4], c[4], old[4];
    if (!ReadFloat4(selectable, kTimer, t) || !ReadFloat4(shader->GetOwnSet(), index, a) ||
        !ReadFloat4(shader->GetOwnSet(), index + 1, c) || !ReadFloat4(selectable, j, old))
        return false;
    // Speed times elapsed time (t.x + t.y * t.z) without losing the fraction
    // on long runs: the whole periods enter only through frac(speed * period).
    float u = Frac(t[0] * a[0] + Frac(t[2] * a[0]) * t[1] + a[2]);
    float v = Frac(t[0] * a[1] + Frac(a[1] * t[2]) * t[1] + a[3]);
    if (std::fabs(c[0]) > kCellEpsilon && std::fabs(c[1]) > kCellEpsilon && std::fabs(c[2]) > kCellEpsilon) {
        int32_t columns = 0, cells = 0, cell = 0;
        // A grid of less than one whole column or cell is no grid: scroll only.
        if (Truncate(c[0], &columns) && Truncate(c[1] * c[0], &cells) &&
            Truncate(t[2] / c[2] * t[1] + c[3] + t[0] / c[2], &cell) && columns != 0 && cells != 0) {
            const int32_t n = cells == -1 ? 0 : cell % cells;
            u += static_cast<float>(columns == -1 ? 0 : n % columns) / c[0];
            v += static_cast<float>(n / columns) / c[1];
        }
    }
    if (slot % 2 != 0)
        selectable->SetVector4(j, old[0], old[1], u, v);
    else
        selectable->SetVector4(j, u, v, old[2], old[3]);
    return true;
}

CTexAnimationAccessory::CTexAnimationAccessory(int32_t channel) : m_channel(channel) {}

const S_SHADER_PARAMETER_TABLE* CTexAnimationAccessory::BindParameters(const S_SHADER_PARAMETER_TABLE* table)
{
    m_table.next = table;
    m_table.firstIndex = table != nullptr ? table->firstIndex + table->count : 0;
    m_table.count = 2;
    m_table.entries = &kAllParameters[2 * m_channel];
    return &m_table;
}

bool CTexAnimationAccessory::InitParameters(CShader* shader)
{
    CShaderParameterSet* set = shader->GetOwnSet();
    if (set == nullptr)
        return true;
    const int32_t first = static_cast<int32_t>(m_table.firstIndex);
    set->SetVector4(first, 0, 0, 0, 0);
    // The colour channels clear their cell too; the others keep the file's.
    if (kChannels[m_channel].bindingId < 0)
        set->SetVector4(first + 1, 0, 0, 0, 0);
    return true;
}

void CTexAnimationAccessory::Apply(CShader* shader)
{
    const bool fixed = kChannels[m_channel].bindingId < 0;
    EvaluateTexAnimation(shader, static_cast<int32_t>(m_table.firstIndex), fixed ? m_channel : m_target);
}

void CTexAnimationAccessory::RegisterBindings(CShader* shader)
{
    const S_CHANNEL& channel = kChannels[m_channel];
    if (channel.bindingId < 0)
        return;
    const uint8_t* list = shader->GetBindingList();
    const uint16_t count = ListCount(list);
    for (uint32_t n = 0; n < count; ++n) {
        const S_BINDING_LIST_ENTRY entry = ListEntry(list, n);
        const bool matches = entry.first == channel.bindingId ||
                             (channel.otherFirst >= 0 && entry.first == channel.otherFirst) ||
                             (channel.secondToo && entry.second == channel.bindingId);
        if (matches) {
            m_target = entry.constant;
            return;
        }
    }
}

CTexAnimationAllAccessory::CTexAnimationAllAccessory()
{
    for (int32_t& target : m_targets)
        target = -1;
}

const S_SHADER_PARAMETER_TABLE* CTexAnimationAllAccessory::BindParameters(const S_SHADER_PARAMETER_TABLE* table)
{
    m_table.next = table;
    m_table.firstIndex = table != nullptr ? table->firstIndex + table->count : 0;
    m_table.count = 2 * kTexAnimationChannels;
    m_table.entries = kAllParameters;
    return &m_table;
}

bool CTexAnimationAllAccessory::InitParameters(CShader* shader)
{
    CShaderParameterSet* set = shader->GetOwnSet();
    for (int32_t n = 0; set != nullptr && n < 2 * kTexAnimationChannels; ++n)
        set->SetVector4(static_cast<int32_t>(m_table.firstIndex) + n, 0, 0, 0, 0);
    return true;
}

void CTexAnimationAllAccessory::Apply(CShader* shader)
{
    // Highest channel first: on a shared slot the lowest channel writes last.
    for (int32_t channel = kTexAnimationChannels - 1; channel >= 0; --channel) {
        if (m_targets[channel] >= 0)
            EvaluateTexAnimation(shader, static_cast<int32_t>(m_table.firstIndex) + 2 * channel, m_targets[channel]);
    }
}

void CTexAnimationAllAccessory::RegisterBindings(CShader* shader)
{
    for (int32_t channel = 0; channel < kTexAnimationChannels; ++channel)
        m_targets[channel] = channel < shader->GetFirstFreeSampler() ? channel : -1;
    const uint8_t* list = shader->GetBindingList();
    const uint16_t count = ListCount(list);
    for (uint32_t n = 0; n < count; ++n) {
        const S_BINDING_LIST_ENTRY entry = ListEntry(list, n);
        int32_t channel = ChannelOfFirstBinding(entry.first);
        if (channel < 0 && entry.second == kChannels[kGlossChannel].bindingId)
            channel = kGlossChannel;
        if (channel >= 0)
            m_targets[channel] = entry.constant;
    }
}

int32_t CTexAnimationAllAccessory::GetTarget(int32_t channel) const
{
    return channel >= 0 && channel < kTexAnimationChannels ? m_targets[channel] : -1;
}

bool CTexAnimationCreator::Construct(void* memory, const S_SHADER_ACCESSORY_ENTRY*, CShaderFile*)
{
    if (m_channel < 0 || m_channel >= kTexAnimationChannels)
        return false;
    new (memory) CTexAnimationAccessory(m_channel);
    return true;
}

void RegisterTexAnimationCreators()
{
    static CTexAnimationCreator creators[kTexAnimationChannels] = {
        {kChannels[0].creatorName, 0},   {kChannels[1].creatorName, 1},   {kChannels[2].creatorName, 2},
        {kChannels[3].creatorName, 3},   {kChannels[4].creatorName, 4},   {kChannels[5].creatorName, 5},
        {kChannels[6].creatorName, 6},   {kChannels[7].creatorName, 7},   {kChannels[8].creatorName, 8},
        {kChannels[9].creatorName, 9},   {kChannels[10].creatorName, 10}, {kChannels[11].creatorName, 11},
        {kChannels[12].creatorName, 12},
    };
    for (CTexAnimationCreator& creator : creators)
        creator.EnsureLinked();
}

CTexAnimationAllCreator* GetTexAnimationAllCreator()
{
    static CTexAnimationAllCreator creator;
    creator.EnsureLinked();
    return &creator;
}

}  // namespace qmgl
