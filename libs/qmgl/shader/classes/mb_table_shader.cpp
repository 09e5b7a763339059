#include "qmgl/shader/classes/mb_table_shader.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "qmgl/core/file/stream/byte_array_input_stream.h"
#include "qmgl/device/texture/texture.h"
#include "qmgl/shader/classes/mb_table.h"
#include "qmgl/shader/classes/pass_state_override.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

enum MBParameter : int32_t {
    kEntryCount = 0,  // "MBNum"
    kEntryIndices = 1,  // "MBIdx"
    kDirt = 2,          // "rDirt"
    kOffsets = 3,       // "MBOff"
    kSizes = 4,         // "MBSiz"
    kScales = 5,        // "MBsc"
    kAmbients = 6,      // "MBAmb"
};
const S_SHADER_PARAMETER_DESC kMBParameters[] = {
    {"MBNum", 0x00, kParameterInt, 0},         {"MBIdx", 0x00, kParameterInt, 4},
    {"rDirt", 0x02, kParameterFloat, 0},       {"MBOff", 0x03, kParameterFloat4, kMBMaxSelected},
    {"MBSiz", 0x03, kParameterFloat4, kMBMaxSelected}, {"MBsc", 0x03, kParameterFloat4, kMBMaxSelected},
    {"MBAmb", 0x03, kParameterFloat4, kMBMaxSelected},
};
const S_SHADER_PARAMETER_TABLE kMBTable = {nullptr, 0, 7, kMBParameters};

// State-block words.
constexpr uint32_t kCountWord = 0;
constexpr uint32_t kBlendWord = 1;
constexpr uint32_t kFlagWord = 2;
constexpr uint32_t kWord4 = 4;
// Input codes that drive the flag and blend words.
constexpr int32_t kFlagInputCode = 128;
constexpr int32_t kBlendInputCode = 129;
// Where a parameter-list entry keeps its data size and data pointer.
constexpr uint32_t kListDataSizeOffset = 0;

const char kEntryIndexName[] = "MBIdx";
const char kEntryNameName[] = "MBName";

Math::Vector4 EntryVector(const uint8_t* entry, uint32_t offset)
{
    Math::Vector4 v;
    std::memcpy(&v, entry + offset, sizeof(v));
    return v;
}

// The active value of an input bound for `code`: -1 none, 1 active, 0 not.
int32_t InputState(const CShader& shader, int32_t code)
{
    const S_TEXTURE_SET_ELEMENT* input = FindRegisteredInput(shader, code);
    if (input == nullptr)
        return -1;
    const S_TEXTURE_SET_DESC& desc = shader.GetTextureSet();
    const bool active = desc.stageCount != 0 ? input->texCoordSet != desc.elements[0].texCoordSet
                                             : input->texCoordSet != 0;
    const bool layoutKeeps = shader.HasOption(kOptionTextureLayout) &&
                             (shader.GetTextureLayout().flags & kTextureLayoutKeepsBlend) != 0;
    return active || layoutKeeps ? 1 : 0;
}

struct ListData {
    uint8_t* data = nullptr;
    uint32_t bytes = 0;
};

ListData EntryData(S_SHADER_PARAMETER_LIST_ENTRY& entry)
{
    ListData out;
    std::memcpy(&out.bytes, entry.callerBytes + kListDataSizeOffset, sizeof(out.bytes));
    std::memcpy(&out.data, entry.moreCallerBytes, sizeof(out.data));
    if (out.data == nullptr)
        out.bytes = 0;
    return out;
}

}  // namespace

const S_SHADER_PARAMETER_TABLE* GetMBTableParameterTable()
{
    return &kMBTable;
}

void CMBTableShader::Destroy()
{
    SetTable(nullptr);
    CShader::Destroy();
}

void CMBTableShader::SetTable(CMBTable* table)
{
    if (table != nullptr)
        table->AddReference();
    if (m_table != nullptr)
        m_table->ReleaseReference();
    m_table = table;
}

void CMBTableShader::SetBlend(int32_t value)
{
    SetPendingStateWord(*this, kBlendWord, value);
}

void CMBTableShader::SetFlag(int32_t value)
{
    SetPendingStateWord(*this, kFlagWord, value);
}

int32_t CMBTableShader::GetSelectedCount() const
{
    return GetStateWord(*this, false, kCountWord);
}

int32_t CMBTableShader::GetFlag() const
{
    return GetStateWord(*this, false, kFlagWord);
}

int32_t CMBTableShader::GetBlend() const
{
    return GetCurrentStateBlock() != nullptr ? GetStateWord(*this, false, kBlendWord) : -1;
}

bool CMBTableShader::InitParameters()
{
    if (!CShader::InitParameters())
        return false;
    const CShaderFile* file = GetFile();
    if (file != nullptr && file->GetHeader().dataSize != 0) {
        // The loader checked the block against the image; the stream keeps
        // every read of the table inside it.
        const uint64_t offset = file->GetHeader().dataOffset;
        const uint64_t size = file->GetHeader().dataSize;
        if (offset + size <= file->GetImageSize()) {
            CByteArrayInputStream stream;
            stream.Open(file->GetImage(), offset, size);
            CMBTable* table = ReadMBTable(&stream, GetDevice(), m_allocator, file->GetHeader().defaultsOffset != 0);
            SetTable(table);
            if (table != nullptr)
                table->ReleaseReference();
        }
    }
    CShaderParameterSet* set = GetOwnSet();
    if (set == nullptr)
        return true;
    set->SetArrayPointer(kOffsets, m_offset, sizeof(m_offset));
    set->SetArrayPointer(kSizes, m_size, sizeof(m_size));
    set->SetArrayPointer(kScales, m_scale, sizeof(m_scale));
    set->SetArrayPointer(kAmbients, m_ambient, sizeof(m_ambient));
    const float dirt = 1.0f;
    const int32_t one = 1;
    const int32_t zeros[4] = {};
    set->SetFloatVector(kDirt, kParameterFloat, &dirt);
    set->SetConstant(kEntryCount, kParameterInt, 1, &one);
    set->SetConstant(kEntryIndices, kParameterInt, 4, zeros);
    return true;
}

void CMBTableShader::RegisterBindings(S_SHADER_BINDING_TABLE* table)
{
    CShader::RegisterBindings(table);
    const int32_t entry = ShaderBindingEntryIndex(kMBTableTextureBinding);
    const int32_t slot = table != nullptr && entry >= 0 ? table->first[entry].sampler : kNoSamplerSlot;
    m_textureSlot = slot >= 0 && slot < static_cast<int32_t>(kShaderTextureSlots) ? slot : -1;
}

void CMBTableShader::SelectEntries()
{
    CShaderParameterSet* set = GetOwnSet();
    if (m_table == nullptr || set == nullptr)
        return;
    const uint64_t changed = CShaderParameterSet::DirtyBit(kEntryCount) | CShaderParameterSet::DirtyBit(kEntryIndices);
    if ((set->m_dirtyMask & changed) == 0)
        return;
    int32_t requested = 0;
    std::memcpy(&requested, set->Records()[kEntryCount].value, sizeof(requested));
    const int32_t count = requested < 0 ? 0 : requested > kMBMaxSelected ? kMBMaxSelected : requested;
    SetPendingStateWord(*this, kCountWord, count);
    int32_t indices[kMBMaxSelected] = {};
    const S_SHADER_PARAMETER& record = set->Records()[kEntryIndices];
    const uint8_t* data = CShaderParameterSet::ValueData(record);
    const uint64_t available = data != nullptr ? CShaderParameterSet::WritableBytes(record) : 0;
    std::memcpy(indices, data, available < sizeof(indices) ? available : sizeof(indices));
    for (int32_t k = 0; k < count; ++k) {
        // A negative index is out of range like one past the end.
        const uint8_t* entry = m_table->GetEntry(indices[k]);
        if (entry == nullptr) {
            m_size[k] = {};
            m_scale[k] = {0, 0, 0, 1};
            m_ambient[k] = {};
            continue;
        }
        m_size[k] = EntryVector(entry, kMBEntrySizeOffset);
        const Math::Vector4 scale = EntryVector(entry, kMBEntryScaleOffset);
        m_scale[k] = {scale.x, scale.y, scale.z, m_scale[k].w};
        m_ambient[k] = EntryVector(entry, kMBEntryAmbientOffset);
        m_offset[k] = EntryVector(entry, kMBEntryOffsetOffset);
    }
    for (int32_t index : {kOffsets, kSizes, kScales, kAmbients}) {
        if (CShaderParameterSet::WritableBytes(set->Records()[index]) != 0)
            set->MarkDirtyRange(index, 0, static_cast<uint32_t>(count));
    }
}

void CMBTableShader::ApplyParameters()
{
    SelectEntries();
    if (HasSeveralOptions(kOptionStateBlock)) {
        ApplyPassStateOverride(*this, kBlendWord, kWord4);
        RefreshProgramOptions();
        SetPendingStateWord(*this, kFlagWord, InputState(*this, kFlagInputCode));
        SetPendingStateWord(*this, kBlendWord, InputState(*this, kBlendInputCode));
    }
    if (m_table != nullptr && m_textureSlot >= 0) {
        const CTextureSet* textures = m_table->GetTexture();
        if (textures != nullptr && textures->GetCount() != 0 && textures->GetTexture(0) != nullptr)
            SetResourceSlot(m_textureSlot, textures->GetTexture(0));
    }
    SelectEntries();
    CShader::ApplyParameters();
}

bool CMBTableShader::IsEntryIndexOption(const uint8_t* entry) const
{
    const char* name = GetDefaultsEntryName(entry);
    return name != nullptr && std::strcmp(name, kEntryIndexName) == 0;
}

int32_t CMBTableShader::GetOptionCount(const uint8_t* entry) const
{
    if (!IsEntryIndexOption(entry))
        return CShader::GetOptionCount(entry);
    return m_table != nullptr ? m_table->GetEntryCount() : 0;
}

int32_t CMBTableShader::GetOptionName(char* buffer, uint32_t capacity, const uint8_t* entry, int32_t index) const
{
    if (!IsEntryIndexOption(entry))
        return CShader::GetOptionName(buffer, capacity, entry, index);
    if (buffer != nullptr && capacity != 0)
        buffer[0] = '\0';
    if (m_table == nullptr || index < 0 || index >= m_table->GetEntryCount())
        return 0;
    if (m_table->HasNames()) {
        const char* name = m_table->GetEntryName(index);
        const uint32_t length = m_table->GetEntryNameLength(index);
        if (buffer != nullptr && length < capacity)
            std::memcpy(buffer, name, length + 1);
        return static_cast<int32_t>(length);
    }
    char text[16];
    const int length = std::snprintf(text, sizeof(text), "%d", index);
    if (buffer == nullptr || length < 0 || static_cast<uint32_t>(length) >= capacity)
        return 0;
    std::memcpy(buffer, text, static_cast<size_t>(length) + 1);
    return length;
}

void CMBTableShader::BindParameterList(S_SHADER_PARAMETER_LIST* list)
{
    CShader::BindParameterList(list);
    if (list == nullptr || m_table == nullptr || !m_table->HasNames())
        return;
    ListData indices;
    ListData names;
    for (uint32_t n = 0; n < list->count; ++n) {
        S_SHADER_PARAMETER_LIST_ENTRY& entry = list->Entries()[n];
        if (entry.name == nullptr)
            continue;
        if (std::strcmp(entry.name, kEntryIndexName) == 0 && indices.data == nullptr)
            indices = EntryData(entry);
        else if (std::strcmp(entry.name, kEntryNameName) == 0 && names.data == nullptr)
            names = EntryData(entry);
    }
    if (indices.data == nullptr || names.data == nullptr)
        return;
    const uint32_t slots = indices.bytes / 4 < kMBMaxSelected ? indices.bytes / 4 : kMBMaxSelected;
    // Lines end in LF or CR LF; the split stops at the end of the text even
    // when a CR is its last character. A NUL ends the text as well.
    const auto* text = reinterpret_cast<const char*>(names.data);
    uint32_t at = 0;
    for (uint32_t k = 0; k < slots && at < names.bytes && text[at] != '\0'; ++k) {
        const uint32_t start = at;
        while (at < names.bytes && text[at] != '\0' && text[at] != '\n' && text[at] != '\r')
            ++at;
        const uint32_t end = at;
        if (at < names.bytes && text[at] == '\r')
            at += 2;  // the CR and the character after it
        else if (at < names.bytes && text[at] == '\n')
            ++at;
        char name[256];
        const uint32_t length = end - start < sizeof(name) - 1 ? end - start : sizeof(name) - 1;
        std::memcpy(name, text + start, length);
        name[length] = '\0';
        const int32_t found = m_table->FindEntryIndex(name);
        if (found >= 0)
            std::memcpy(indices.data + 4ull * k, &found, sizeof(found));
    }
}

bool CMBTableShader::IsStateBlockEqual(const void* a, const void* b) const
{
    auto A = [&](uint32_t i) { return ReadStateBlockWord(*this, a, i); };
    auto B = [&](uint32_t i) { return ReadStateBlockWord(*this, b, i); };
    auto onOrEqual = [&](uint32_t i) { return A(i) == B(i) || (A(i) == 1 && B(i) == 0); };
    const bool countMatches = A(kCountWord) == B(kCountWord) || (A(kFlagWord) == -1 && B(kFlagWord) == -1);
    return CShader::IsStateBlockEqual(a, b) && countMatches && onOrEqual(kBlendWord) && onOrEqual(kFlagWord) &&
           A(3) == B(3) && (A(5) != 0) == (B(5) != 0) && onOrEqual(kWord4);
}

}  // namespace qmgl
