// Parameters reached through a shader: by packed handle over the shared
// sets, by name over all sets, the handles of a caller's parameter list, and
// the file's parameter defaults with their option strings.
//
// Defaults block (image offset in the header): +4 version, +8 entry count,
// +20 offset of the entry table (from the block); the table holds one offset
// per entry (from the table). Entry: +0 flags (bit 3 skip), +4 type, +8
// element count, +16 name, +32 data, +36 option string (offsets from the
// entry; 0 = none). The loader checked the table and the 40 bytes of every
// entry; names, data and strings are checked here before they are read.
#include <cstring>

#include "qmgl/shader/shader.h"
#include "qmgl/shader/shader_file.h"
#include "qmgl/shader/parameter/shader_parameter_set.h"

namespace qmgl {
namespace {

constexpr uint32_t kDefaultsVersion4 = 0x30303034;  // "0004"
constexpr uint32_t kDefaultsVersion5 = 0x30303035;  // "0005"
constexpr uint32_t kParameterDefaultsEntryBytes = 40;
constexpr uint32_t kSkipEntry = 1u << 3;
// Converted values are staged here: 16 float4 rows, 4 matrices or 64 integers.
constexpr uint32_t kStagingBytes = 256;
// Handle fields: index, table position, set selector.
constexpr uint32_t kHandleIndexMask = 0xFF;
constexpr uint32_t kHandlePositionMask = 0x3F;
constexpr uint32_t kHandleSetShift = 14;
constexpr uint32_t kSharedHandleBase = 0x4000;

uint32_t LoadWord32(const uint8_t* at)
{
    uint32_t value;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// Writes through the set's own write for the record.
void WriteParameter(CShaderParameterSet& set, int32_t index, int32_t type, uint32_t count, const void* value)
{
    if (set.Records()[index].elementCount != 0)
        set.SetConstant(index, type, count, value);
    else
        set.SetFloatVector(index, type, value);
}

}  // namespace

bool CShader::SetParameter(uint32_t handle, int32_t type, uint32_t count, const void* value, const char* name)
{
    handle &= 0xFFFF;
    const uint32_t start = handle < kSharedHandleBase ? 0 : (handle >> kHandleSetShift) - 1;
    for (uint32_t n = 0; n < kShaderSharedSets; ++n) {
        CShaderParameterSet* set = m_shared[(start + n) % kShaderSharedSets];
        if (set == nullptr)
            continue;
        const auto k = static_cast<int32_t>(handle & kHandleIndexMask);
        int32_t index = -1;
        if (k < set->GetParameterCount() &&
            (name == nullptr || std::strcmp(set->GetParameterName(k) != nullptr ? set->GetParameterName(k) : "",
                                            name) == 0))
            index = k;
        else if (name != nullptr)
            index = set->FindParameterAtPosition(handle >> 8 & kHandlePositionMask, name);
        if (index < 0)
            continue;
        WriteParameter(*set, index, type, count, value);
        return true;
    }
    return false;
}

bool CShader::SetOwnParameter(uint32_t key, int32_t type, uint32_t count, const void* value, const char* name)
{
    if (m_ownSet == nullptr || value == nullptr)
        return false;
    const auto index = static_cast<int32_t>(key & kHandleIndexMask);
    const char* named = index < m_ownSet->GetParameterCount() ? m_ownSet->GetParameterName(index) : nullptr;
    int32_t found = -1;
    if (named != nullptr && name != nullptr && std::strcmp(named, name) == 0)
        found = index;
    else if (name != nullptr)
        found = m_ownSet->FindParameter(name);
    if (found < 0)
        return false;
    WriteParameter(*m_ownSet, found, type, count, value);
    return true;
}

void CShader::BindParameterList(S_SHADER_PARAMETER_LIST* list)
{
    if (m_ownSet == nullptr || list == nullptr)
        return;
    for (uint32_t n = 0; n < list->count; ++n) {
        S_SHADER_PARAMETER_LIST_ENTRY& entry = list->Entries()[n];
        uint32_t result = m_ownSet->FindParameterHandle(entry.name);
        if (result != 0xFFFFFFFFu) {
            entry.handle = static_cast<uint16_t>(result);
            continue;
        }
        for (uint32_t set = 0; set < kShaderSharedSets; ++set) {
            if (m_shared[set] == nullptr)
                continue;
            result = m_shared[set]->FindParameterHandle(entry.name);
            if (result != 0xFFFFFFFFu) {
                // Set 3 wraps to selector 0: 16 bits hold three shared sets.
                result = (((set << kHandleSetShift) + kSharedHandleBase) | (result & 0x3FFF)) & 0xFFFF;
                break;
            }
        }
        entry.handle = static_cast<uint16_t>(result);
    }
}

CShaderParameterSet* CShader::FindParameterSet(const char* name, int32_t* index) const
{
    CShaderParameterSet* last = nullptr;
    int32_t found = -1;
    if (m_ownSet != nullptr) {
        last = m_ownSet;
        found = m_ownSet->FindParameter(name);
    }
    for (uint32_t n = 0; n < kShaderSharedSets && found < 0; ++n) {
        if (m_shared[n] == nullptr)
            continue;
        last = m_shared[n];
        found = m_shared[n]->FindParameter(name);
    }
    if (index != nullptr)
        *index = found;
    return last;
}

bool CShader::SetParameterByName(const char* name, int32_t type, uint32_t count, const void* value)
{
    int32_t index = -1;
    CShaderParameterSet* set = FindParameterSet(name, &index);
    if (set == nullptr || index < 0)
        return false;
    WriteParameter(*set, index, type, count, value);
    return true;
}

const uint8_t* CShader::GetDefaultsEntry(uint32_t n) const
{
    if (m_file == nullptr || m_file->GetHeader().defaultsOffset == 0)
        return nullptr;
    const uint8_t* image = m_file->GetImage();
    const uint64_t block = m_file->GetHeader().defaultsOffset;
    if (n >= LoadWord32(image + block + 8))
        return nullptr;
    const uint64_t table = block + LoadWord32(image + block + 20);
    return image + table + LoadWord32(image + table + 4ull * n);
}

namespace {

// `offset` (from the entry) of `bytes` bytes inside the image, or null.
const uint8_t* Within(const CShaderFile& file, const uint8_t* entry, uint32_t offset, uint64_t bytes)
{
    const uint64_t at = static_cast<uint64_t>(entry - file.GetImage()) + offset;
    const uint64_t size = file.GetImageSize();
    return at <= size && bytes <= size - at ? file.GetImage() + at : nullptr;
}

// The NUL-terminated string at `offset` from the entry, or null.
const char* StringAt(const CShaderFile& file, const uint8_t* entry, uint32_t offset)
{
    if (offset == 0)
        return nullptr;
    const uint8_t* at = Within(file, entry, offset, 1);
    if (at == nullptr)
        return nullptr;
    const uint64_t left = file.GetImageSize() - static_cast<uint64_t>(at - file.GetImage());
    return std::memchr(at, 0, left) != nullptr ? reinterpret_cast<const char*>(at) : nullptr;
}

}  // namespace

bool CShader::ApplyParameterDefaults()
{
    if (m_file == nullptr || m_file->GetHeader().defaultsOffset == 0)
        return false;
    const uint8_t* block = m_file->GetImage() + m_file->GetHeader().defaultsOffset;
    const uint32_t version = LoadWord32(block + 4);
    if (version != kDefaultsVersion4 && version != kDefaultsVersion5)
        return false;
    const uint32_t count = LoadWord32(block + 8);
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* entry = GetDefaultsEntry(n);
        const uint32_t flags = LoadWord32(entry);
        const auto type = static_cast<int32_t>(LoadWord32(entry + 4));
        const uint32_t elements = LoadWord32(entry + 8);
        const uint32_t dataOffset = LoadWord32(entry + 32);
        if ((flags & kSkipEntry) != 0 || dataOffset == 0)
            continue;
        const char* name = StringAt(*m_file, entry, LoadWord32(entry + 16));
        // What the data holds: float4 rows, matrices of four rows, or one
        // float per integer; other types are passed through as they are.
        uint64_t bytes = static_cast<uint64_t>(elements != 0 ? elements : 1) * ShaderParameterElementSize(type);
        if (type == kParameterInt || type == kParameterBool)
            bytes = 4ull * elements;
        const uint8_t* data = Within(*m_file, entry, dataOffset, bytes);
        // An entry whose converted data would not fit the staging buffer is
        // refused rather than written past it.
        if (name == nullptr || data == nullptr || bytes > kStagingBytes)
            continue;
        alignas(16) uint8_t staged[kStagingBytes] = {};
        if (type == kParameterInt || type == kParameterBool) {
            for (uint32_t e = 0; e < elements; ++e) {
                float value;
                std::memcpy(&value, data + 4ull * e, sizeof(value));
                // Truncation toward zero; values outside the integer range become 0.
                const int32_t converted = value > -2147483648.0f && value < 2147483648.0f ? static_cast<int32_t>(value) : 0;
                std::memcpy(staged + 4ull * e, &converted, sizeof(converted));
            }
        } else {
            std::memcpy(staged, data, bytes);
        }
        SetParameterByName(name, type, elements, staged);
    }
    return true;
}

const char* CShader::GetDefaultsEntryName(const uint8_t* entry) const
{
    if (m_file == nullptr || entry == nullptr)
        return nullptr;
    return StringAt(*m_file, entry, LoadWord32(entry + 16));
}

int32_t CShader::GetOptionCount(const uint8_t* entry) const
{
    if (m_file == nullptr || entry == nullptr)
        return 0;
    const char* text = StringAt(*m_file, entry, LoadWord32(entry + 36));
    if (text == nullptr)
        return 0;
    int32_t count = 1;
    const size_t length = std::strlen(text);
    for (size_t n = 0; n < length; ++n)
        count += text[n] == ';' ? 1 : 0;
    // A final separator starts no further name.
    if (length != 0 && text[length - 1] == ';')
        --count;
    return count;
}

int32_t CShader::GetOptionName(char* buffer, uint32_t capacity, const uint8_t* entry, int32_t index) const
{
    if (buffer != nullptr && capacity != 0)
        buffer[0] = '\0';
    if (m_file == nullptr || entry == nullptr || index < 0)
        return 0;
    const char* text = StringAt(*m_file, entry, LoadWord32(entry + 36));
    if (text == nullptr)
        return 0;
    for (int32_t skipped = 0; skipped < index; ++skipped) {
        const char* separator = std::strchr(text, ';');
        if (separator == nullptr)
            return 0;
        text = separator + 1;
    }
    const char* end = std::strchr(text, ';');
    const auto length = static_cast<uint32_t>(end != nullptr ? end - text : std::strlen(text));
    if (buffer != nullptr && length < capacity) {
        std::memcpy(buffer, text, length);
        buffer[length] = '\0';
    }
    return static_cast<int32_t>(length);
}

}  // namespace qmgl
